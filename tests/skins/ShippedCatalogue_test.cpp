// The cosmetics the game ships: each set is built on the hero's own skeleton and stays on it through the
// run animation, every boost file loads as its kind, and the catalogue holds together (its unlock lists,
// its ad and power-meter items, the power meter's lists) as the shop, the levels and the power meter
// expect it.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/PlayerData.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "player/Boost.h"
#include "player/PlayerFixture.h"
#include "powermeter/PowerMeterSettings.h"
#include "settings/MenuSettings.h"
#include "skins/SkinController.h"
#include "skins/SkinSetController.h"
#include "skins/SkinsData.h"
#include "skins/SkinsDataCheck.h"

namespace shipped_catalogue_test {
namespace {

using brawl::SkinsData;
using Slot = SkinsData::SkinSlot;

// The hero's bones a set may carry, with the parent each has in the hero.
const std::map<std::string, std::string> kBones = {
    {"Body", "Model"},   {"Head", "Body"},   {"Arm L", "Body"},   {"Hand L", "Arm L"}, {"Arm R", "Body"},
    {"Hand R", "Arm R"}, {"Leg L", "Model"}, {"Foot L", "Leg L"}, {"Leg R", "Model"},  {"Foot R", "Leg R"},
};

// Searches depth first and tests a node before its children, so the root itself can match and,
// when two nodes share a name, the first in child order wins. It gives null when no node matches,
// so a caller that dereferences the result at once relies on the name being there.
eng::Transform* FindNamed(eng::Transform& root, const std::string& name) {
    if (root.gameObject().Name() == name) return &root;
    for (eng::Transform* child : root.Children())
        if (eng::Transform* found = FindNamed(*child, name)) return found;
    return nullptr;
}

// Writes the start node first and then its descendants, parent before child. The output is
// appended to, not cleared.
void Collect(eng::Transform& node, std::vector<eng::Transform*>& out) {
    out.push_back(&node);
    for (eng::Transform* child : node.Children()) Collect(*child, out);
}

// Goes by each renderer's own enabled flag and does not ask whether its object is active.
int VisibleRenderers(const eng::GameObject& object) {
    int n = 0;
    for (eng::MeshRenderer* r : object.GetComponentsInChildren<eng::MeshRenderer>(true))
        n += r->Enabled() ? 1 : 0;
    return n;
}

class ShippedCatalogueTest : public player_test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        assets.CopyShipped("boosts");
        // The copy may land on files already in the test's folder; without overwrite_existing,
        // copy_file would throw on the first one that exists.
        for (const char* file : {"SkinsData.json", "MenuSettings.json"})
            std::filesystem::copy_file(std::filesystem::path(BRAWL_SOURCE_ASSETS) / "settings" / file,
                                       assets / (std::string("settings/") + file),
                                       std::filesystem::copy_options::overwrite_existing);
        // Both singletons are dropped after the copying, so that the next Instance() call does not
        // hand out data read from earlier files.
        SkinsData::Unload();
        brawl::MenuSettings::Unload();
    }
    const SkinsData& Catalogue() { return SkinsData::Instance(); }
};

