// The heavy weapons on the shipped levels, headless from a fresh save: a weapon pick-up opens the offer
// and stops the world, the offer's answers, the rocket gun, the minigun and the airstrike finishing the
// boss, and the ways a weapon must not be spent for nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/ScenarioTest.h"
#include "boss/Boss.h"
#include "boss/HpBar.h"
#include "gameplay/GameRoot.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/time/TimeScaleHold.h"
#include "player/Player.h"
#include "popups/AdsCalls.h"
#include "weapons/Airstrike.h"
#include "weapons/Minigun.h"
#include "weapons/RWKillerPickUp.h"
#include "weapons/RocketGun.h"
#include "weapons/RocketPopup.h"
#include "weapons/RwKillerRenderer.h"

namespace {

using namespace brawl;
using WeaponType = IRwKiller::RwKillerType;

// The first level that carries each weapon's pick-up (zero-based level numbers).
constexpr int kRocketGunLevel = 1;
constexpr int kMinigunLevel = 2;
constexpr int kAirstrikeLevel = 3;

// A test either goes through the offer, with Touch and then TakeItem or Cancel, or hands the hero
// a weapon directly with ActivateRwKiller. Both start from FightOn, except where the state before
// the tap is itself under test. Waiting is done in frames of 0.02 s, so 50 of them make a second.
class HeavyWeaponsTest : public test_support::ScenarioTest {
protected:
    // The hooks read watchAds when they are called, so a test can switch the ads off after the
    // level is running. A watched ad calls onSuccess before the hook returns, so the reward is
    // handed out inside TakeItem. With ads off no callback is called and the hook just returns
    // false.
    HeavyWeaponsTest() {
        // A player who watches every rewarded ad to its end.
        AdsCalls::RunHooks().showRewardAd = [this](AdsCalls::Action onSuccess, AdsCalls::Action,
                                                   const std::string& placement, AdsCalls::Action) {
            // Noted before the answer is chosen, so an empty list means that no ad was even asked
            // for.
            placements.push_back(placement);
            if (watchAds) {
                onSuccess();
                return true;
            }
            return false;
        };
        AdsCalls::RunHooks().isRewardReady = [this] { return watchAds; };
    }

    // Loads the level and taps into its fight.
    Player& FightOn(int level) {
        EXPECT_NE(PlayLevel(level), nullptr);
        // Up to six seconds for the level to reach the state that waits for the tap. These are
        // EXPECTs because the function returns a reference and a fatal assertion could not leave
        // it.
        EXPECT_TRUE(FramesUntil([] { return Root().CurrentState() == GameRoot::States::LevelStart; }, 300));
        Frames(5);
        Tap();
        Frames(2);
        EXPECT_EQ(Root().CurrentState(), GameRoot::States::Game);
        return Hero();
    }
    // This and the helpers below look their object up on every call instead of keeping it, so they
    // follow whichever scene is loaded. The reference casts throw if the object is of another
    // type.
    static GameRoot& Root() { return GameRoot::Instance(); }
    static Player& Hero() { return dynamic_cast<Player&>(*Root().Player()); }
    static Boss& TheBoss() { return dynamic_cast<Boss&>(*Root().Boss()); }
    // Needs a RocketScreen on the root. The test that clears it therefore makes no use of this
    // helper afterwards.
    static RocketPopup& Offer() { return *Root().RocketScreen->GetComponent<RocketPopup>(); }
    // Null means that no such pick-up is found. The tests use this both to show that a level lacks
    // a weapon and that a paid pick-up is gone.
    static RWKillerPickUp* PickupOf(WeaponType type) {
        for (RWKillerPickUp* p : eng::FindObjectsOfType<RWKillerPickUp>())
            if (p->Type == type) return p;
        return nullptr;
    }
    template <class W>
    static W* Weapon() {
        // An empty entry in the hero's list is passed over, since dynamic_cast of a null pointer
        // gives null.
        for (const eng::Ref<IRwKiller>& ref : Hero().RwKillers)
            if (auto* w = dynamic_cast<W*>(ref.Get())) return w;
        return nullptr;
    }
    // The hero runs into the pick-up: it is set down where the hero stands, and the contact is the
    // physics step's.
    void Touch(RWKillerPickUp& pickup) {
        // Twelve units away for one frame first, so that an earlier contact ends. Setting the
        // pick-up on the hero then begins a new one, which matters when the same pick-up is
        // touched twice.
        pickup.transform().SetPosition(Hero().Position() + glm::vec3(12.0f, 0.0f, 0.0f));
        Frames(1);
        pickup.transform().SetPosition(Hero().Position());
        Frames(2);
    }
    // Frames until the boss is dead, recording each hit point it loses with the game time.
    std::vector<float> HitsUntilDeath(int limit) {
        std::vector<float> at;
        int last = TheBoss().Health();
        for (int i = 0; i < limit && !TheBoss().IsDead(); ++i) {
            Frames(1);
            // One entry per hit point, not per hit: a drop from 6 to 4 in a single frame records
            // the same time twice. The list's length is thus the total lost since the call,
            // whatever the size of the blows.
            for (int h = TheBoss().Health(); last > h; --last) at.push_back(eng::Time::TimeSinceStart());
        }
        return at;
    }

