// Grabbing and throwing on the real hero and the real crate with real physics: a touch grabs at once,
// the grab routine waits for its countdown, the release launches the crate at the boss, a throw hits the
// boss once however often it touches it, and the fifth counted throw starts favor mode.

#include <algorithm>
#include <fstream>
#include <vector>

#include "PlayerFixture.h"
#include "gameplay/IBoss.h"
#include "gameplay/LevelStats.h"
#include "levelobjects/ColliderNotifier.h"
#include "levelobjects/InteractableObject.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "platform/physics/Physics.h"
#include "player/PlayerBullet.h"
#include "support/PlayerTestAccess.h"

namespace player_test {
namespace {

using brawl::IBoss;
using brawl::InteractableObject;
using brawl::PlayerBullet;

// A boss that only counts what it is told.
class CountingBoss : public IBoss {
public:
    std::vector<BossTrigger> fired;
    int Hits() const {
        int n = 0;
        for (BossTrigger t : fired) n += t == BossTrigger::Hit ? 1 : 0;
        return n;
    }
    void Fire(BossTrigger trigger) override { fired.push_back(trigger); }
    void SetBossSettings(const brawl::BossSettings&) override {}
    // A boss walking in a straight line, units a second; says where it walks unless told to keep it.
    glm::vec3 walk{0.0f};
    bool tellsItsWalk = true;
    void Update() override {
        transform().SetPosition(transform().Position() + walk * eng::Time::DeltaTime());
    }
    glm::vec3 MoveAhead(float seconds) const override {
        return tellsItsWalk ? walk * seconds : glm::vec3(0.0f);
    }
};

constexpr const char* kFightSettings =
    R"({"PlayerSettings": {"MoveSpeed": 5, "JumpSpeed": 20, "JumpTime": 0.5,
    "JumpSensitive": 100, "AttackCountdown": 1,
    "Favor": {"AttacksToActivate": 5, "Duration": 3, "MoveSpeedMultiplier": 0.5, "AttackSpeedMultiplier": 1,
              "ActivateRadius": 3}},
  "PlayerBulletSettings": {"Force": 20, "Trail": "templates/effects/Trail"},
  "LevelSettings": {"HitVfx": "templates/effects/HitSparks", "ShieldVfx": "templates/effects/ShieldBubble",
                    "MissVfx": "templates/effects/DustPuff"}})";

class PlayerBulletTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        brawl::RegisterLevelObjectTypes();
        Write("settings/GameSettings.json", kFightSettings);
        brawl::GameSettings::Unload();
        brawl::LevelStats::Reset();

        eng::GameObject* bossObject = scene->CreateObject("Boss");
        bossObject->transform().SetPosition({0.0f, 0.0f, 12.0f});
        auto* box = bossObject->AddComponent<eng::BoxCollider>();
        box->SetCenter({0.0f, 2.0f, 0.0f});
        box->SetSize({3.0f, 4.0f, 3.0f});
        boss = bossObject->AddComponent<CountingBoss>();
        eng::GameObject* hitPoint = scene->CreateObject("HitPoint", &bossObject->transform());
        hitPoint->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    }

    // The game's crate, standing at `at`.
    InteractableObject& Crate(glm::vec3 at, bool active = true) {
        auto crate = db->Load<eng::Template>("templates/props/Crate");
        eng::GameObject* object = eng::Instantiate(*crate, at, glm::quat(1, 0, 0, 0));
        auto* interactable = object->GetComponent<InteractableObject>();
        interactable->SetIsActive(active);
        return *interactable;
    }

    // Runs frames until `done` holds (at most `limit`); returns the frames it took.
    template <class F>
    int RunUntil(F done, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done()) return i;
        }
        return -1;
    }

    // One whole throw of a crate put in reach: grabbed, released and flown, the hand empty again.
    void ThrowOne(Player& hero) {
        ASSERT_GT(RunUntil([&] { return hero.InHand() == nullptr && hero.CurrentState() == States::Run; }),
                  0);
        InteractableObject& crate = Crate(hero.Position() + glm::vec3(0.0f, 0.0f, 1.2f));
        eng::Ref<InteractableObject> ref(&crate);
        ASSERT_GT(RunUntil([&] { return hero.InHand() == ref.Get(); }, 5), 0) << "the touch grabs";
        ASSERT_GT(RunUntil([&] { return hero.InHand() == nullptr && hero.CurrentState() == States::Run; }),
                  0);
    }

    CountingBoss* boss = nullptr;
};