TEST_F(ShippedCatalogueTest, TheCatalogueHoldsTogether) {
    const SkinsData& skins = Catalogue();
    // The check returns its finding as text, so comparing with the empty string prints the problem
    // itself when the test fails.
    EXPECT_EQ(brawl::CatalogueProblem(skins), "");
    std::map<Slot, int> bySlot;
    std::map<brawl::SkinBoostType, int> boosts;
    int adOnly = 0, meterOnly = 0;
    // The running price starts at 0 and moves only on coin items. Equal neighbours pass: 100, 100,
    // 250 is fine, while 100, 250, 200 fails at the third record.
    int lastCoinPrice = 0;
    bool pastCoinItems = false;
    for (const SkinsData::SkinData& skin : skins.Skins) {
        ASSERT_TRUE(skin.Model) << "every record has a model";
        ++bySlot[skin.Slot];
        adOnly += skin.CanBuyForAds ? 1 : 0;
        meterOnly += skin.OnlyPowerMeter ? 1 : 0;
        EXPECT_FALSE(skin.CanBuyForAds && skin.OnlyPowerMeter) << skin.Name() << ": one way to get it";
        // The cast gives null both for a record without a boost and for a boost of another class,
        // so neither is counted.
        if (const auto* boost = dynamic_cast<const brawl::Boost*>(skin.Boost.get())) ++boosts[boost->Type()];
        const bool coinItem = !skin.CanBuyForAds && !skin.OnlyPowerMeter;
        if (coinItem) {
            // The flag never goes back to false. With the order coin, ad, coin, the second record
            // sets it and the third one fails here.
            EXPECT_FALSE(pastCoinItems) << skin.Name() << ": coin items come first";
            EXPECT_GE(skin.CoinsPrice, lastCoinPrice) << skin.Name() << ": coin items by price";
            EXPECT_GT(skin.CoinsPrice, 0) << skin.Name();
            lastCoinPrice = skin.CoinsPrice;
        } else {
            pastCoinItems = true;
        }
        if (skin.Slot != Slot::Head) {
            EXPECT_LT(skin.CenterOffset.y, -0.5f)
                << skin.Name() << ": a figure is lowered to the window's centre";
        }
    }
    // Indexing the map yields 0 for a slot or boost kind that never came up, so an absent kind
    // fails the comparison like one that is too rare.
    EXPECT_GE(bySlot[Slot::Head], 12);
    EXPECT_GE(bySlot[Slot::Set], 6);
    EXPECT_GE(adOnly, 2);
    EXPECT_GE(meterOnly, 2);
    for (auto kind : {brawl::SkinBoostType::Hp, brawl::SkinBoostType::Magnet, brawl::SkinBoostType::Favor,
                      brawl::SkinBoostType::Coins})
        EXPECT_GE(boosts[kind], 1) << "some cosmetic grants each kind of boost";

    ASSERT_FALSE(skins.UnlockPrice.empty());
    // Starts at the second price, so a list with a single entry passes. The comparison is strict:
    // 100 followed by 100 fails.
    for (std::size_t i = 1; i < skins.UnlockPrice.size(); ++i)
        EXPECT_GT(skins.UnlockPrice[i], skins.UnlockPrice[i - 1]) << "each random unlock costs more";
    std::set<int> offered;
    for (const auto& entry : skins.unlockHatsData) {
        const SkinsData::SkinData& hat = *skins.SkinAt(entry.SkinId);
        // insert reports false when the id was already in the set. The set also makes the size
        // check after the loop count distinct hats, so repeats do not help to reach six.
        EXPECT_TRUE(offered.insert(entry.SkinId).second) << hat.Name() << " offered twice";
        EXPECT_FALSE(hat.CanBuyForAds || hat.OnlyPowerMeter) << hat.Name() << " is earned another way";
    }
    EXPECT_GE(offered.size(), 6u);
    for (const auto& entry : skins.unlockSetsData) {
        const SkinsData::SkinData& set = *skins.SkinAt(entry.SkinId);
        EXPECT_FALSE(set.CanBuyForAds || set.OnlyPowerMeter) << set.Name() << " is earned another way";
        EXPECT_GE(entry.LevelsToUnlock, 3) << set.Name();
        EXPECT_LE(entry.LevelsToUnlock, 5) << set.Name();
    }

    // The power meter offers catalogue items of the right kind, and is the way to every meter-only one.
    const brawl::PowerMeterSettings& meter = brawl::MenuSettings::Instance().PowerMeterSettings;
    std::set<std::string> fromMeter;
    // Runs the same checks over both lists, pairing a pointer to each with the slot its items must
    // have. The type is spelled out on the first pair so that the braced second one can follow it.
    for (const auto& [list, slot] :
         {std::pair{&meter.HatsTemplates, Slot::Head}, {&meter.SkinsTemplates, Slot::Set}}) {
        for (const auto& model : *list) {
            ASSERT_TRUE(model);
            const SkinsData::SkinData* skin = skins.Find(model.asset->Name());
            // An assertion rather than an expectation, because the next line reads through the
            // pointer.
            ASSERT_NE(skin, nullptr) << model.asset->Name() << " is not in the catalogue";
            EXPECT_EQ(skin->Slot, slot) << model.asset->Name();
            fromMeter.insert(model.asset->Name());
        }
    }
    // The loop above goes from the meter to the catalogue; this one goes back from the catalogue
    // to the meter. Both lists feed the one set of names, so an item may be found in either. An
    // ordinary item in the meter is allowed.
    for (const SkinsData::SkinData& skin : skins.Skins) {
        if (skin.OnlyPowerMeter) {
            EXPECT_EQ(fromMeter.count(skin.Name()), 1u) << skin.Name() << " cannot be won";
        }
    }
}