    std::vector<std::string> placements;
    bool watchAds = true;
};

TEST_F(HeavyWeaponsTest, TheOfferStopsTheWorldAndItsAnswersKeepOrTakeThePickup) {
    Player& hero = FightOn(kRocketGunLevel);
    RWKillerPickUp* pickup = PickupOf(WeaponType::RocketGun);
    ASSERT_NE(pickup, nullptr) << "the level carries a rocket gun";
    EXPECT_EQ(PickupOf(WeaponType::MiniGun), nullptr);
    Touch(*pickup);
    ASSERT_TRUE(Offer().IsShown());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(Root().UI->ActiveSelf()) << "the HUD makes way for the offer";
    ASSERT_NE(Offer().renderer.Get(), nullptr);
    ASSERT_NE(Offer().renderer->Shown(), nullptr) << "the weapon spins in the middle";
    EXPECT_EQ(Offer().weaponName->Text(), "ROCKET GUN");
    Frames(20);  // 0.4 s: the take button is not there yet, then it is; the refusal comes at 1 s
    EXPECT_FALSE(Offer().noThanks->ActiveSelf());
    // With the 2 frames of Touch and the 20 above this makes 57, about 1.14 s and so past the
    // second at which the refusal appears. The time scale is zero throughout, so the button cannot
    // be waiting on game time.
    Frames(35);
    EXPECT_TRUE(Offer().noThanks->ActiveSelf()) << "a second of real time, with the game paused";

    Offer().Cancel();
    // The pick-up stays busy for a while after a refusal. The second Touch below has to wait for
    // this to end.
    ASSERT_TRUE(FramesUntil([&] { return !pickup->IsCycling(); }, 100));
    EXPECT_FALSE(Offer().IsShown());
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Root().UI->ActiveSelf());
    EXPECT_FALSE(Root().RocketRenderer->ActiveSelf());
    ASSERT_NE(PickupOf(WeaponType::RocketGun), nullptr) << "refused, the pick-up stays";
    EXPECT_EQ(hero.CurrentState(), Player::States::Run);
    EXPECT_TRUE(placements.empty());

    // Once it has grown back it can be taken again, and this time the ad is watched.
    Touch(*pickup);
    ASSERT_TRUE(Offer().IsShown());
    Offer().TakeItem();
    // Filled without running a frame, because the hook answers inside TakeItem. The single entry
    // also shows that the earlier refusal asked for no ad; the pick-up and the hero are checked
    // two frames later.
    EXPECT_EQ(placements, std::vector<std::string>{"rocketgun"});
    Frames(2);
    EXPECT_EQ(PickupOf(WeaponType::RocketGun), nullptr) << "paid for, the pick-up is gone";
    EXPECT_EQ(hero.CurrentState(), Player::States::Rocket);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_EQ(TheBoss().CurrentState(), Boss::BossState::TimeToDie);
}

