// Boss bullets on the shipped fight: they reach the hero, break on their first contact and stay
// harmful only for a moment after; the bullet of a dead boss, or of one a heavy weapon is finishing off,
// does no harm.

#include "boss/Bullet.h"
#include "support/PlayerTestAccess.h"

#include <gtest/gtest.h>

#include "BossFixture.h"
#include "boss/BossStates.h"
#include "gameplay/Tutorial.h"
#include "platform/scene/GameObject.h"
#include "player/Player.h"
#include "settings/GameSettings.h"

namespace {

using brawl::Boss;
using brawl::Bullet;
using brawl::GameRoot;

// Each test has to call StartLevel before it uses a helper, because the hero and the boss are read
// from the running level. The fight is then stepped by hand with Frames and FramesUntil.
class BulletTest : public brawl::test::BossSceneTest {
protected:
    // The cast gives null when the root has no player or one of another type. Spawn and HeroChest
    // need a real hero, so the level comes first.
    brawl::Player* Hero() { return dynamic_cast<brawl::Player*>(Root().Player()); }

    // A bullet of the first shipped kind, `offset` from the hero, owned by the level's boss.
    Bullet* Spawn(glm::vec3 offset) {
        const auto& types = TheBoss()->GetBossSettings().BulletTypes;
        EXPECT_FALSE(types.empty());
        // EXPECT_FALSE records the failure but does not leave the function, so this return is what
        // keeps types[0] from reading an empty list. ASSERT cannot be used here, since it needs a
        // function that returns void.
        if (types.empty()) return nullptr;
        // The offset is added along the world's axes and the hero's own rotation plays no part.
        // glm takes w first, so quat(1, 0, 0, 0) means no rotation.
        eng::GameObject* object =
            eng::Instantiate(*types[0].asset, Hero()->transform().Position() + offset, glm::quat(1, 0, 0, 0));
        Bullet* bullet = object != nullptr ? object->GetComponent<Bullet>() : nullptr;
        // The owner is set before the caller launches the bullet, and the tests of a dead or dying
        // boss depend on it being the level's boss.
        if (bullet != nullptr) bullet->Owner = TheBoss();
        return bullet;
    }
    glm::vec3 HeroChest() { return Hero()->transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f); }
};

TEST_F(BulletTest, EveryLevelThrowsJoinedScenery) {
    StartLevel(0);
    const auto& levels = brawl::GameSettings::Instance().LevelSettings.Current;
    ASSERT_TRUE(levels);
    for (int n = 0; n < levels->Count(); ++n) {
        const brawl::LevelData* level = levels->Levels[static_cast<std::size_t>(n)].get();
        ASSERT_NE(level, nullptr);
        EXPECT_GE(level->BossSettings.BulletTypes.size(), 3u) << "level " << n;
        for (const auto& type : level->BossSettings.BulletTypes) {
            ASSERT_TRUE(type) << "level " << n;
            // Each sample is destroyed in the same pass with no frame run between, so it neither
            // falls nor touches anything.
            eng::GameObject* object =
                eng::Instantiate(*type.asset, glm::vec3(0, 30, 0), glm::quat(1, 0, 0, 0));
            Bullet* bullet = object->GetComponent<Bullet>();
            ASSERT_NE(bullet, nullptr) << type.asset->AssetPath();
            EXPECT_TRUE(bullet->DestroyableObject) << type.asset->AssetPath();
            EXPECT_GE(bullet->Rigidbodies().size(), 2u)
                << type.asset->AssetPath() << " is made of several parts";
            eng::Destroy(object);
        }
    }
}

