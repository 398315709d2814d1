/*
 * Walks a cosmetics catalogue and returns the text of the first broken rule it meets, or an empty
 * string. The skin records are checked first, then the hat list, then the set list, so an unlock
 * entry is judged against records that have already passed. Both lists share one helper, told by a
 * flag whether it must find a hat. The catalogue is only read, and nothing is logged here.
 */
#include "skins/SkinsDataCheck.h"

#include <map>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateNode.h"

namespace brawl {
namespace {

// A template's root may itself be an instance of another template, so the search follows the
// nested roots inward until there is none; the children of a root are not looked at.
bool RootHasSetController(const eng::Template& model) {
    for (const eng::Template::Node* root = &model.Root(); root != nullptr;
         root = root->nested ? &root->nested->Root() : nullptr) {
        for (const auto& component : root->components)
            if (component.type != nullptr && component.type->name == "SkinSetController") return true;
    }
    return false;
}

const char* SlotName(SkinsData::SkinSlot slot) {
    switch (slot) {
        case SkinsData::SkinSlot::Head:
            return "Head";
        case SkinsData::SkinSlot::Hands:
            return "Hands";
        case SkinsData::SkinSlot::Set:
            return "Set";
    }
    return "?";
}

// A problem with an unlock list's SkinId, or "".
std::string UnlockEntryProblem(const SkinsData& catalogue, const std::string& field, int id, bool wantsHat) {
    const SkinsData::SkinData* skin = catalogue.SkinAt(id);
    // The size becomes an int before 1 is taken off, so an empty catalogue prints 0 to -1 and not
    // a huge unsigned number.
    if (skin == nullptr)
        return "at " + field + ": " + std::to_string(id) + " is not an index into Skins (0 to " +
               std::to_string(static_cast<int>(catalogue.Skins.size()) - 1) + ")";
    // Hands records fall on the set side of this test.
    const bool isHat = skin->Slot == SkinsData::SkinSlot::Head;
    if (isHat != wantsHat)
        return "at " + field + ": Skins/" + std::to_string(id) + " (" + skin->Name() + ") is a " +
               SlotName(skin->Slot) + " record; this list takes " +
               (wantsHat ? "hats (Head)" : "sets (Set or Hands)");
    return "";
}

}  // namespace

std::string CatalogueProblem(const SkinsData& catalogue) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < catalogue.Skins.size(); ++i) {
        const SkinsData::SkinData& skin = catalogue.Skins[i];
        const std::string at = "at /Skins/" + std::to_string(i) + "/Model: ";
        // Must come first: Name() gives an empty string without a model, and the controller test
        // below dereferences the asset.
        if (!skin.Model) return at + "the record has no model";
        // emplace keeps the earlier entry: if records 2 and 5 share a name, record 5 is reported
        // and other->second is 2.
        const auto [other, fresh] = seen.emplace(skin.Name(), i);
        if (!fresh)
            return at + "'" + skin.Name() + "' is also the model of Skins/" + std::to_string(other->second) +
                   "; a model's name is the cosmetic's identity, so each belongs to one record";
        if (skin.Slot != SkinsData::SkinSlot::Head && !RootHasSetController(*skin.Model.asset))
            return at + skin.Model.asset->AssetPath() + " has no SkinSetController on its root; a " +
                   SlotName(skin.Slot) + " record's model needs one to follow the character";
    }
    for (std::size_t i = 0; i < catalogue.unlockHatsData.size(); ++i) {
        const std::string problem =
            UnlockEntryProblem(catalogue, "/unlockHatsData/" + std::to_string(i) + "/SkinId",
                               catalogue.unlockHatsData[i].SkinId, true);
        if (!problem.empty()) return problem;
    }
    for (std::size_t i = 0; i < catalogue.unlockSetsData.size(); ++i) {
        const std::string problem =
            UnlockEntryProblem(catalogue, "/unlockSetsData/" + std::to_string(i) + "/SkinId",
                               catalogue.unlockSetsData[i].SkinId, false);
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace brawl