TEST_F(HeavyWeaponsTest, WithNoAdReadyTakeLeavesTheOfferUpAndAPickupDoesNothingWhileAWeaponIsInUse) {
    Player& hero = FightOn(kRocketGunLevel);
    RWKillerPickUp* pickup = PickupOf(WeaponType::RocketGun);
    ASSERT_NE(pickup, nullptr);
    watchAds = false;
    Touch(*pickup);
    Offer().TakeItem();
    EXPECT_TRUE(Offer().IsShown()) << "no ad: the offer stays with its buttons";
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    Offer().Cancel();
    // Lets the refused pick-up finish its cycle, so that IsCycling() at the end tells about the
    // second contact and not about this one.
    Frames(60);

    // Given directly, and of another type than the pick-up: what counts is that the hero holds any
    // weapon at all.
    hero.ActivateRwKiller(WeaponType::MiniGun);
    ASSERT_EQ(hero.CurrentState(), Player::States::Rocket);
    // A pick-up that is taken and paid for leaves the scene, so the Ref is tested before it is
    // used.
    eng::Ref<RWKillerPickUp> kept(pickup);
    Touch(*pickup);
    EXPECT_FALSE(Offer().IsShown()) << "the hero already holds a weapon";
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->IsCycling()) << "not taken at all";
}

TEST_F(HeavyWeaponsTest, AnOfferClosedDuringTheTutorialLeavesTheWorldFrozen) {
    FightOn(kRocketGunLevel);
    Touch(*PickupOf(WeaponType::RocketGun));
    ASSERT_TRUE(Offer().IsShown());
    // Fired by hand, since the world is already stopped by the offer and the boss would not come
    // to attack. From here two holders stop the time at once.
    Root().Fire(GameRoot::Triggers::PlayerUnderAttack);  // the boss's first attack: the swipe tutorial
    Frames(1);
    ASSERT_EQ(Root().CurrentState(), GameRoot::States::Tutorial);
    Offer().Cancel();
    Frames(30);
    EXPECT_FALSE(Offer().IsShown());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f) << "the tutorial still holds the world";
    // The exact list shows that closing the offer released its own hold and left the tutorial's.
    // The scale goes back to 1 only when that last holder lets go, as the final check confirms.
    EXPECT_EQ(eng::TimeScaleHold::Holders(), std::vector<std::string>{"swipe tutorial"});
    Root().Fire(GameRoot::Triggers::TutorialCompleted);
    Frames(1);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
}

TEST_F(HeavyWeaponsTest, APickupWithNoOfferInTheSceneNeverStopsTheWorld) {
    FightOn(kRocketGunLevel);
    RWKillerPickUp* pickup = PickupOf(WeaponType::RocketGun);
    ASSERT_NE(pickup, nullptr);
    // Cleared once the level is running, to stand for a scene that has no offer to open.
    Root().RocketScreen = nullptr;
    Touch(*pickup);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(pickup->IsCycling());
    // Shows that the contact did take place. Without it the two checks above would also pass for a
    // pick-up that was never touched.
    EXPECT_TRUE(Logged("no weapon offer"));
}

TEST_F(HeavyWeaponsTest, AWeaponIsRefusedBeforeTheTapAndOnceTheBossIsDown) {
    // FightOn is not used because it taps, and the first half of this test needs the state before
    // the tap.
    EXPECT_NE(PlayLevel(kRocketGunLevel), nullptr);
    ASSERT_TRUE(FramesUntil([] { return Root().CurrentState() == GameRoot::States::LevelStart; }, 300));
    Hero().ActivateRwKiller(WeaponType::Airstrike);  // the developer J key's call
    Frames(60);
    EXPECT_EQ(Hero().CurrentState(), Player::States::Run);
    EXPECT_NE(TheBoss().CurrentState(), Boss::BossState::TimeToDie) << "the boss fights on after the tap";
    EXPECT_TRUE(Logged("refused"));

    Tap();
    Frames(2);
    ASSERT_EQ(Root().CurrentState(), GameRoot::States::Game);
    // No hit is dealt here: the trigger alone moves the flow on.
    Root().Fire(GameRoot::Triggers::BossDied);  // won: the flow leaves the fight
    Frames(1);
    Hero().ActivateRwKiller(WeaponType::RocketGun);
    // Read straight after the call. An accepted weapon puts the hero into Rocket at once, as the
    // other tests assert, so no frames are needed to see a refusal.
    EXPECT_NE(Hero().CurrentState(), Player::States::Rocket);
}

