// The hero on the real hero template with real physics: start-up, running under the joystick relative to
// the camera, leaps on swipes, knock-down slides, the heavy-weapon state, death as a ragdoll and
// resurrection, and every routine ending with the hero.

#include <cmath>
#include <functional>
#include <string>

#include "PlayerFixture.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/LevelStats.h"
#include "persistence/PlayerData.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "skins/SkinController.h"
#include "skins/SkinsData.h"
#include "support/PlayerTestAccess.h"
#include "support/TestEvents.h"

namespace player_test {
namespace {

// Spawns the hero, drives it with queued input, direct calls and a counted number of frames, then
// checks state, position, animator, renderers and ragdoll. The first namespace puts the hero into
// a bare scene, while the second runs it inside a level governed by GameRoot and a boss. Timing is
// expressed in frames of 0.02 s, so 50 frames make a second and most expected distances are a
// number of moving frames times a step. Settings and save data have to be written before the hero
// is spawned, and a queued swipe or stick needs a following Frames call to take effect. The weapon
// classes here only count their use, so the test itself decides when the heavy-weapon state ends.
constexpr float kDt = eng::Time::FixedDeltaTime;

// A heavy weapon stand-in: records its use and reports its shots out when the test says so.
class TestWeapon : public brawl::IRwKiller {
public:
    int fired = 0;
    // Empty until Fire has run. Calling it is what brings the hero out of the Rocket state.
    std::function<void()> allOut;
    // Keeps the callback instead of calling it, which holds the hero in Rocket for as long as the
    // test likes. A second shot would replace the stored callback.
    void Fire(std::function<void()> allBulletsActivated) override {
        ++fired;
        allOut = std::move(allBulletsActivated);
    }
};

// Runs an action once, from the next physics step (where contacts and their hits come from).
class FixedStepCall : public eng::Component {
public:
    std::function<void()> action;
    void FixedUpdate() override {
        if (!action) return;
        // The action is moved out and the member cleared before the call, so an action that queues
        // another one does not have it wiped afterwards. The explicit null matters too: a
        // moved-from std::function is valid but not guaranteed to be empty, and a leftover would
        // run again on the next step.
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// Reuses the component if the hero already has one, so there is a single slot: a second call
// before the next physics step replaces the waiting action.
void CallInFixedStep(Player& hero, std::function<void()> action) {
    auto* call = hero.GetComponent<FixedStepCall>();
    if (call == nullptr) call = hero.gameObject().AddComponent<FixedStepCall>();
    call->action = std::move(action);
}

eng::Animator& Anim(Player& hero) {
    return *hero.AnimationController;
}

// The first node of that name in the subtree, the root included.
eng::Transform* FindNamed(eng::Transform& root, const std::string& name) {
    // Depth-first, parent before children, so with duplicate names the node met first on that walk
    // wins. Null means no node in the subtree has the name, and callers check for it where the
    // node may be absent.
    if (root.gameObject().Name() == name) return &root;
    for (eng::Transform* child : root.Children()) {
        if (eng::Transform* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

// A renderer counts only if it is enabled and its object is active all the way up. Hiding by
// switching the renderer off and hiding by deactivating a parent therefore both read as 0.
int VisibleRenderers(const eng::GameObject& object) {
    int n = 0;
    for (eng::MeshRenderer* r : object.GetComponentsInChildren<eng::MeshRenderer>(true))
        n += r->Enabled() && r->gameObject().ActiveInHierarchy() ? 1 : 0;
    return n;
}

// The test runs no frame of its own, so state, recognizer and animator floats must be ready by the
// time SpawnHero returns. Both speed floats are 1 because no favor bonus applies yet.
TEST_F(PlayerTest, StartUpRunsTheMachineAndMakesTheSwipeRecognizer) {
    Player& hero = SpawnHero();
    EXPECT_EQ(hero.CurrentState(), States::Run);
    ASSERT_NE(hero.SwipeGesture(), nullptr);
    EXPECT_FLOAT_EQ(hero.SwipeGesture()->GetSettings().minSpeed, 100.0f);
    EXPECT_FLOAT_EQ(hero.SwipeGesture()->GetSettings().minDistance, 0.5f);
    EXPECT_FLOAT_EQ(Anim(hero).GetFloat("RunSpeed"), 1.0f);
    EXPECT_FLOAT_EQ(Anim(hero).GetFloat("AttackSpeed"), 1.0f);
}

// Separates a centred stick from a released one. Centred, the hero stands still but its Run flag
// keeps whatever value it had: false if the stick never moved, true after a push. Only the release
// clears it.
TEST_F(PlayerTest, AStickHeldAtRestMovesNothingAndLeavesRunAsItWas) {
    Player& hero = SpawnHero();
    HoldStick({0.0f, 0.0f});
    Frames(10);
    EXPECT_TRUE(joystick->IsInUse());
    EXPECT_FALSE(Anim(hero).GetBool("Run"));
    EXPECT_NEAR(glm::length(Flat(hero.Position())), 0.0f, 1e-4f);

    MoveStick({40.0f, 0.0f});
    Frames(5);
    EXPECT_TRUE(Anim(hero).GetBool("Run"));
    MoveStick({0.0f, 0.0f});  // back on the centre, finger still down
    // This frame lets the centred stick be read before the resting place is noted. Without it the
    // hero could still take a running step of 5 x 0.02 = 0.1 units, far above the tolerance of
    // 1e-4.
    Frames(1);
    const glm::vec3 restedAt = hero.Position();
    Frames(10);
    EXPECT_TRUE(Anim(hero).GetBool("Run")) << "a stick at rest keeps the last value";
    EXPECT_NEAR(glm::distance(Flat(hero.Position()), Flat(restedAt)), 0.0f, 1e-4f);

    ReleaseStick();
    Frames(1);
    EXPECT_FALSE(Anim(hero).GetBool("Run")) << "a released stick stops the run";
}

struct YawCase {
    const char* name;
    float cameraYaw;   // degrees
    glm::vec2 stick;   // screen units from the base, y up
    // A unit vector, because the test multiplies it by the distance run and also uses it in a dot
    // product against the hero's facing.
    glm::vec3 expect;  // world direction the hero runs
};

class RunDirection : public PlayerTest, public ::testing::WithParamInterface<YawCase> {};

// At 5 units a second, 50 frames of 0.02 s cover 5 units, so the expected travel is the direction
// times 5. With the camera at 90 degrees and the stick pushed right, that is -5 along z and
// nothing along x.
TEST_P(RunDirection, IsTheStickTurnedByTheCameraYawAtFullSpeed) {
    const YawCase c = GetParam();
    SetCameraYaw(c.cameraYaw);
    Player& hero = SpawnHero();
    HoldStick(c.stick);
    Frames(1);  // the stick is read in this frame's input phase
    // Measured from after the first frame, so whether the hero already moved in the frame that
    // first read the stick makes no difference to the 50 counted ones.
    const glm::vec3 from = hero.Position();
    Frames(50);
    const glm::vec3 travelled = Flat(hero.Position() - from);
    EXPECT_NEAR(travelled.x, c.expect.x * 5.0f, 0.05f);
    EXPECT_NEAR(travelled.z, c.expect.z * 5.0f, 0.05f);
    // A dot product above 0.999 allows roughly 2.5 degrees between facing and running direction.
    EXPECT_GT(glm::dot(hero.transform().Forward(), c.expect), 0.999f) << "faces where it runs";
}

// About 0.707, each component of a unit vector at 45 degrees. The turned-left case thus expects
// some 3.54 units on each axis.
const float kHalf = std::sqrt(0.5f);
// The pushes of 8 and 200 units expect the same 5 units of travel as 50 does, which pins down that
// push length does not scale the speed. The lambda turns each case name into a test name, so names
// must be unique and made of letters, digits or underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunDirection,
    ::testing::Values(YawCase{"UpRunsAwayFromTheCamera", 0.0f, {0.0f, 50.0f}, {0.0f, 0.0f, 1.0f}},
                      YawCase{"RightRunsRight", 0.0f, {50.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
                      YawCase{"UpWithTheCameraAlongX", 90.0f, {0.0f, 50.0f}, {1.0f, 0.0f, 0.0f}},
                      YawCase{"RightWithTheCameraAlongXIsMinusZ", 90.0f, {50.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
                      YawCase{"UpWithTheCameraTurnedRound", 180.0f, {0.0f, 50.0f}, {0.0f, 0.0f, -1.0f}},
                      YawCase{"UpWithTheCameraTurnedLeft", -45.0f, {0.0f, 50.0f}, {-kHalf, 0.0f, kHalf}},
                      // barely past the dead zone: the same speed as a full push
                      YawCase{"BarelyPastTheDeadZone", 0.0f, {0.0f, 8.0f}, {0.0f, 0.0f, 1.0f}},
                      YawCase{"PushedFarPastTheRim", 0.0f, {-200.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<YawCase>& param) { return std::string(param.param.name); });

struct LeapCase {
    const char* name;
    const char* settings;  // PlayerSettings JSON
    int frames;            // frames from the swipe to back in Run
    float distance;        // scene units along the leap
};

class Leap : public PlayerTest, public ::testing::WithParamInterface<LeapCase> {};

// Settings go in before the spawn so that the hero starts with them. The test measures both how
// long the leap lasts and how far it goes, since a wrong curve or a wrong duration may show in
// only one of the two.
TEST_P(Leap, FollowsTheSpeedCurveForJumpTimeOverTheAttackSpeed) {
    WriteSettings(GetParam().settings);
    Player& hero = SpawnHero();
    int swipes = 0;
    hero.Swipe.AddListener([&] { ++swipes; });
    const glm::vec3 from = hero.Position();
    Flick({1.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(swipes, 1);
    // The animator may still be blending out of the run, in which case Jump is the next state and
    // not yet the current one. Either counts as having started.
    EXPECT_TRUE(Anim(hero).GetCurrentStateInfo().IsName("Jump") ||
                Anim(hero).GetNextStateInfo().IsName("Jump"));
    // Starts at 1 because the frame that picked up the swipe has already run. The limit of 500
    // turns a leap that never ends into a failed state check instead of an endless loop.
    int frames = 1;
    while (hero.CurrentState() == States::Jump && frames < 500) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(hero.CurrentState(), States::Run);
    EXPECT_EQ(frames, GetParam().frames);
    const glm::vec3 travelled = Flat(hero.Position() - from);
    // The one-second case follows the same rule as the others: 50 frames with 49 of them moving,
    // 49 x 0.4 = 19.6. On a flat curve one frame too many or too few shifts the result by 0.4,
    // twenty times the tolerance.
    EXPECT_NEAR(travelled.x, GetParam().distance, 0.02f);
    EXPECT_NEAR(travelled.z, 0.0f, 0.02f);
    EXPECT_GT(hero.transform().Forward().x, 0.999f);
}

// JumpSpeed 20, JumpTime 0.5 s: 25 frames, the last of which moves nothing, so 24 moving frames of
// 0.02 s. Flat factor 1: 24 x 0.4 = 9.6. Linear 1 -> 0 at t = k/25: 0.4 x sum(1 - k/25, k = 1..24) = 4.8.
// Attack speed x2 (favor curve at 1): 12.5 frames -> 13 frames, 12 moving: 4.8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Leap,
    ::testing::Values(LeapCase{"FlatCurve", R"({"JumpSpeed": 20, "JumpTime": 0.5,
                     "JumpSpeedCurveByTime": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]})",
                               25, 9.6f},
                      LeapCase{"CurveFallingToZero", R"({"JumpSpeed": 20, "JumpTime": 0.5,
                     "JumpSpeedCurveByTime": [{"time": 0, "value": 1, "outTangent": -1},
                                              {"time": 1, "value": 0, "inTangent": -1}]})",
                               25, 4.8f},
                      LeapCase{"DoubleAttackSpeed",
                               R"({"JumpSpeed": 20, "JumpTime": 0.5, "JumpSpeedCurveByTime": null,
                     "Favor": {"AttackSpeedMultiplier": 1, "AttackSpeedCurveUntilActivate":
                               [{"time": 0, "value": 1}, {"time": 1, "value": 1}]}})",
                               13, 4.8f},
                      LeapCase{"DefaultCurveForOneSecond", R"({"JumpSpeed": 20, "JumpTime": 1})", 50, 19.6f}),
    [](const ::testing::TestParamInfo<LeapCase>& param) { return std::string(param.param.name); });

// The swipe made while disabled is dropped and not saved up. After enabling, one new swipe brings
// the count to exactly 1, where a remembered one would have made it 2 or started a leap along the
// wrong input.
TEST_F(PlayerTest, ASwipeWhileDisabledDoesNothingUntilEnabledAgain) {
    Player& hero = SpawnHero();
    int swipes = 0;
    hero.Swipe.AddListener([&] { ++swipes; });
    hero.SetEnabled(false);
    Flick({0.0f, 1.0f});
    Frames(10);
    EXPECT_EQ(swipes, 0);
    EXPECT_EQ(hero.CurrentState(), States::Run);
    EXPECT_NEAR(glm::length(Flat(hero.Position())), 0.0f, 1e-4f);

    hero.SetEnabled(true);
    Flick({0.0f, 1.0f});
    Frames(1);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(hero.CurrentState(), States::Jump);
}

TEST_F(PlayerTest, AJoystickDoesNotSteerADisabledHero) {
    Player& hero = SpawnHero();
    hero.SetEnabled(false);
    HoldStick({0.0f, 50.0f});
    // Had the stick steered, 20 frames at 0.1 units each would have carried the hero 2 units.
    Frames(20);
    EXPECT_NEAR(glm::length(Flat(hero.Position())), 0.0f, 1e-4f);
}

// Walks one hero through Jump, Glide and Dead, swiping in each. The Swipe event is tied to an
// actual leap, so the count stays at the 1 from the first swipe all the way through.
TEST_F(PlayerTest, SwipesLeapOnlyFromRun) {
    Player& hero = SpawnHero();
    int swipes = 0;
    hero.Swipe.AddListener([&] { ++swipes; });
    Flick({1.0f, 0.0f});
    Frames(3);
    ASSERT_EQ(hero.CurrentState(), States::Jump);
    Flick({0.0f, 1.0f});  // mid-leap: no new leap, no turn
    Frames(3);
    EXPECT_EQ(swipes, 1);
    // The second swipe pointed along z, so a hero still facing +x has taken no turn from it.
    EXPECT_GT(hero.transform().Forward().x, 0.999f);

    Frames(30);
    ASSERT_EQ(hero.CurrentState(), States::Run);
    hero.KnockDown({0.0f, 0.0f, 1.0f});
    Frames(1);
    ASSERT_EQ(hero.CurrentState(), States::Glide);
    Flick({1.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(hero.CurrentState(), States::Glide);

    // A slide takes 50 moves, so 60 frames bring the hero back to Run. The state is asserted
    // before the kill so that the last part starts from a hero on its feet.
    Frames(60);
    ASSERT_EQ(hero.CurrentState(), States::Run);
    hero.KillMe({0.0f, 0.0f, 0.0f});
    Flick({1.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(hero.CurrentState(), States::Dead);
}

// The hit vector has length 5, so its direction is (-0.6, 0, 0.8). Fifty moves of 0.2 units make
// 10 units along it, whatever the length passed in.
TEST_F(PlayerTest, AKnockDownSlidesAwayFromTheHitForASecondAndGetsUp) {
    Player& hero = SpawnHero();
    const glm::vec3 from = hero.Position();
    // As a bullet's contact does: from inside a physics step.
    CallInFixedStep(hero, [&] { hero.KnockDown({-3.0f, 0.0f, 4.0f}); });  // only the direction counts
    Frames(1);
    EXPECT_EQ(hero.CurrentState(), States::Glide);
    EXPECT_TRUE(Anim(hero).GetCurrentStateInfo().IsName("Hit") ||
                Anim(hero).GetNextStateInfo().IsName("Hit"));
    // The first move is in the entry's own frame; 50 moves of 0.02 s at twice the run speed, then GotUp.
    Frames(49);
    EXPECT_EQ(hero.CurrentState(), States::Glide);
    // With the first frame and the 49 after it, all 50 moves are done and the hero is still in
    // Glide. It is this 51st frame that fires GotUp.
    Frames(1);
    EXPECT_EQ(hero.CurrentState(), States::Run);
    const glm::vec3 slid = Flat(hero.Position() - from);
    EXPECT_NEAR(slid.x, -0.6f * 10.0f, 0.05f);
    EXPECT_NEAR(slid.z, 0.8f * 10.0f, 0.05f);
    // Depending on how far the animator has got, the trigger is still waiting, or it has been
    // consumed and GetUp is the next or current state.
    EXPECT_TRUE(Anim(hero).IsTriggerSet("GetUp") || Anim(hero).GetCurrentStateInfo().IsName("GetUp") ||
                Anim(hero).GetNextStateInfo().IsName("GetUp"));
}

// Leap and slide are separate routines that add their moves together. Entering Glide does not
// cancel the leap's push, and the leap's end must not pull the hero out of Glide.
TEST_F(PlayerTest, AKnockDownMidLeapSlidesWhileTheLeapStillPushesAndEndsByGotUp) {
    WriteSettings(R"({"MoveSpeed": 5, "JumpSpeed": 20, "JumpTime": 0.5})");
    Player& hero = SpawnHero();
    const glm::vec3 from = hero.Position();
    Flick({1.0f, 0.0f});  // leap along +x
    Frames(5);            // 5 leap moves
    hero.KnockDown({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(hero.CurrentState(), States::Glide);
    // That makes 35 frames since the swipe, while the leap needs 25. The slide, begun after frame
    // 5, is still running.
    Frames(30);  // the leap's JumpFinished has come and gone
    EXPECT_EQ(hero.CurrentState(), States::Glide);
    Frames(20);
    EXPECT_EQ(hero.CurrentState(), States::Run);
    const glm::vec3 moved = Flat(hero.Position() - from);
    // The leap gives 24 x 0.4 = 9.6 along x and the slide 50 x 0.2 = 10 along z. A leap cut off by
    // the knock-down would leave only about 2 along x.
    EXPECT_NEAR(moved.x, 24 * 0.4f, 0.05f) << "the whole leap";
    EXPECT_NEAR(moved.z, 50 * 0.2f, 0.05f) << "the whole slide";
}

// Follows one use of a weapon from request to finish: the object is switched on, the animation
// trigger set, the shot delayed, and everything undone when the weapon reports its bullets out.
TEST_F(PlayerTest, HeavyWeaponFacesTheBossThenFiresAndNothingKnocksItDown) {
    Player& hero = SpawnHero();
    eng::GameObject* weaponObject = scene->CreateObject("Rocket Gun", &hero.transform());
    auto* weapon = weaponObject->AddComponent<TestWeapon>();
    weapon->Type = Player::RwKillerType::RocketGun;
    weapon->AnimTrigger = "Attack";
    weapon->AnimEndTrigger = "GetUp";
    // Starts switched off so that the later check proves that activation by the hero switches it
    // on.
    weaponObject->SetActive(false);
    hero.RwKillers.clear();  // the shipped hero's own weapons make way for the stand-in
    hero.RwKillers.emplace_back(weapon);

    // A request for a type that is not in RwKillers is ignored and leaves the hero in Run.
    hero.ActivateRwKiller(Player::RwKillerType::MiniGun);  // not mounted
    EXPECT_EQ(hero.CurrentState(), States::Run);

    hero.ActivateRwKiller(Player::RwKillerType::RocketGun);
    EXPECT_EQ(hero.CurrentState(), States::Rocket);
    EXPECT_TRUE(weaponObject->ActiveSelf());
    EXPECT_TRUE(Anim(hero).IsTriggerSet("Attack"));
    // Both calls change the state when the hero is in Run. Here neither may do so, nor be kept for
    // later: once the weapon is done the hero is back in Run, not Glide or Dead.
    hero.KnockDown({1.0f, 0.0f, 0.0f});
    hero.KillMe({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(hero.CurrentState(), States::Rocket);
    eng::GameObject* otherObject = scene->CreateObject("Minigun", &hero.transform());
    auto* other = otherObject->AddComponent<TestWeapon>();
    other->Type = Player::RwKillerType::MiniGun;
    otherObject->SetActive(false);
    hero.RwKillers.emplace_back(other);
    hero.ActivateRwKiller(Player::RwKillerType::MiniGun);  // mid-use: the weapon in hand stays
    EXPECT_EQ(hero.currentRwKiller(), weapon);
    // 34 frames are 680 ms, just short of the wait. The next one reaches 700 ms, so the shot falls
    // on frame 35.
    Frames(34);
    EXPECT_EQ(weapon->fired, 0) << "700 ms pass first";
    Frames(1);
    EXPECT_EQ(weapon->fired, 1);
    // Calling an empty std::function throws, so this stops the test first if no callback was
    // handed over.
    ASSERT_TRUE(weapon->allOut);
    weapon->allOut();
    // Checked without a frame in between: the callback itself ends the state and puts the weapon
    // away.
    EXPECT_EQ(hero.CurrentState(), States::Run);
    EXPECT_FALSE(weaponObject->ActiveSelf());
    // The refused MiniGun request was not queued behind the first weapon either.
    EXPECT_EQ(other->fired, 0);
    EXPECT_TRUE(Anim(hero).IsTriggerSet("GetUp"));
}

TEST_F(PlayerTest, DeathLaysARagdollPosedLikeTheHeroAndResurrectionStandsWhereItLies) {
    Player& hero = SpawnHero({2.0f, 0.0f, 1.0f});
    hero.transform().SetRotation(eng::Math::EulerToQuat({0.0f, 30.0f, 0.0f}));
    HoldStick({0.0f, 50.0f});
    Frames(12);  // running: the run clip has moved arms and legs
    ReleaseStick();
    // Sets the maximum to 3 and fills the hit points. They are then lowered to 1 so that the
    // return to 3 after resurrection can be told from hit points that were simply never touched.
    hero.SetMaxHp(3);
    brawl::PlayerTestAccess::SetHitPoints(hero, 1);  // as if hurt

    hero.KillMe({0.0f, 0.0f, 12.0f});
    EXPECT_EQ(hero.CurrentState(), States::Dead);
    brawl::RagdollController* doll = hero.Ragdoll();
    ASSERT_NE(doll, nullptr);
    ASSERT_TRUE(doll->Bone);
    EXPECT_EQ(VisibleRenderers(hero.gameObject()), 0) << "the hero's body is hidden";
    // The pose is compared straight after KillMe, before any frame lets physics move the ragdoll.
    // Bones are matched by name, so renaming one in either template breaks the lookup.
    int matched = 0;
    for (const char* name : {"Model", "Body", "Head", "Arm L", "Hand L", "Arm R", "Hand R", "Leg L", "Leg R",
                             "Foot L", "Foot R"}) {
        eng::Transform* mine = FindNamed(*hero.BonesRoot, name);
        eng::Transform* theirs = FindNamed(*doll->Bone, name);
        ASSERT_NE(mine, nullptr) << name;
        ASSERT_NE(theirs, nullptr) << name;
        EXPECT_LT(glm::distance(mine->Position(), theirs->Position()), 1e-4f) << name;
        // The absolute value is needed because a quaternion and its negative are the same rotation
        // and would otherwise give a dot product near -1.
        EXPECT_GT(std::abs(glm::dot(mine->Rotation(), theirs->Rotation())), 0.99999f) << name;
        ++matched;
    }
    EXPECT_EQ(matched, 11);
    // Kinematic bodies are not moved by forces, so the ragdoll could neither fall nor react to the
    // impulse.
    for (const auto& body : doll->Rigidbodies()) EXPECT_FALSE(body->IsKinematic());

    const glm::vec3 fellFrom = doll->Bone->Position();
    Frames(60);
    ASSERT_TRUE(hero.Ragdoll());
    // Noted before Resurrect, because the ragdoll and its bones are gone after that call while
    // this position is still needed.
    const glm::vec3 liesAt = doll->Bone->Position();
    EXPECT_GT(liesAt.z - fellFrom.z, 0.5f) << "pushed along the kill impulse";
    EXPECT_GT(liesAt.y, -0.5f) << "lies on the ground";
    EXPECT_EQ(hero.CurrentState(), States::Dead);

    const eng::GameObject* dollObject = &doll->gameObject();
    // A raw pointer cannot tell that its object was destroyed. The Ref can, and turns false, which
    // is what the check after Resurrect relies on.
    eng::Ref<eng::GameObject> dollRef(const_cast<eng::GameObject*>(dollObject));
    hero.Resurrect();
    EXPECT_EQ(hero.CurrentState(), States::Run);
    EXPECT_FALSE(dollRef) << "the ragdoll is gone";
    // The hero is placed in the Resurrect call itself. The comparison after 30 more frames shows
    // that nothing, such as a leftover movement, carries it off again.
    EXPECT_LT(glm::distance(hero.Position(), liesAt), 1e-4f);
    EXPECT_EQ(hero.HitPoints(), 3);
    EXPECT_EQ(hero.CurrentMaxHp(), 3);
    EXPECT_GT(VisibleRenderers(hero.gameObject()), 10);
    Frames(30);
    EXPECT_EQ(hero.CurrentState(), States::Run);
    EXPECT_LT(glm::distance(Flat(hero.Position()), Flat(liesAt)), 0.05f) << "stands where the ragdoll lay";

    hero.Resurrect();  // alive: nothing to bring back
    EXPECT_EQ(hero.CurrentState(), States::Run);
}

// A catalogue of one hat and one set, both worn by the save.
void WearCapAndKnight(const test_support::AssetFolder& assets) {
    assets.Write("settings/SkinsData.json", R"({"Skins": [
        {"Slot": "Head", "Model": "templates/skins/HatCap"},
        {"Slot": "Set", "Model": "templates/skins/SetKnight"}], "UnlockPrice": [100]})");
    // Drops a catalogue that may be loaded already, so that the next read takes the file just
    // written. The whole helper has to run before the hero is spawned, because the hero puts on
    // the saved items as it starts. The saved names match the last part of each Model path.
    brawl::SkinsData::Unload();
    brawl::PlayerData::Instance().SetCurrentHat("HatCap");
    brawl::PlayerData::Instance().SetCurrentSkin("SetKnight");
}

int LiveChildren(const eng::Transform& slot) {
    int n = 0;
    // Skips children already destroyed but still attached to the slot, so an old hat awaiting
    // removal does not make two.
    for (const eng::Transform* child : slot.Children()) n += child->gameObject().IsAlive() ? 1 : 0;
    return n;
}

TEST_F(PlayerTest, TheWornHatAndSetGoWithTheRagdollAndComeBack) {
    WearCapAndKnight(assets);
    Player& player = SpawnHero();
    brawl::SkinController* skins = player.skinController.Get();
    ASSERT_NE(skins, nullptr);
    eng::Transform* hatSlot = skins->HatSlot.Get();
    ASSERT_NE(hatSlot, nullptr);
    EXPECT_EQ(LiveChildren(*hatSlot), 1) << "the saved hat is worn";
    brawl::SkinSetController* set = skins->WornSet();
    ASSERT_NE(set, nullptr) << "the saved set is worn";
    eng::Transform& body = *FindNamed(player.transform(), "Model");
    // The hat slot sits inside Model, so equal counts mean that every visible renderer under the
    // body belongs to the hat.
    EXPECT_EQ(VisibleRenderers(body.gameObject()), VisibleRenderers(hatSlot->gameObject()))
        << "the body is hidden under the set, the hat is not";
    eng::Transform* setHead = FindNamed(set->transform(), "Head");
    ASSERT_NE(setHead, nullptr);
    // Lets the animation move the bones first. A set that merely copied the pose once would then
    // be left behind.
    Frames(10);
    EXPECT_LT(glm::distance(setHead->Position(), FindNamed(body, "Head")->Position()), 1e-4f)
        << "the set follows the hero's bones";

    player.KillMe({0.0f, 0.0f, 0.0f});
    brawl::RagdollController* doll = player.Ragdoll();
    ASSERT_NE(doll, nullptr);
    // PlayerHips names the skeleton the set follows. Switching it to the ragdoll's bone keeps the
    // same set object in use, which is why setHead can still be compared after the fall.
    EXPECT_EQ(set->PlayerHips.Get(), doll->Bone.Get()) << "the set moves onto the ragdoll";
    EXPECT_FALSE(hatSlot->gameObject().ActiveSelf());
    eng::Transform* copy = FindNamed(*doll->Bone, "HatSlot");
    ASSERT_NE(copy, nullptr) << "the hat lies with the ragdoll";
    EXPECT_EQ(copy->Parent()->gameObject().Name(), "Head");
    EXPECT_EQ(VisibleRenderers(doll->gameObject()), VisibleRenderers(copy->gameObject()))
        << "under the set only the hat shows of the ragdoll";
    Frames(20);
    EXPECT_LT(glm::distance(setHead->Position(), FindNamed(*doll->Bone, "Head")->Position()), 1e-4f)
        << "and follows its head as it falls";

    player.Resurrect();
    Frames(2);
    EXPECT_TRUE(hatSlot->gameObject().ActiveSelf());
    EXPECT_EQ(LiveChildren(*hatSlot), 1) << "one hat, put on again";
    EXPECT_EQ(LiveChildren(*skins->SkinSlot), 1) << "one set, put on again";
    // WornSet is asked for anew, since resurrection puts the set on again and the earlier pointer
    // need not refer to the one now worn.
    ASSERT_NE(skins->WornSet(), nullptr);
    EXPECT_EQ(skins->WornSet()->PlayerHips.Get(), &body) << "back on the hero's bones";
    EXPECT_EQ(VisibleRenderers(body.gameObject()), VisibleRenderers(hatSlot->gameObject()))
        << "the body stays hidden under the set";
}

// Each round starts a different timed action, destroys the hero in the middle of it and runs on
// long enough for any leftover to show.
TEST_F(PlayerTest, EveryRoutineAndWaitEndsWithTheHero) {
    for (int road = 0; road < 4; ++road) {
        Player& hero = SpawnHero();
        // Created on its own and not under the hero, so that it outlives the hero and its fired
        // count can still be read.
        eng::GameObject* weaponObject = scene->CreateObject("Airstrike");
        auto* weapon = weaponObject->AddComponent<TestWeapon>();
        weapon->Type = Player::RwKillerType::Airstrike;
        hero.RwKillers.emplace_back(weapon);
        switch (road) {
            case 0:
                Flick({1.0f, 0.0f});
                break;  // leap
            case 1:
                hero.KnockDown({1.0f, 0.0f, 0.0f});
                break;  // slide
            case 2:
                hero.ActivateRwKiller(Player::RwKillerType::Airstrike);
                break;  // 700 ms wait
            case 3:
                hero.KillMe({0.0f, 0.0f, 0.0f});
                break;  // dead, ragdoll lying
        }
        Frames(3);
        eng::Destroy(&hero.gameObject());
        // 60 frames are 1.2 s, longer than the 0.7 s wait for the weapon and the one-second slide.
        // A routine that survived the hero would have acted by now.
        Frames(60);
        Flick({0.0f, 1.0f});  // the input system no longer calls the destroyed hero
        Frames(3);
        EXPECT_FALSE(heroRef) << road;
        EXPECT_EQ(weapon->fired, 0) << road;
        eng::Destroy(weaponObject);
        // The ragdoll is an object of its own and stays behind when the hero is destroyed. It is
        // removed here so that the next round starts with an empty scene.
        for (auto* doll : eng::FindObjectsOfType<brawl::RagdollController>())
            eng::Destroy(&doll->gameObject());
        Frames(1);
    }
}

// ---- Damage, shields and favor mode -------------------------------------------------------------------

// Gets a fresh hero into a state for the damage table.
enum class Pose { Run, Jump, Glide, Rocket, Dead };

// One point of damage is dealt in every pose. Run, Jump and Glide go from 3 to 2, while Rocket and
// Dead keep all 3.
TEST_F(PlayerTest, OnlyAHeroThatIsUpAndAboutIsHurt) {
    struct Case {
        Pose pose;
        States state;
        int hpAfter;
    };
    const Case cases[] = {{Pose::Run, States::Run, 2},
                          {Pose::Jump, States::Jump, 2},
                          {Pose::Glide, States::Glide, 2},
                          {Pose::Rocket, States::Rocket, 3},
                          {Pose::Dead, States::Dead, 3}};
    for (const Case& c : cases) {
        // HpLoseCount is shared by all rounds, so without a reset the losses of earlier poses
        // would add up and break the comparison with 3 - hpAfter.
        brawl::LevelStats::Reset();
        Player& hero = SpawnHero();
        hero.SetMaxHp(3);
        switch (c.pose) {
            case Pose::Run:
                break;
            case Pose::Jump:
                Flick({1.0f, 0.0f});
                Frames(1);
                break;
            case Pose::Glide:
                hero.KnockDown({1.0f, 0.0f, 0.0f});
                break;
            // The braces are required: a later case label may not jump past the initialisation of
            // weapon. The component sits on the hero's own object and goes away with it.
            case Pose::Rocket: {
                auto* weapon = hero.gameObject().AddComponent<TestWeapon>();
                weapon->Type = Player::RwKillerType::MiniGun;
                hero.RwKillers.emplace_back(weapon);
                hero.ActivateRwKiller(Player::RwKillerType::MiniGun);
                break;
            }
            case Pose::Dead:
                // KillMe changes the state without taking hit points, which is why the table
                // expects 3 for a dead hero.
                hero.KillMe({0.0f, 0.0f, 0.0f});
                break;
        }
        ASSERT_EQ(hero.CurrentState(), c.state);
        eng::GameObject* bullet = scene->CreateObject("Bullet");
        bullet->transform().SetPosition(hero.Position() + glm::vec3(0.0f, 1.0f, 3.0f));
        hero.Hit(1, &bullet->transform());
        EXPECT_EQ(hero.HitPoints(), c.hpAfter) << eng::EnumName(c.state);
        EXPECT_EQ(brawl::LevelStats::HpLoseCount, 3 - c.hpAfter) << eng::EnumName(c.state);
        eng::Destroy(bullet);
        eng::Destroy(&hero.gameObject());
        for (auto* doll : eng::FindObjectsOfType<brawl::RagdollController>())
            eng::Destroy(&doll->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerTest, HitPointsStopAtZeroAndTheLethalHitThrowsTheBodyAwayFromTheBullet) {
    Player& hero = SpawnHero();
    hero.SetMaxHp(0);
    EXPECT_EQ(hero.HitPoints(), 1) << "a life has at least one hit point";
    hero.SetMaxHp(2);
    eng::GameObject* bullet = scene->CreateObject("Bullet");
    bullet->transform().SetPosition(hero.Position() + glm::vec3(0.0f, 0.0f, 4.0f));
    // Damage of 5 against 2 hit points stops at 0 instead of going to -3.
    hero.Hit(5, &bullet->transform());
    EXPECT_EQ(hero.HitPoints(), 0);
    EXPECT_EQ(hero.CurrentState(), States::Dead);
    // The bullet is 4 units away along +z, so the force points along -z. Its strength is 10
    // regardless of that distance.
    EXPECT_NEAR(hero.KillForce().z, -10.0f, 1e-4f) << "away from the bullet, strength 10";
    EXPECT_NE(hero.Ragdoll(), nullptr);
    hero.Hit(1, &bullet->transform());
    EXPECT_EQ(hero.HitPoints(), 0);
}

TEST_F(PlayerTest, AShieldLastsItsTimeAndASecondOneExtendsTheSameShield) {
    Player& hero = SpawnHero();
    // Looks for both names among the hero's direct children. Each comparison adds 0 or 1, so the
    // result is the number of shield objects.
    auto shields = [&] {
        int n = 0;
        for (eng::Transform* child : hero.transform().Children())
            n += child->gameObject().Name() == "Shield" || child->gameObject().Name() == "ShieldBubble";
        return n;
    };
    hero.SetInvulnerability(true, 1.0f);
    EXPECT_TRUE(hero.IsImmune());
    Frames(25);
    hero.SetInvulnerability(true, 1.0f);  // half-way through the first
    EXPECT_EQ(shields(), 1) << "one shield at a time";
    // The first shield would end at 1.0 s and the extended one ends at 1.5 s. This check falls at
    // 1.2 s, between the two, and the next one at 1.6 s, after both.
    Frames(35);  // past the end of the first period
    EXPECT_TRUE(hero.IsImmune()) << "the later end holds";
    Frames(20);
    EXPECT_FALSE(hero.IsImmune());
    EXPECT_EQ(shields(), 0);

    // A length that is no whole number of milliseconds ends too (its timer waits whole milliseconds).
    hero.SetInvulnerability(true, 0.3405f);
    // 500 ms, comfortably past the 340.5 ms asked for, whichever way the half millisecond is
    // rounded.
    Frames(25);
    EXPECT_FALSE(hero.IsImmune());
}

TEST_F(PlayerTest, AReviveShieldAndFavorModeNeverCutEachOtherShort) {
    {
        Player& hero = SpawnHero();
        hero.ActivateFavor(1.0f);
        Frames(25);
        hero.SetInvulnerability(true, 2.0f);  // revived half-way through favor mode
        // Favor mode runs to 1.0 s and the shield to 0.5 + 2.0 = 2.5 s. This brings the clock to
        // 1.1 s, where only the shield remains, and the next 75 frames bring it to 2.6 s, where
        // both are over.
        Frames(30);
        EXPECT_FALSE(hero.IsFavorMode());
        EXPECT_TRUE(hero.IsImmune()) << "favor mode's end leaves the revive shield up";
        Frames(75);
        EXPECT_FALSE(hero.IsImmune());
        // Leaving the block does not remove the hero from the scene, so it is destroyed by hand
        // before the second one is spawned.
        eng::Destroy(&hero.gameObject());
        Frames(1);
    }
    {
        Player& hero = SpawnHero();
        hero.SetInvulnerability(true, 1.0f);
        Frames(25);
        hero.ActivateFavor(2.0f);
        // The mirror image: the shield's timer runs out at 1.0 s while favor mode lasts to 2.5 s.
        // At 1.1 s immunity has to come from favor mode alone.
        Frames(30);
        EXPECT_TRUE(hero.IsFavorMode());
        EXPECT_TRUE(hero.IsImmune()) << "the revive shield's timer leaves favor mode's shield up";
        Frames(75);
        EXPECT_FALSE(hero.IsFavorMode());
        EXPECT_FALSE(hero.IsImmune());
    }
}

// The tangents of 1 make both curves straight lines, so half progress gives exactly half of each
// bonus.
TEST_F(PlayerTest, FavorModeSpeedsTheHeroUpAndLightsItsTrails) {
    WriteSettings(R"({"MoveSpeed": 5, "JumpTime": 0.5, "Favor": {"AttacksToActivate": 4, "Duration": 2,
        "MoveSpeedMultiplier": 0.5, "AttackSpeedMultiplier": 1,
        "MoveSpeedCurveUntilActivate": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                        {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}],
        "AttackSpeedCurveUntilActivate": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                          {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}})");
    Player& hero = SpawnHero();
    ASSERT_EQ(hero.favorVfxData.size(), 2u);
    eng::ParticleSystem* trail = hero.favorVfxData[0].particle.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->RateOverDistanceMultiplier(), 0.0f) << "no progress, no trail";
    brawl::PlayerTestAccess::SetCombo(hero, 2);
    hero.RecalculateFavorBonuses();
    // A combo of 2 out of 4 attacks is progress 0.5. Move speed becomes 5 x (1 + 0.5 x 0.5) = 6.25
    // and attack speed 1 + 1 x 0.5 = 1.5.
    EXPECT_NEAR(hero.GetFavorProgress(), 0.5f, 1e-6f);
    EXPECT_NEAR(trail->RateOverDistanceMultiplier(), 0.5f * hero.favorVfxData[0].DefaultDistance, 1e-4f);
    EXPECT_NEAR(hero.GetMoveSpeed(), 5.0f * 1.25f, 1e-4f);
    EXPECT_NEAR(Anim(hero).GetFloat("AttackSpeed"), 1.5f, 1e-4f);
    // With the combo back at 0, the full bonuses checked next can only come from the active mode
    // and not from progress.
    brawl::PlayerTestAccess::SetCombo(hero, 0);
    hero.ActivateFavor(2.0f);
    EXPECT_FLOAT_EQ(hero.GetMoveSpeed(), 7.5f);
    // The run animation is scaled by the same factor as the movement, 7.5 / 5 = 1.5.
    EXPECT_FLOAT_EQ(Anim(hero).GetFloat("RunSpeed"), 1.5f);
    EXPECT_FLOAT_EQ(trail->RateOverDistanceMultiplier(), hero.favorVfxData[0].DefaultDistance);
    ASSERT_NE(hero.FavorVfx.Get(), nullptr);
    EXPECT_TRUE(hero.FavorVfx->ActiveSelf());
    EXPECT_FLOAT_EQ(hero.FavorVfx->transform().LocalScale().x, 0.5f);
    // The mode lasts 2 s, which is 100 frames, and one more takes the hero past its end.
    Frames(101);
    EXPECT_FALSE(hero.IsFavorMode());
    EXPECT_FALSE(hero.FavorVfx->ActiveSelf());
    EXPECT_FLOAT_EQ(hero.GetMoveSpeed(), 5.0f);
}

}  // namespace
}  // namespace player_test

namespace player_level_test {
namespace {

using brawl::GameRoot;
using States = GameRoot::States;
using brawl::Player;

// A real level of the gameplay flow whose player template carries the real hero.
class PlayerInLevelTest : public gameplay_test::GameplayTest {
protected:
    // The player types are registered and the template is written before any test starts a level,
    // because the level builder needs both to create the hero. The template holds just the Player
    // component, with no model or bones.
    void SetUp() override {
        GameplayTest::SetUp();
        brawl::RegisterPlayerTypes();
        Write("templates/Hero.json",
              R"({"name": "Hero", "tag": "Player", "components": [{"type": "Player"}]})");
        engine.AddSystem(input);
        input.MutableState().SetScreenSize({800.0f, 600.0f});
    }
    void TearDown() override {
        // Taken out of the engine before the base class tears down, in the reverse of the order in
        // SetUp.
        engine.RemoveSystem(input);
        GameplayTest::TearDown();
    }
    // Queues press and release together, with time stamps 0.1 s apart, so a single frame is enough
    // to recognise the swipe. The y component is subtracted because screen y grows downwards here:
    // (0, 50) goes from (400, 300) to (400, 250).
    void Flick(glm::vec2 towards) {
        using eng::testinput::Pointer;
        const double now = eng::Time::UnscaledTime();
        input.Queue(Pointer(eng::InputEvent::Type::PointerDown, 3, 400.0f, 300.0f, now));
        input.Queue(
            Pointer(eng::InputEvent::Type::PointerUp, 3, 400.0f + towards.x, 300.0f - towards.y, now + 0.1));
    }
    // A cast to a reference throws std::bad_cast when the level's player is of another class, so a
    // test cannot carry on with the wrong hero.
    Player& RealHero() { return dynamic_cast<Player&>(*GameRoot::Instance().Player()); }

    // Bound while the fixture is being constructed, before SetUp runs, so the runtime must already
    // have its input system by then.
    eng::InputSystem& input = *runtime.input();
};

TEST_F(PlayerInLevelTest, TheLevelBuilderSpawnsTheRealHeroAlive) {
    GameRoot& root = StartMain(Data(1, false));
    ASSERT_NE(dynamic_cast<Player*>(root.Player()), nullptr);
    Player& hero = RealHero();
    EXPECT_EQ(hero.CurrentState(), Player::States::Run);
    EXPECT_EQ(hero.HitPoints(), 5);
    EXPECT_EQ(hero.CurrentMaxHp(), 5);
    EXPECT_LT(glm::distance(hero.Position(), glm::vec3(1, 0, -3)), 1e-4f);
    EXPECT_TRUE(hero.Enabled()) << "steering is on once consent is settled";
}

// The tutorial listens for the swipe as such and not for the hero's Swipe event, which is raised
// only with a leap. Otherwise a player lying on the ground would be stuck in the tutorial.
TEST_F(PlayerInLevelTest, ASwipeCompletesTheTutorialEvenWhenItLeapsNowhere) {
    GameRoot& root = StartMain(Data(1, false));
    Player& hero = RealHero();
    int swipes = 0;
    hero.Swipe.AddListener([&] { ++swipes; });
    Start().RunGame();
    TheBoss().Attack.Raise();
    // The tutorial may take some frames to start after the boss's attack. The loop stops as soon
    // as it does, and after 30 frames the assertion reports that it did not.
    for (int i = 0; i < 30 && root.CurrentState() != States::Tutorial; ++i) Frames(1);
    ASSERT_EQ(root.CurrentState(), States::Tutorial);
    hero.KnockDown({1.0f, 0.0f, 0.0f});  // on the ground: a swipe cannot leap now
    ASSERT_EQ(hero.CurrentState(), Player::States::Glide);
    Flick({120.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(root.CurrentState(), States::Game);
    EXPECT_EQ(swipes, 0) << "no leap, so no Swipe";
    EXPECT_EQ(hero.CurrentState(), Player::States::Glide);
}

class LevelWeapon : public brawl::IRwKiller {
public:
    int fired = 0;
    // Drops the callback, so this weapon cannot end the Rocket state. A test that wants it over
    // has to fire the trigger itself.
    void Fire(std::function<void()>) override { ++fired; }
};

TEST_F(PlayerInLevelTest, TheHeavyWeaponTellsTheBossToWaitAndAimsBesideIt) {
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    Player& hero = RealHero();
    auto* weapon = hero.gameObject().AddComponent<LevelWeapon>();
    weapon->Type = Player::RwKillerType::Airstrike;
    hero.RwKillers.emplace_back(weapon);
    // Forgets the triggers sent while the level started, so that the comparison sees only what the
    // activation sends.
    TheBoss().fired.clear();
    hero.ActivateRwKiller(Player::RwKillerType::Airstrike);
    EXPECT_EQ(TheBoss().fired,
              std::vector<brawl::IBoss::BossTrigger>{brawl::IBoss::BossTrigger::TimeToDieRequest});
    Frames(10);
    // The boss stands at (4, 1.5, 6); the aim is that point at the hero's height turned 45 degrees
    // about the arena's centre.
    const glm::vec3 boss = root.Boss()->transform().Position();
    // Turning (4, 0, 6) by 45 degrees gives about (7.07, 0, 1.41). Seen from the hero at (1, 0,
    // -3) that is the direction (0.81, 0, 0.59).
    const glm::vec3 aim =
        eng::Math::EulerToQuat({0.0f, 45.0f, 0.0f}) * glm::vec3(boss.x, hero.Position().y, boss.z);
    EXPECT_GT(glm::dot(hero.transform().Forward(), glm::normalize(aim - hero.Position())), 0.9999f);
    // Together with the 10 frames before, this makes 800 ms, past the 700 ms wait, so the weapon
    // has fired once.
    Frames(30);
    EXPECT_EQ(weapon->fired, 1);
}

TEST_F(PlayerInLevelTest, TheFlowHearsOfADeathOnlyWhenTheHeroLiesDead) {
    GameRoot& root = StartMain(Data(1, false));
    Start().RunGame();
    Player& hero = RealHero();
    ASSERT_EQ(root.CurrentState(), States::Game);
    auto* weapon = hero.gameObject().AddComponent<LevelWeapon>();
    weapon->Type = Player::RwKillerType::RocketGun;
    hero.RwKillers.emplace_back(weapon);
    // With a single hit point any hit that counts is lethal, so the same Hit call can be compared
    // inside and outside the Rocket state.
    hero.SetMaxHp(1);
    hero.ActivateRwKiller(Player::RwKillerType::RocketGun);
    ASSERT_EQ(hero.CurrentState(), Player::States::Rocket);
    hero.Hit(1, &root.Boss()->transform());
    EXPECT_EQ(hero.HitPoints(), 1) << "behind the heavy weapon the hero is not hurt";
    EXPECT_EQ(root.CurrentState(), States::Game) << "and the flow hears of no death";

    // Ends the weapon's use in place of the callback that LevelWeapon discards, and puts the hero
    // back into Run, where it can be hurt.
    hero.Fire(Player::PlayerTriggers::RocketFinished);
    ASSERT_EQ(hero.CurrentState(), Player::States::Run);
    hero.Hit(1, &root.Boss()->transform());
    EXPECT_EQ(hero.CurrentState(), Player::States::Dead);
    EXPECT_NE(root.CurrentState(), States::Game) << "the lethal hit leaves the fight for the revive offer";
}

}  // namespace
}  // namespace player_level_test