TEST_F(PlayerBulletTest, ATouchGrabsAtOnceAndTheReleaseThrowsAtTheBossWhichCountsOneHit) {
    Player& hero = SpawnHero();
    InteractableObject& crate = Crate({0.0f, 0.0f, 1.2f});
    eng::Ref<InteractableObject> ref(&crate);
    Frames(1);
    EXPECT_EQ(hero.CurrentState(), States::Attack) << "grabbed in the step of the touch";
    EXPECT_EQ(hero.InHand(), &crate);
    EXPECT_TRUE(crate.rigidbody->IsKinematic()) << "carried, not simulated";
    EXPECT_EQ(crate.transform().Parent(), hero.RightHand.Get());

    const int toRelease = RunUntil([&] { return hero.CurrentState() == States::Run; }, 60);
    ASSERT_GT(toRelease, 0);
    EXPECT_LT(toRelease, 25) << "the throw animation lets go at 30 % of its half second";
    auto* bullet = crate.GetComponent<PlayerBullet>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(crate.transform().Parent(), nullptr);
    EXPECT_FALSE(crate.rigidbody->IsKinematic());
    EXPECT_EQ(brawl::LevelStats::PlayerShootCount, 1);
    EXPECT_EQ(hero.ComboCount(), 1);

    ASSERT_GT(RunUntil([&] { return boss->Hits() > 0; }, 100), 0) << "the crate reaches the boss";
    Frames(100);  // it falls off the boss and lies about
    EXPECT_EQ(boss->Hits(), 1);
    EXPECT_TRUE(bullet->isUsed);
    EXPECT_EQ(hero.InHand(), nullptr) << "the hand is free once the throw animation is over";
}

// The throw flies at where the boss will be when it gets there, at any walking pace, and a piece the boss
// once hurled (which passed through him on that flight) strikes him when the hero throws it back.
TEST_F(PlayerBulletTest, AThrowMeetsAWalkingBossWhereItWillBe) {
    struct Case {
        float speed;        // units a second, across the line of the throw
        bool hurledByBoss;  // the piece was set to pass through the boss before
    };
    const Case cases[] = {{0.0f, false}, {3.0f, false}, {6.0f, false},
                          {9.0f, false}, {0.0f, true},  {6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.hurledByBoss ? " hurled by the boss" : ""));
        Player& hero = SpawnHero();
        boss->fired.clear();
        boss->transform().SetPosition({-4.0f, 0.0f, 12.0f});
        boss->walk = {c.speed, 0.0f, 0.0f};
        InteractableObject& crate = Crate({0.0f, 0.0f, 1.2f});
        if (c.hurledByBoss) {
            for (eng::Collider* mine : crate.gameObject().GetComponentsInChildren<eng::Collider>(true))
                for (eng::Collider* his : boss->gameObject().GetComponentsInChildren<eng::Collider>(true))
                    eng::Physics::IgnoreCollision(*mine, *his, true);
        }
        EXPECT_GT(RunUntil([&] { return boss->Hits() > 0; }, 150), 0) << "the throw lands";
        boss->walk = glm::vec3(0.0f);
        eng::Destroy(&crate.gameObject());
        eng::Destroy(&hero.gameObject());
        Frames(2);
    }
}