TEST_F(HeavyWeaponsTest, TheRocketGunsRocketsEachTakeAHitPointAndTheFinishingBlowKillsTheBoss) {
    Player& hero = FightOn(kRocketGunLevel);
    RocketGun* gun = Weapon<RocketGun>();
    ASSERT_NE(gun, nullptr);
    // The timing further down is worked out from these two settings. A changed value fails here,
    // where the reason is plain, and not as an unexplained difference in seconds.
    ASSERT_EQ(gun->rocketsDelay, 0.5f);
    ASSERT_EQ(gun->settings.StartDelay, 0.2f);
    const int health = TheBoss().Health();
    hero.ActivateRwKiller(WeaponType::RocketGun);
    const float raised = eng::Time::TimeSinceStart();
    ASSERT_EQ(hero.CurrentState(), Player::States::Rocket);
    ASSERT_TRUE(FramesUntil([&] { return hero.CurrentState() == Player::States::Run; }, 400));
    const float lowered = eng::Time::TimeSinceStart() - raised;
    // The sum is 0.7 + 0.5 + 0.8 = 2.0 s. Each of four waits may run over by 0.021 s, slightly
    // more than one frame, so anything from 1.916 to 2.084 s passes.
    EXPECT_NEAR(lowered, 0.7f + 0.5f + 4 * 0.2f, 4 * 0.021f) << "a frame per wait";
    ASSERT_EQ(gun->bullets.size(), 4u);
    // Counting starts only now, after the gun is lowered. A count equal to the health read before
    // the weapon was raised therefore also shows that nothing was lost in the meantime.
    const std::vector<float> hits = HitsUntilDeath(400);
    EXPECT_TRUE(TheBoss().IsDead());
    EXPECT_EQ(static_cast<int>(hits.size()), health) << "four rockets and the blow take every hit point";
    std::vector<float> moments = hits;
    // Equal times stand next to each other because the list is in time order, so unique is enough
    // without sorting. Hits at 1.0, 1.2, 1.4, 1.6, 1.6 and 1.6 leave four moments. The check
    // allows more than four, since the finishing blow may fall on a frame of its own.
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    EXPECT_GE(moments.size(), 4u) << "the rockets strike one by one";
    const int struck = static_cast<int>(std::count_if(
        gun->bullets.begin(), gun->bullets.end(), [](const RocketGun::BulletData& b) { return b.IsHit; }));
    EXPECT_EQ(struck, 4);
    EXPECT_FALSE(Logged("struck nothing in time")) << "every rocket found the boss";
    EXPECT_TRUE(FramesUntil([] { return Root().CurrentState() == GameRoot::States::EndGame; }, 300));
    EXPECT_TRUE(Root().IsWin());
}

TEST_F(HeavyWeaponsTest, RocketsAimedAtOpenSkyAreSpentAndTheBossStillDies) {
    Player& hero = FightOn(kRocketGunLevel);
    RocketGun* gun = Weapon<RocketGun>();
    ASSERT_NE(gun, nullptr);
    hero.ActivateRwKiller(WeaponType::RocketGun);
    // Once the rockets are under way their mark moves far up into the empty sky.
    ASSERT_TRUE(FramesUntil([&] { return !gun->bullets.empty() && gun->bullets.front().IsLaunched; }, 200));
    // Moved only after the first launch, so the rockets start out normally and lose their target
    // on the way. The boss must still die within the 400 frames, or eight seconds, that follow.
    TheBoss().HitPoint->SetPosition(glm::vec3(0.0f, 400.0f, 0.0f));
    ASSERT_TRUE(FramesUntil([] { return TheBoss().IsDead(); }, 50 * 8));
    EXPECT_GE(LoggedTimes("struck nothing in time"), 1);
    EXPECT_TRUE(FramesUntil([] { return Root().CurrentState() == GameRoot::States::EndGame; }, 300));
}

