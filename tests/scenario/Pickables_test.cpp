// The items lying on the shipped levels, headless from a fresh save: a coin taken in the fight is saved
// at once (with the coin boost's share the counter shows) and flies to the counter; the hat pick-up
// offers the next unowned hat of the catalogue's order, is put on at once and stays on through a revive;
// the magnet boost pulls the nearest loose piece within range to the hero and nothing out of range.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/ScenarioTest.h"
#include "gameplay/GameRoot.h"
#include "hud/ScoreCounter.h"
#include "levelobjects/Coin.h"
#include "levelobjects/HatPickable.h"
#include "levelobjects/InteractableObject.h"
#include "levelobjects/ObjectTracker.h"
#include "persistence/PlayerData.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "player/Boost.h"
#include "player/Magnet.h"
#include "player/Player.h"
#include "skins/SkinsData.h"

namespace {

using namespace brawl;

class PickablesTest : public test_support::ScenarioTest {
protected:
    // Plays level `level` from the tap on; null when the level is a bonus stop, not a fight.
    Player* TryFight(int level) {
        EXPECT_NE(PlayLevel(level), nullptr);
        Frames(5);
        if (GameRoot::TryInstance() == nullptr) return nullptr;
        Tap();
        Frames(2);
        EXPECT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
        return dynamic_cast<Player*>(GameRoot::Instance().Player());
    }
    Player& Fight(int level) {
        Player* hero = TryFight(level);
        EXPECT_NE(hero, nullptr) << "level " << level << " is a fight";
        return *hero;
    }
    // Puts a pick-up just in front of the hero.
    static void IntoReach(PickableObject& item, const Player& hero) {
        item.transform().SetPosition(hero.Position() + hero.transform().Forward() * 0.8f);
    }
    template <class T>
    static T* First() {
        auto all = eng::FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
};

TEST_F(PickablesTest, ACoinTakenInTheFightIsSavedAtOnceWithTheBoostsShareAndFliesToTheCounter) {
    Player& hero = Fight(0);
    ScoreCounter& counter = ScoreCounter::Instance();
    counter.BonusPercent = 0.5f;  // a coin boost worn
    const int before = PlayerData::Instance().Coins();
    Coin* coin = First<Coin>();
    ASSERT_NE(coin, nullptr) << "the first level has a coin";
    eng::Ref<Coin> ref(coin);
    IntoReach(*coin, hero);
    ASSERT_TRUE(FramesUntil([&] { return !ref; }, 20)) << "taken and gone";
    const int reward = CoinSettings::Get().Reward;
    const int share = (reward + 1) / 2;  // half of it, rounded up as the counter rounds
    EXPECT_EQ(PlayerData::Instance().Coins(), before + reward + share) << "saved at once, with the share";
    EXPECT_EQ(runtime.audio()->Requested("audio/coin"), 1) << "and heard";
    Frames(150);
    EXPECT_EQ(counter.Score, before + reward + share) << "the counter shows what the save holds";
}

TEST_F(PickablesTest, TheHatPickUpOffersTheNextUnownedHatPutsItOnAndKeepsItThroughARevive) {
    const SkinsData& data = SkinsData::Instance();
    ASSERT_GE(data.unlockHatsData.size(), 2u);
    const std::string first = data.SkinAt(data.unlockHatsData[0].SkinId)->Name();
    const std::string second = data.SkinAt(data.unlockHatsData[1].SkinId)->Name();
    PlayerData::Instance().SetPurchasedSkins(first);  // the first of the order is owned already
    PlayerData::Instance().SetCurrentPickableHat(static_cast<int>(data.unlockHatsData.size()) + 3);

    // The first level that lays a hat out.
    HatPickable* hat = nullptr;
    Player* heroPtr = nullptr;
    for (int level = 0; level < 10 && hat == nullptr; ++level) {
        heroPtr = TryFight(level);
        if (heroPtr != nullptr) hat = First<HatPickable>();
    }
    ASSERT_NE(hat, nullptr) << "some level lays a hat out";
    Player& hero = *heroPtr;
    ASSERT_NE(hat->current(), nullptr);
    EXPECT_EQ(hat->current()->Name(), second) << "past the end starts again at the first, owned ones skipped";
    EXPECT_EQ(PlayerData::Instance().CurrentPickableHat(), 1);

    IntoReach(*hat, hero);
    Frames(5);
    EXPECT_EQ(hero.Skins()->WornHat(), second) << "put on at once";
    ASSERT_TRUE(GameRoot::Instance().PickedUpHat.has_value());
    EXPECT_EQ(GameRoot::Instance().PickedUpHat->Name(), second);
    EXPECT_EQ(PlayerData::Instance().CurrentHat(), "") << "not owned, so not saved as worn";

    hero.KillMe({0.0f, 0.0f, 0.0f});
    Frames(30);
    hero.Resurrect();
    Frames(5);
    EXPECT_EQ(hero.Skins()->WornHat(), second) << "still on after the revive";
}

TEST_F(PickablesTest, WithEveryHatOfTheOrderOwnedTheHatPickUpRemovesItself) {
    for (const SkinsData::UnlockSkinData& entry : SkinsData::Instance().unlockHatsData)
        PlayerData::Instance().SetPurchasedSkins(SkinsData::Instance().SkinAt(entry.SkinId)->Name());
    EXPECT_FALSE(HatPickable::GetHat().has_value());
    int fights = 0;
    for (int level = 0; level < 10; ++level) {
        if (TryFight(level) == nullptr) continue;
        ++fights;
        Frames(2);
        EXPECT_EQ(First<HatPickable>(), nullptr) << "level " << level;
    }
    EXPECT_GT(fights, 5);
    EXPECT_TRUE(Logged("Can't find available hat"));
}

TEST_F(PickablesTest, TheMagnetPullsTheNearestLoosePieceInRangeAndNothingOutOfRange) {
    Player& hero = Fight(0);
    // Every loose piece far out of range but one, and that one inside it.
    std::vector<InteractableObject*> pieces;
    for (InteractableObject* o : eng::FindObjectsOfType<InteractableObject>())
        if (o->IsActive() && o->HasBody()) pieces.push_back(o);
    ASSERT_GE(pieces.size(), 1u);
    const float range = MagnetSettings::Get().Range;
    const glm::vec3 side = hero.transform().Right();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->rigidbody->SetPosition(hero.Position() + side * (range + 2.0f + static_cast<float>(i)) +
                                          glm::vec3(0.0f, 0.3f, 0.0f));
        pieces[i]->rigidbody->SetVelocity(glm::vec3(0.0f));
    }
    Frames(1);
    hero.gameObject().AddComponent<Magnet>()->Player = &hero;
    ObjectTracker::Instance().Scan();
    Magnet& magnet = *hero.GetComponent<Magnet>();
    EXPECT_EQ(magnet.FindTarget(), nullptr) << "nothing in range, nothing pulled";
    Frames(20);
    for (InteractableObject* piece : pieces)
        EXPECT_GT(glm::distance(piece->transform().Position(), hero.Position()), range)
            << "left where it lies";

    InteractableObject& near = *pieces.front();
    near.rigidbody->SetPosition(hero.Position() + side * (range - 2.5f) + glm::vec3(0.0f, 0.3f, 0.0f));
    Frames(1);
    ObjectTracker::Instance().Scan();
    EXPECT_EQ(magnet.FindTarget(), &near);
    eng::Ref<InteractableObject> pulled(&near);
    const bool reached = FramesUntil(
        [&] {
            return !pulled || hero.InHand() == pulled.Get() ||
                   glm::distance(pulled->transform().Position(), hero.Position()) < 1.6f;
        },
        200);
    EXPECT_TRUE(reached) << "pulled to the hero, where the grab takes it";
}

}  // namespace