// A bonus stop's own rewards name cosmetics by their place in the catalogue: each must be of the kind
// the step says (a hat offered as a skin would be put on as a set).
TEST_F(ShippedCatalogueTest, EveryLevelsPowerMeterStepNamesACosmeticOfItsKind) {
    const SkinsData& skins = Catalogue();
    // Counts the steps really checked. Without it the test would pass with nothing examined if no
    // level had a matching step.
    int steps = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BRAWL_SOURCE_ASSETS) / "levels")) {
        std::ifstream in(entry.path());
        const nlohmann::json level = nlohmann::json::parse(in);
        // Presence is tested before indexing because the parsed level is const, and nlohmann's
        // const operator[] must not be used with a missing key. Levels without a power meter are
        // simply passed over.
        if (!level.contains("PowerMeterData") || !level["PowerMeterData"].contains("Steps")) continue;
        for (const nlohmann::json& step : level["PowerMeterData"]["Steps"]) {
            const std::string type = step.value("Type", "");
            if (type != "Hat" && type != "Skin") continue;
            const SkinsData::SkinData* skin = skins.SkinAt(step.value("Value", -1));
            ASSERT_NE(skin, nullptr) << entry.path() << ": " << step.dump();
            // Compares two truth values, so it catches both mistakes: a Hat step naming a set, and
            // a Skin step naming a hat. A Skin step may name an item of the Set slot or of the
            // Hands slot.
            EXPECT_EQ(skin->Slot == Slot::Head, type == "Hat") << entry.path() << ": " << skin->Name();
            ++steps;
        }
    }
    EXPECT_GE(steps, 1) << "the shipped bonus stop offers cosmetics of its own";
}

TEST_F(ShippedCatalogueTest, EveryBoostFileLoadsAsItsKind) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BRAWL_SOURCE_ASSETS) / "boosts")) {
        // The asset path has no extension: a file Hp.json is loaded as boosts/Hp.
        const std::string path = "boosts/" + entry.path().stem().string();
        auto boost = db->Load<brawl::Boost>(path);
        ASSERT_NE(boost, nullptr) << path;
        EXPECT_NE(boost->Type(), brawl::SkinBoostType::None) << path;
        const std::string text = boost->ToString();
        EXPECT_FALSE(text.empty()) << path;
        // Looks for a leftover brace. A description such as "+{0} HP" should come out with its
        // number in place, and an unfilled {0} would still show the brace.
        EXPECT_EQ(text.find('{'), std::string::npos) << path << ": every placeholder is filled: " << text;
        ++files;
    }
    EXPECT_GE(files, 4);
}