// A throw at a boss that walks on where it was not expected passes him by: a puff shows where, the word
// of a miss over it, and the piece drops back among the scenery instead of flying on out of the arena.
TEST_F(PlayerBulletTest, AThrowThatPassesTheBossByShowsAMissAndDrops) {
    SpawnHero();
    boss->transform().SetPosition({-4.0f, 0.0f, 12.0f});
    boss->walk = {9.0f, 0.0f, 0.0f};
    boss->tellsItsWalk = false;
    InteractableObject& crate = Crate({0.0f, 0.0f, 1.2f});
    eng::Ref<InteractableObject> ref(&crate);
    const auto puffs = [&] {
        int n = 0;
        for (eng::GameObject* o : scene->GetRootGameObjects())
            n += o->Name().find("DustPuff") != std::string::npos;
        return n;
    };
    const int puffsBefore = puffs();
    ASSERT_GT(RunUntil([&] { return crate.GetComponent<PlayerBullet>() != nullptr; }, 60), 0) << "thrown";
    ASSERT_GT(RunUntil([&] { return crate.rigidbody->UseGravity(); }, 100), 0) << "it drops once past";
    EXPECT_EQ(boss->Hits(), 0);
    EXPECT_GT(puffs(), puffsBefore) << "a puff where it went by";
    EXPECT_LT(glm::distance(crate.rigidbody->Position(), glm::vec3(0.0f, 0.0f, 12.0f)), 6.0f)
        << "it went by near the boss, not off out of the arena";
    EXPECT_EQ(brawl::LevelStats::PlayerHitCount, 0);
}

TEST_F(PlayerBulletTest, ASecondContactWithTheBossIsNoSecondHit) {
    Player& hero = SpawnHero();
    InteractableObject& crate = Crate({0.0f, 0.0f, 1.2f});
    ASSERT_GT(RunUntil([&] { return crate.GetComponent<PlayerBullet>() != nullptr; }, 60), 0);
    auto* notifier = crate.GetComponent<brawl::ColliderNotifier>();
    ASSERT_NE(notifier, nullptr);
    eng::Collision touch;
    touch.gameObject = &boss->gameObject();
    touch.transform = &boss->transform();
    touch.collider = boss->GetComponent<eng::BoxCollider>();
    touch.contacts.resize(1);
    touch.contacts[0].point = boss->transform().Position();
    notifier->CollisionEnter.Raise(touch);
    notifier->CollisionEnter.Raise(touch);
    EXPECT_EQ(boss->Hits(), 1);
    (void)hero;
}

TEST_F(PlayerBulletTest, TouchesInTheWindUpAreNotRecordedAndTheGrabRoutineWaitsForItsCountdown) {
    Player& hero = SpawnHero();
    InteractableObject& first = Crate({0.0f, 0.0f, 1.2f});
    Frames(1);
    ASSERT_EQ(hero.CurrentState(), States::Attack);
    EXPECT_EQ(hero.InHand(), &first);

    // A crate touched during the wind-up is not recorded.
    InteractableObject& late = Crate({0.0f, 0.0f, -1.2f});
    Frames(2);
    ASSERT_EQ(hero.CurrentState(), States::Attack);
    EXPECT_TRUE(hero.EnteredObjects().empty());

    // Released, the throw animation still playing: new touches are recorded, not grabbed.
    ASSERT_GT(RunUntil([&] { return hero.CurrentState() == States::Run; }, 60), 0);
    ASSERT_EQ(hero.InHand(), &first);
    const float firstGrab = hero.LastAttackTime();
    InteractableObject& asleep = Crate({-1.2f, 0.0f, 0.6f}, false);
    InteractableObject& other = Crate({1.2f, 0.0f, 0.6f});
    Frames(1);
    ASSERT_EQ(hero.InHand(), &first);
    // `late` entered during the wind-up and is still inside, so it is not in the list; the two new ones are.
    std::vector<InteractableObject*> listed;
    for (const auto& entered : hero.EnteredObjects()) listed.push_back(entered.Get());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &late), 0);

    // When the animation is over the first active one in the list is taken; the inactive one stays.
    ASSERT_GT(RunUntil([&] { return hero.InHand() == &other; }, 100), 0);
    ASSERT_EQ(hero.EnteredObjects().size(), 1u);
    EXPECT_EQ(hero.EnteredObjects().front().Get(), &asleep);
    EXPECT_LT(hero.LastAttackTime() - firstGrab, 1.0f) << "the end of the throw grabs without the countdown";
    ASSERT_GT(RunUntil([&] { return hero.InHand() == nullptr && hero.CurrentState() == States::Run; }), 0);

    // Waking the sleeping crate: the grab routine takes it, but not before the countdown since the last grab.
    const float secondGrab = hero.LastAttackTime();
    asleep.SetIsActive(true);
    ASSERT_GT(RunUntil([&] { return hero.InHand() == &asleep; }, 100), 0);
    EXPECT_GE(hero.LastAttackTime() - secondGrab, 1.0f - 1e-3f) << "AttackCountdown is 1 s";
    EXPECT_LT(hero.LastAttackTime() - secondGrab, 1.1f);
}

