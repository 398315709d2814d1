/*
 * Builds boost objects from asset files and applies their bonuses to the running level. Read picks
 * the class from the record's Type and copies over the settings that class uses; both registered
 * asset kinds go through it. Applying then reaches the hero through the gameplay root, or the
 * score counter directly, and a missing target is logged instead of failing.
 */
#include "player/Boost.h"

#include <cfenv>
#include <cmath>

#include "gameplay/GameRoot.h"
#include "hud/ScoreCounter.h"
#include "platform/assets/RecordFile.h"
#include "platform/base/Log.h"
#include "player/Player.h"

namespace brawl {
namespace {

// Everything a boost file may hold; which fields matter depends on its Type.
struct BoostRecord {
    SkinBoostType Type = SkinBoostType::None;
    std::string Description;
    int AdditionalHp = 0;
    int StartSteps = 0;
    float Multiplier = 0.0f;

    static void DeclareFields(eng::Fields<BoostRecord>& f) {
        f.Add("Type", &BoostRecord::Type)
            .Add("Description", &BoostRecord::Description)
            .Add("AdditionalHp", &BoostRecord::AdditionalHp)
            .Add("StartSteps", &BoostRecord::StartSteps)
            .Add("Multiplier", &BoostRecord::Multiplier);
    }
};

}  // namespace

// Each case sets its own field through the concrete type before the object is returned as const.
// Values the Type does not use are dropped: an Hp record with a Multiplier yields an HpBoost
// without one.
std::shared_ptr<const Boost> Boost::Read(eng::AssetDatabase& db, const std::string& path) {
    const auto record = eng::ReadRecordFile<BoostRecord>(db, path);
    std::shared_ptr<Boost> boost;
    switch (record->Type) {
        case SkinBoostType::Hp: {
            auto hp = std::make_shared<HpBoost>();
            hp->AdditionalHp = record->AdditionalHp;
            boost = hp;
            break;
        }
        case SkinBoostType::Magnet:
            boost = std::make_shared<MagnetBoost>();
            break;
        case SkinBoostType::Favor: {
            auto favor = std::make_shared<FavorBoost>();
            favor->StartSteps = record->StartSteps;
            boost = favor;
            break;
        }
        case SkinBoostType::Coins: {
            auto coins = std::make_shared<CoinsBoost>();
            coins->Multiplier = record->Multiplier;
            boost = coins;
            break;
        }
        case SkinBoostType::None:
            boost = std::make_shared<Boost>();
            break;
    }
    boost->Description = record->Description;
    return boost;
}

void Boost::RegisterAssetKind() {
    eng::AssetDatabase::RegisterKind<Boost>(&Boost::Read);
    // The catalogue names boosts by their face (it sits below the hero's folder).
    eng::AssetDatabase::RegisterKind<IBoost>(
        [](eng::AssetDatabase& db, const std::string& path) -> std::shared_ptr<const IBoost> {
            return Read(db, path);
        });
}

// Registration comes first so that the loader is known when the field is resolved. It runs on
// every call, so it has to stay repeatable.
std::shared_ptr<const Boost> Boost::LoadField(const eng::FieldReader& value) {
    RegisterAssetKind();
    return eng::LoadAssetField<Boost>(value, "a boost");
}

// With the argument "5", "+{0} HP" becomes "+5 HP", "{1}" stays as it is and "{{0}}" comes out as
// "{0}".
std::string Boost::Format(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i);
            // An empty "{}" is turned away here, so stoul is not handed an empty string.
            if (close != std::string::npos && close > i + 1) {
                const std::string index = format.substr(i + 1, close - i - 1);
                if (index.find_first_not_of("0123456789") == std::string::npos) {
                    const std::size_t n = std::stoul(index);
                    if (n < args.size()) {
                        out += args[n];
                        // The loop's own step then passes the closing brace. Inserted text is not
                        // scanned again, so braces in an argument survive.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += c;
    }
    return out;
}

Player* Boost::Hero(const char* boostName) {
    GameRoot* root = GameRoot::HasRegisteredInstance() ? GameRoot::TryInstance() : nullptr;
    auto* hero = root != nullptr ? dynamic_cast<Player*>(root->Player()) : nullptr;
    if (hero == nullptr) eng::Debug::Log(std::string(boostName) + ": no hero in this scene; not applied");
    return hero;
}

void HpBoost::ApplyBoost() const {
    // Builds on the current maximum, so applying twice adds twice. SetMaxHp also refills the hit
    // points and saves the new maximum, which Resurrect restores.
    if (Player* hero = Hero("HpBoost")) hero->SetMaxHp(hero->CurrentMaxHp() + AdditionalHp);
}

void MagnetBoost::ApplyBoost() const {
    // Seam: Magnet (the coin magnet of the pickables) is not in the game yet; the boost would add one to
    // the hero's object with its Player set to the hero.
    if (Hero("MagnetBoost") != nullptr)
        eng::Debug::Log("MagnetBoost: no coin magnet in this build; not applied");
}

void FavorBoost::ApplyBoost() const {
    // The steps count on top of the hero's throws: with StartSteps 2 and AttacksToActivate 5,
    // three throws start favor mode. This assigns, so applying again does not stack.
    if (Player* hero = Hero("FavorBoost")) hero->MinFavorSteps = StartSteps;
}

int CoinsBoost::Percent() const {
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Halves go to the even neighbour: 0.125 gives 12.5 and so 12, 0.375 gives 37.5 and so 38.
    const int percent = static_cast<int>(std::nearbyint(Multiplier * 100.0f));
    std::fesetround(previous);
    return percent;
}

void CoinsBoost::ApplyBoost() const {
    if (ScoreCounter* counter = ScoreCounter::TryInstance()) {
        // The counter receives the fraction itself, such as 0.25; Percent serves the displayed
        // text.
        counter->BonusPercent = Multiplier;
    } else {
        eng::Debug::Log("CoinsBoost: no score counter in this scene; not applied");
    }
}

}  // namespace brawl