// Worn on the game's hero, every set and pair of gloves is made of the hero's bones, hides the body (a
// set) or leaves it (gloves), draws itself, and keeps every bone on the hero's through the run.
TEST_F(ShippedCatalogueTest, EverySetIsBuiltOnTheHerosBonesAndFollowsTheRun) {
    const SkinsData& skins = Catalogue();
    brawl::Player& hero = SpawnHero();
    brawl::SkinController* dresser = hero.skinController.Get();
    ASSERT_NE(dresser, nullptr);
    // Looked up before anything is worn, since a set has a node of this name too. The hero's bones
    // are searched for from here on down.
    eng::Transform& body = *FindNamed(hero.transform(), "Model");
    // The undressed count, kept as the baseline for the gloves and for the final undressing.
    const int bodyRenderers = VisibleRenderers(body.gameObject());
    // Proves the bone table against the hero first. The comparisons below lean on it, and the
    // assertion guarantees that a later lookup of a table name in the body finds a node.
    for (const auto& [bone, parent] : kBones) {
        eng::Transform* own = FindNamed(body, bone);
        ASSERT_NE(own, nullptr) << bone << " is not a bone of the hero";
        EXPECT_EQ(own->Parent()->gameObject().Name(), parent) << bone;
    }
    ASSERT_NE(hero.AnimationController.Get(), nullptr);
    for (const SkinsData::SkinData& skin : skins.Skins) {
        if (skin.Slot == Slot::Head) continue;
        SCOPED_TRACE(skin.Name());
        // Nothing is taken off between rounds, so each item after the first also has to replace
        // the one before it correctly.
        dresser->SetSkin(skin.Name());
        brawl::SkinSetController* set = dresser->WornSet();
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->CurrentHips.Get(), nullptr);
        EXPECT_EQ(set->CurrentHips->gameObject().Name(), "Model");

        std::vector<eng::Transform*> nodes;
        Collect(*set->CurrentHips, nodes);
        std::vector<std::pair<eng::Transform*, eng::Transform*>> bones;  // the set's, the hero's
        for (eng::Transform* node : nodes) {
            const std::string& name = node->gameObject().Name();
            // The hips node is called Model, which the body search would find but the bone table
            // does not list, so it would fail the next check without being wrong.
            if (node == set->CurrentHips.Get()) continue;
            // Both sides must agree. A bone gives true and true, a mesh node with a name of its
            // own gives false and false. A mesh node sharing a name with some other part of the
            // hero gives true and false, and fails.
            EXPECT_EQ(FindNamed(body, name) != nullptr, kBones.count(name) == 1)
                << name << ": only the bones carry the hero's names, so only they take its pose";
            if (kBones.count(name) == 0) continue;
            EXPECT_EQ(node->Parent()->gameObject().Name(), kBones.at(name))
                << name << " hangs where the hero's does";
            EXPECT_EQ(node->gameObject().GetComponent<eng::MeshRenderer>(), nullptr)
                << name << ": a bone carries meshes as children of its own names";
            bones.emplace_back(node, FindNamed(body, name));
        }
        if (skin.Slot == Slot::Set) {
            // The table has ten bones, so a set must yield exactly ten pairs, while gloves need
            // only one or more.
            EXPECT_EQ(bones.size(), kBones.size()) << "a set is a whole figure";
            // Compared with the hat slot's count and not with zero, because a worn hat may stay
            // visible when the body is hidden.
            EXPECT_EQ(VisibleRenderers(body.gameObject()), VisibleRenderers(dresser->HatSlot->gameObject()))
                << "the body is hidden under the set";
        } else {
            EXPECT_FALSE(bones.empty());
            EXPECT_EQ(VisibleRenderers(body.gameObject()), bodyRenderers) << "gloves leave the body in view";
        }
        EXPECT_GE(VisibleRenderers(set->gameObject()), static_cast<int>(bones.size()))
            << "the set draws itself";

        hero.AnimationController->SetFloat("RunSpeed", 1.0f);
        hero.AnimationController->Play("Run");
        eng::Transform* hand = FindNamed(body, "Hand L");
        // Measured relative to the hero, so that the hero's own movement through the level does
        // not pass for a swinging arm.
        const glm::vec3 handBefore = hand->Position() - hero.Position();
        float handTravel = 0.0f;
        // Advances one frame at a time and compares after each, so a set that lags during the
        // motion is caught even if it has caught up by the end.
        for (int frame = 0; frame < 40; ++frame) {
            Frames(1);
            handTravel = std::max(handTravel, glm::distance(hand->Position() - hero.Position(), handBefore));
            for (const auto& [mine, theirs] : bones) {
                ASSERT_LT(glm::distance(mine->Position(), theirs->Position()), 1e-4f)
                    << mine->gameObject().Name() << " at frame " << frame;
                // A quaternion and its negative are the same turn, hence the absolute value. The
                // dot product is the cosine of half the angle between them, so 0.9999 allows about
                // 1.6 degrees.
                ASSERT_GT(std::abs(glm::dot(mine->Rotation(), theirs->Rotation())), 0.9999f)
                    << mine->gameObject().Name() << " at frame " << frame;
            }
        }
        // Guards the comparisons above: if the animation never played, a motionless set would
        // match a motionless hero and prove nothing.
        EXPECT_GT(handTravel, 0.05f) << "the run swings the arms, so the set is followed in motion";
    }
    // An empty name takes the set off. The count after one more frame must be the one taken before
    // the first item was put on.
    dresser->SetSkin("");
    Frames(1);
    EXPECT_EQ(VisibleRenderers(body.gameObject()), bodyRenderers)
        << "taking the last set off gives the body back";
}

}  // namespace
}  // namespace shipped_catalogue_test