TEST_F(PlayerBulletTest, TheFifthCountedThrowStartsFavorModeAndStillLaunchesItsObject) {
    Player& hero = SpawnHero();
    int activated = 0;
    hero.FavorActivated.AddListener([&] { ++activated; });
    for (int i = 0; i < 4; ++i) ThrowOne(hero);
    EXPECT_EQ(hero.ComboCount(), 4);
    EXPECT_FALSE(hero.IsFavorMode());
    const float beforeFavor = hero.GetAttackSpeedMultiplier();

    InteractableObject& fifth = Crate(hero.Position() + glm::vec3(0.0f, 0.0f, 1.2f));
    ASSERT_GT(RunUntil([&] { return hero.IsFavorMode(); }, 60), 0);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(hero.ComboCount(), 0);
    EXPECT_TRUE(hero.IsImmune()) << "favor mode shields the hero";
    EXPECT_NE(hero.FavorActivator(), nullptr);
    EXPECT_FLOAT_EQ(hero.GetAttackSpeedMultiplier(), 2.0f);
    EXPECT_GE(hero.GetAttackSpeedMultiplier(), beforeFavor);
    EXPECT_NEAR(hero.FavorElapsed(), 3.0f, 0.05f);
    ASSERT_NE(fifth.GetComponent<PlayerBullet>(), nullptr) << "the fifth crate is thrown all the same";
    EXPECT_GT(glm::length(fifth.rigidbody->Velocity()), 10.0f);

    // Throws during favor mode count no steps; the mode ends on its timer with its shield.
    ThrowOne(hero);
    EXPECT_EQ(hero.ComboCount(), 0);
    int ended = 0;
    hero.FavorEnded.AddListener([&] { ++ended; });
    ASSERT_GT(RunUntil([&] { return !hero.IsFavorMode(); }, 200), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(hero.IsImmune());
    EXPECT_EQ(hero.FavorActivator(), nullptr);
}

TEST_F(PlayerBulletTest, AHeadStartOneShortOfTheGoalStartsFavorModeOnTheFirstThrow) {
    Player& hero = SpawnHero();
    hero.MinFavorSteps = 4;
    ThrowOne(hero);
    EXPECT_TRUE(hero.IsFavorMode());
}

TEST_F(PlayerBulletTest, AHitDuringTheWindUpThrowsTheObjectWithoutCountingIt) {
    Player& hero = SpawnHero();
    InteractableObject& crate = Crate({0.0f, 0.0f, 1.2f});
    Frames(1);
    ASSERT_EQ(hero.CurrentState(), States::Attack);
    brawl::PlayerTestAccess::SetHitPoints(hero, 3);
    eng::GameObject* shooter = scene->CreateObject("Bullet");
    shooter->transform().SetPosition({0.0f, 1.0f, 5.0f});
    hero.Hit(1, &shooter->transform());
    EXPECT_EQ(hero.CurrentState(), States::Glide);
    EXPECT_EQ(hero.InHand(), nullptr);
    ASSERT_NE(crate.GetComponent<PlayerBullet>(), nullptr) << "launched from the hand";
    EXPECT_EQ(crate.transform().Parent(), nullptr);
    EXPECT_EQ(hero.ComboCount(), 0);
    EXPECT_EQ(brawl::LevelStats::PlayerShootCount, 0);
    EXPECT_EQ(brawl::LevelStats::HpLoseCount, 1);
}

}  // namespace
}  // namespace player_test