TEST_F(HeavyWeaponsTest, ALethalBulletWhileTheWeaponIsUpOpensNoReviveAndTheBossDies) {
    Player& hero = FightOn(kRocketGunLevel);
    // With a single hit point the hit below would be lethal to an unarmed hero. It has to come
    // after the weapon is raised, because that is the state which keeps him at 1.
    hero.SetMaxHp(1);
    hero.ActivateRwKiller(WeaponType::MiniGun);
    ASSERT_EQ(hero.CurrentState(), Player::States::Rocket);
    hero.Hit(1, &TheBoss().transform());  // a bullet thrown just before lands
    EXPECT_EQ(hero.HitPoints(), 1);
    ASSERT_TRUE(FramesUntil([] { return Root().CurrentState() == GameRoot::States::EndGame; }, 600));
    EXPECT_TRUE(Root().IsWin());
    // The whole path is searched and not just the final state: a revive screen that opened and
    // closed on the way would leave no trace in the end state.
    const std::vector<GameRoot::States> states = Root().StatesVisited();
    EXPECT_EQ(std::count(states.begin(), states.end(), GameRoot::States::ReviveScreen), 0);
}

TEST_F(HeavyWeaponsTest, TheMinigunTakesAHitPointEveryHitDelayAndStopsItsImpactsWhenLowered) {
    Player& hero = FightOn(kMinigunLevel);
    Minigun* gun = Weapon<Minigun>();
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->HitDelay, 0.2f);
    const int health = TheBoss().Health();
    ASSERT_GE(health, 5);
    // Counts the impact effects in the scene by their object name. They are short-lived, so the
    // loop below samples them after every frame and keeps the highest count.
    const auto impacts = [] {
        int n = 0;
        for (eng::ParticleSystem* p : eng::FindObjectsOfType<eng::ParticleSystem>())
            n += p->gameObject().Name() == "BulletImpact" ? 1 : 0;
        return n;
    };
    hero.ActivateRwKiller(WeaponType::MiniGun);
    std::vector<float> hits;
    int seen = 0;
    // Records hit points as HitsUntilDeath does, but is written out here because the impacts have
    // to be sampled within the same frames.
    for (int i = 0, last = health; i < 600 && !TheBoss().IsDead(); ++i) {
        Frames(1);
        for (int h = TheBoss().Health(); last > h; --last) hits.push_back(eng::Time::TimeSinceStart());
        seen = std::max(seen, impacts());
    }
    EXPECT_GT(seen, 0) << "impacts flicker over the boss while it fires";
    ASSERT_EQ(static_cast<int>(hits.size()), health);
    // A row of n hits has n - 1 gaps. With 5 hit points the first and last hit lie 4 * 0.2 = 0.8 s
    // apart, give or take 5 * 0.021 = 0.105 s.
    EXPECT_NEAR(hits.back() - hits.front(), (health - 1) * 0.2f, health * 0.021f);
    ASSERT_TRUE(FramesUntil([&] { return hero.CurrentState() == Player::States::Run; }, 50));
    EXPECT_FALSE(gun->gameObject().ActiveInHierarchy());
    Frames(20);  // the last impacts burn out
    EXPECT_EQ(impacts(), 0);
    // Another half second, longer than two hit delays, so a gun that went on firing after being
    // lowered would show a new impact by now.
    Frames(25);
    EXPECT_EQ(impacts(), 0) << "a lowered minigun spawns no impacts";
}

TEST_F(HeavyWeaponsTest, AMinigunWhoseHitsStopCountingIsLoweredAllTheSame) {
    Player& hero = FightOn(kMinigunLevel);
    const int health = TheBoss().Health();
    hero.ActivateRwKiller(WeaponType::MiniGun);
    HpBar& bar = HpBar::Instance();
    // Every shot lands and the bar is put back: the boss never runs out of hit points.
    const bool lowered = FramesUntil(
        [&] {
            // The condition does work of its own: on each check it refills the bar before looking
            // at the hero. The boss thus cannot die, and the weapon has to come down by its own
            // time limit, within the 300 frames or six seconds allowed.
            bar.CurrentHealth = health;
            return hero.CurrentState() == Player::States::Run;
        },
        50 * 6);
    EXPECT_TRUE(lowered) << "bounded by the hit points, the hit delay and a margin";
    EXPECT_FALSE(TheBoss().IsDead());
    EXPECT_TRUE(Logged("the weapon is lowered"));
}