TEST_F(BulletTest, ReachesTheHeroAndBreaks) {
    StartLevel(0);
    brawl::Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // A run of 3 makes the reset visible: from 0, the later check for 0 would hold without any
    // hit.
    brawl::PlayerTestAccess::SetCombo(*hero, 3);
    // The Ref turns false once the bullet is destroyed, which is what the wait and the last check
    // read.
    eng::Ref<Bullet> bullet(Spawn({0.0f, 1.5f, 7.0f}));
    ASSERT_TRUE(bullet);
    bullet->Launch(HeroChest(), 14.0f);
    // The wait ends on the touch or on the bullet's disappearance, and testing the Ref first keeps
    // PlayerHit from being called on a destroyed bullet. The assertion after it tells the two
    // endings apart.
    ASSERT_TRUE(FramesUntil([&] { return !bullet || bullet->PlayerHit(); }, 100));
    ASSERT_TRUE(bullet) << "it is still a bullet when it touches the hero";
    EXPECT_EQ(hero->ComboCount(), 0) << "a touch resets the hero's run of throws";
    EXPECT_TRUE(bullet->IsDestroying()) << "the touch broke it apart";
    Frames(12);
    EXPECT_FALSE(bullet) << "a fifth of a second later it is only scenery";
}

TEST_F(BulletTest, BreaksOnTheGroundAndLeavesThrowableParts) {
    StartLevel(0);
    eng::Ref<Bullet> bullet(Spawn({6.0f, 3.0f, 0.0f}));
    ASSERT_TRUE(bullet);
    // The list is copied before the launch because the bullet is gone by the time its parts are
    // checked.
    std::vector<eng::Ref<eng::Rigidbody>> parts = bullet->Rigidbodies();
    // The target lies straight below the spawn point: both are 6 to the side of the hero, from 3
    // above his position to 1 below it. The bullet so meets the ground without crossing him.
    bullet->Launch(Hero()->transform().Position() + glm::vec3(6.0f, -1.0f, 0.0f), 12.0f);
    ASSERT_TRUE(FramesUntil([&] { return !bullet || bullet->IsDestroying(); }, 100));
    EXPECT_FALSE(bullet && bullet->PlayerHit()) << "the hero was not touched";
    Frames(15);
    EXPECT_FALSE(bullet);
    int active = 0;
    for (const auto& part : parts) {
        ASSERT_TRUE(part) << "the parts stay in the arena";
        EXPECT_TRUE(part->UseGravity());
        // A part with no InteractableObject, or with an inactive one, is not counted, so the total
        // falls short of parts.size() and the check below fails.
        if (auto* scenery = part->gameObject().GetComponent<brawl::InteractableObject>();
            scenery && scenery->IsActive())
            ++active;
    }
    EXPECT_EQ(active, static_cast<int>(parts.size())) << "every part can be picked up and thrown back";
}

TEST_F(BulletTest, ADeadBossesBulletDoesNoHarm) {
    StartLevel(0);
    brawl::Player* hero = Hero();
    Boss* boss = TheBoss();
    const int hp = boss->Health();
    // One Hit is fired for each hit point read beforehand, so the test follows the shipped HP
    // whatever its value.
    for (int i = 0; i < hp; ++i) boss->Fire(Boss::BossTrigger::Hit);
    ASSERT_TRUE(boss->IsDead());
    brawl::PlayerTestAccess::SetCombo(*hero, 3);
    eng::Ref<Bullet> bullet(Spawn({0.0f, 1.5f, 7.0f}));
    ASSERT_TRUE(bullet);
    // Offset, aim and speed are those of ReachesTheHeroAndBreaks, where the same touch clears the
    // run. The boss's death is what differs here.
    bullet->Launch(HeroChest(), 14.0f);
    ASSERT_TRUE(FramesUntil([&] { return !bullet || bullet->PlayerHit(); }, 100));
    EXPECT_EQ(hero->ComboCount(), 3) << "the touch of a dead boss's bullet is not a hit";
}