TEST_F(HeavyWeaponsTest, TheJetsComeInSixtyAndSeventyFiveUnitsOutAndTheirRocketsStrike) {
    Player& hero = FightOn(kAirstrikeLevel);
    Airstrike* strike = Weapon<Airstrike>();
    ASSERT_NE(strike, nullptr);
    // Set before the weapon is activated, so that the distances and tolerances below can be worked
    // out from known values.
    strike->flyingSpeed = 20.0f;
    strike->rocketsDelay = 1.0f;
    strike->settings.FlyingTime = 2.0f;
    hero.ActivateRwKiller(WeaponType::Airstrike);
    ASSERT_TRUE(FramesUntil([&] { return !strike->Jets().empty(); }, 60));
    const glm::vec3 b = TheBoss().HitPoint->Position();
    ASSERT_EQ(strike->Jets().size(), 2u);
    // The direction from the boss to the hero, flattened to the ground, is the line from which the
    // jets' angle is measured. Heights are left out because the jets fly far above both.
    const glm::vec3 heroSide =
        glm::normalize(glm::vec3(hero.Position().x - b.x, 0.0f, hero.Position().z - b.z));
    for (int k = 0; k < 2; ++k) {
        const glm::vec3 at = strike->Jets()[static_cast<std::size_t>(k)]->Position();
        const glm::vec3 flat(at.x - b.x, 0.0f, at.z - b.z);
        // Started this frame; it has flown one frame since.
        EXPECT_NEAR(glm::length(flat), 60.0f + 15.0f * static_cast<float>(k), 20.0f * 0.021f) << k;
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN, hence the clamp. The angle has no sign, so 25 degrees to either side of the hero's
        // line passes.
        const float turn =
            glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(flat), heroSide), -1.f, 1.f)));
        EXPECT_NEAR(turn, 25.0f, 0.5f) << k;
        EXPECT_NEAR(at.y, strike->flyingHeight, 0.1f) << "rising a little towards the boss's height";
    }
    eng::VirtualCamera* jetView = strike->camera.Get();
    ASSERT_NE(jetView, nullptr);
    bool followed = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // Once true it stays true. The jet's camera is live for only part of the attack, so a
            // single look at the end could miss it.
            followed = followed || jetView->IsLive();
            return TheBoss().IsDead();
        },
        50 * 10));
    EXPECT_TRUE(followed) << "the view follows the first jet for a while";
    EXPECT_FALSE(Logged("struck nothing in time")) << "the racks' rockets strike";
    // The list keeps its places after the jets are gone and the entries turn null, so front() can
    // still be read.
    ASSERT_TRUE(FramesUntil([&] { return strike->Jets().front() == nullptr; }, 50 * 5)) << "the jets go";
    Frames(50 * 2);
    EXPECT_FALSE(jetView->IsLive()) << "the gameplay camera has the view again";
    // Some camera must have taken over; the check above alone would also pass with no live camera
    // at all.
    EXPECT_NE(eng::VirtualCamera::FindLive(), nullptr);
}

TEST_F(HeavyWeaponsTest, APreviewWithNoModelForItsWeaponShowsNothingAndSaysSo) {
    FightOn(kRocketGunLevel);
    RwKillerRenderer* preview = Offer().renderer.Get();
    ASSERT_NE(preview, nullptr);
    // With the list empty no weapon has a model. Show is then called directly, with no offer open,
    // so the result comes from the preview alone.
    preview->renderers.clear();
    preview->Show(WeaponType::Airstrike);
    EXPECT_EQ(preview->Shown(), nullptr);
    EXPECT_FALSE(preview->gameObject().ActiveSelf());
    EXPECT_TRUE(Logged("no preview model for Airstrike"));
}

}  // namespace