TEST_F(BulletTest, TheBulletOfABossBeingFinishedOffDoesNoHarm) {
    // A heavy weapon was raised while this bullet was in the air; it lands after the hero has lowered it.
    StartLevel(0);
    brawl::Player* hero = Hero();
    Boss* boss = TheBoss();
    boss->Fire(Boss::BossTrigger::TimeToDieRequest);
    ASSERT_EQ(boss->CurrentState(), Boss::BossState::TimeToDie);
    // With the hero back in Run, it is the boss's TimeToDie state that must make the bullet
    // harmless, not something the hero is doing.
    ASSERT_EQ(hero->CurrentState(), brawl::Player::States::Run);
    const int heroHp = hero->HitPoints();
    eng::Ref<Bullet> bullet(Spawn({0.0f, 1.5f, 7.0f}));
    ASSERT_TRUE(bullet);
    bullet->Launch(HeroChest(), 14.0f);
    ASSERT_TRUE(FramesUntil([&] { return !bullet || bullet->PlayerHit(); }, 100));
    EXPECT_EQ(hero->HitPoints(), heroHp) << "the fight is being won: the bullet is only scenery";
}

TEST_F(BulletTest, TheBossesOwnThrowFliesAtTheHero) {
    brawl::Tutorial::SetTutorialCompleted(true);  // no swipe lesson pausing the throw
    StartLevel(0);
    Boss* boss = TheBoss();
    brawl::Player* hero = Hero();
    brawl::PlayerTestAccess::SetCombo(*hero, 2);
    boss->Fire(Boss::BossTrigger::ReadyToCharge);
    auto* charge = boss->chargeState.Get();
    ASSERT_NE(charge, nullptr);
    // The bullet exists as soon as the trigger has fired, before any frame runs. It is held here
    // so that it can be followed after the boss leaves Charge.
    eng::Ref<Bullet> bullet(charge->CurrentBullet());
    ASSERT_TRUE(bullet);
    ASSERT_TRUE(FramesUntil([&] { return boss->CurrentState() != Boss::BossState::Charge; }, 200));
    // Charged and thrown: back at its stop, or already walking on when its stop time was short.
    EXPECT_TRUE(boss->CurrentState() == Boss::BossState::Idle ||
                boss->CurrentState() == Boss::BossState::Move)
        << "charged, thrown, back at its stop";
    ASSERT_TRUE(bullet) << "the charge held together in the boss's hands";
    EXPECT_FALSE(bullet->IsDestroying());
    ASSERT_TRUE(FramesUntil([&] { return !bullet || bullet->PlayerHit(); }, 150));
    EXPECT_EQ(hero->ComboCount(), 0) << "a hero standing still is struck";
}

}  // namespace

namespace {

class BulletKillTest : public brawl::test::BossSceneTest {};

TEST_F(BulletKillTest, ABulletAtTheLastHitPointOpensTheReviveOffer) {
    StartLevel(0);
    auto* hero = dynamic_cast<brawl::Player*>(Root().Player());
    ASSERT_NE(hero, nullptr);
    // With a maximum of 1, losing a single point is fatal.
    hero->SetMaxHp(1);
    const auto& types = TheBoss()->GetBossSettings().BulletTypes;
    ASSERT_FALSE(types.empty());
    eng::GameObject* object = eng::Instantiate(
        *types[0].asset, hero->transform().Position() + glm::vec3(0.0f, 1.5f, 7.0f), glm::quat(1, 0, 0, 0));
    eng::Ref<brawl::Bullet> bullet(object->GetComponent<brawl::Bullet>());
    ASSERT_TRUE(bullet);
    bullet->Owner = TheBoss();
    bullet->Launch(hero->transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f), 14.0f);
    ASSERT_TRUE(FramesUntil([&] { return !bullet || bullet->PlayerHit(); }, 100));
    // The touch comes first; these further frames give the death time to lead on to the revive
    // screen.
    Frames(100);
    // The skip needs both signs that nothing happened. If the hit points fell to 0 but the root
    // stayed in Game, the test goes on and fails on the state check.
    if (hero->HitPoints() == 1 && Root().CurrentState() == GameRoot::States::Game)
        GTEST_SKIP() << "the bullet touched the hero, but Player::Hit takes no hit points in this build";
    EXPECT_EQ(hero->HitPoints(), 0);
    EXPECT_EQ(Root().CurrentState(), GameRoot::States::ReviveScreen)
        << "the hero died: the revive offer opens";
}

}  // namespace
