// The animator on a live figure driven by the engine's frame function: parameters and triggers,
// transitions, Play, state time, speeds, freezing, blending, blend-shape tracks and bad names.

#include <functional>

#include "platform/anim/AnimTestSupport.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Template.h"
#include "platform/engine/Runtime.h"

namespace {

using animtest::AnimFixture;

// Builds a small figure from controller JSON, runs it for a set number of frames and compares
// state info, node transforms and shape weights with values worked out by hand. A frame is 0.02 s,
// so 24 frames put a one-second clip at 0.48. A frame moves state time on before it takes
// transitions, so a state entered by a transition still stands at its start when that frame ends,
// while a state entered by Play moves on in the next frame. Triggers stay set until a transition
// uses them or they are reset, and several tests rest on that.
class AnimatorTest : public AnimFixture {};

// Follows one trigger through its life: set, consumed, set again with nothing to use it, then
// reset. Swing lasts 50 frames, so the 10 frames with the waiting trigger end well before the exit
// time of 1.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndATransitionUsesUpItsTrigger) {
    eng::Animator* a = MakeHero(R"({
      "parameters": [{"name": "Run", "type": "Bool", "default": true}, {"name": "Rand", "type": "Int", "default": 3},
                     {"name": "Power", "type": "Float", "default": 0.5}, {"name": "Attack", "type": "Trigger"}],
      "layers": [{"states": [{"name": "Idle", "clip": "animations/PoseA"}, {"name": "Attack", "clip": "animations/Swing"}],
                  "transitions": [{"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack"}], "duration": 0},
                                  {"from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0}]}]})");
    EXPECT_TRUE(a->GetBool("Run"));
    EXPECT_EQ(a->GetInteger("Rand"), 3);
    EXPECT_FLOAT_EQ(a->GetFloat("Power"), 0.5f);
    EXPECT_FALSE(a->IsTriggerSet("Attack"));
    a->SetBool("Run", false);
    a->SetInteger("Rand", -7);
    a->SetFloat("Power", 2.25f);
    EXPECT_FALSE(a->GetBool("Run"));
    EXPECT_EQ(a->GetInteger("Rand"), -7);
    EXPECT_FLOAT_EQ(a->GetFloat("Power"), 2.25f);

    Frames(3);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle")) << "the first state is the default";
    a->SetTrigger("Attack");
    EXPECT_TRUE(a->IsTriggerSet("Attack"));
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Attack"));
    EXPECT_FALSE(a->IsTriggerSet("Attack")) << "the transition consumed the trigger";

    // No transition out of Attack uses the trigger: it waits, set, until reset.
    a->SetTrigger("Attack");
    Frames(10);
    EXPECT_TRUE(a->IsTriggerSet("Attack"));
    // Must come before Attack ends: back in Idle, a trigger still set would meet the first
    // transition's condition and start Attack again.
    a->ResetTrigger("Attack");
    EXPECT_FALSE(a->IsTriggerSet("Attack"));
    // With the 10 frames before, these come to 1.2 s, past the end of the one-second clip.
    Frames(50);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle")) << "back after the exit time, and not re-attacking";
    Frames(5);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
}

// Each row gets a fresh figure, changes at most one parameter and runs one frame, so the state
// reached depends on that parameter alone. The transitions have no exit time and duration 0, so
// one frame is enough for a met condition to switch the state.
TEST_F(AnimatorTest, ConditionsCompareEachParameterType) {
    // Idle is listed second but named as defaultState, so starting there shows that the name wins
    // over list order. Flag starts true because its condition wants false and would otherwise be
    // met in the other rows too.
    const std::string controller = R"({
      "parameters": [{"name": "Run", "type": "Bool"}, {"name": "Rand", "type": "Int"},
                     {"name": "Power", "type": "Float"}, {"name": "Flag", "type": "Bool", "default": true}],
      "layers": [{"defaultState": "Idle",
        "states": [{"name": "Running"}, {"name": "Idle"}, {"name": "High"}, {"name": "Low"}, {"name": "Three"},
                   {"name": "NoFlag"}, {"name": "Big"}],
        "transitions": [
          {"from": "Idle", "to": "Running", "conditions": [{"parameter": "Run"}], "duration": 0},
          {"from": "Idle", "to": "High", "conditions": [{"parameter": "Rand", "mode": "Greater", "value": 5}], "duration": 0},
          {"from": "Idle", "to": "Low", "conditions": [{"parameter": "Power", "mode": "Less", "value": -1}], "duration": 0},
          {"from": "Idle", "to": "Three", "conditions": [{"parameter": "Rand", "mode": "Equals", "value": 3}], "duration": 0},
          {"from": "Idle", "to": "NoFlag", "conditions": [{"parameter": "Flag", "mode": "Equals", "value": false}], "duration": 0},
          {"from": "Idle", "to": "Big", "conditions": [{"parameter": "Power", "mode": "NotEquals", "value": 0},
                                                       {"parameter": "Power", "mode": "Greater", "value": 10}], "duration": 0}]}]})";
    struct Case {
        const char* what;
        std::function<void(eng::Animator&)> set;
        const char* expected;
    };
    // Some rows sit on both sides of a bound: Rand 6 is greater than 5, Rand 5 is not. Power 5
    // meets NotEquals 0 but not Greater 10, so Idle stays; 11 meets both and leads to Big.
    const Case cases[] = {
        {"nothing set", [](eng::Animator&) {}, "Idle"},
        {"bool equals true", [](eng::Animator& a) { a.SetBool("Run", true); }, "Running"},
        {"int greater", [](eng::Animator& a) { a.SetInteger("Rand", 6); }, "High"},
        {"int not greater", [](eng::Animator& a) { a.SetInteger("Rand", 5); }, "Idle"},
        {"float less", [](eng::Animator& a) { a.SetFloat("Power", -2.0f); }, "Low"},
        {"int equals", [](eng::Animator& a) { a.SetInteger("Rand", 3); }, "Three"},
        {"bool equals false", [](eng::Animator& a) { a.SetBool("Flag", false); }, "NoFlag"},
        {"one of two conditions", [](eng::Animator& a) { a.SetFloat("Power", 5.0f); }, "Idle"},
        {"both conditions", [](eng::Animator& a) { a.SetFloat("Power", 11.0f); }, "Big"},
    };
    for (const Case& c : cases) {
        // hero is null on the first pass, when no figure has been made yet. Later passes remove
        // the old one before making the next.
        if (hero != nullptr) eng::Destroy(hero);
        eng::Animator* a = MakeHero(controller);
        c.set(*a);
        Frames(1);
        EXPECT_EQ(a->GetCurrentStateInfo().name, c.expected) << c.what;
    }
}

TEST_F(AnimatorTest, ExitTimeWaitsForItsPointAndALoopPassesItOncePerLoop) {
    eng::Animator* a = MakeHero(R"({"parameters": [{"name": "Go", "type": "Bool"}],
      "layers": [{"defaultState": "Attack",
        "states": [{"name": "Attack", "clip": "animations/Swing"}, {"name": "Idle", "clip": "animations/PoseA"},
                   {"name": "Loopy", "clip": "animations/Slide"}],
        "transitions": [{"from": "Attack", "to": "Idle", "exitTime": 0.5, "duration": 0},
                        {"from": "Loopy", "to": "Idle", "exitTime": 0.5, "duration": 0,
                         "conditions": [{"parameter": "Go"}]}]}]})");
    // 24 frames give 0.48, just short of the exit at 0.5. Two more give 0.52, and with no
    // condition on the transition, time alone ends Attack.
    Frames(24);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Attack"));
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.48f, 1e-4f);
    Frames(2);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));

    // Idle has no transition out in this controller, so only Play can bring Loopy in.
    a->Play("Loopy");
    Frames(30);  // 0.6: the exit point went by while Go was false
    // Set at 0.6, between the exit points 0.5 and 1.5, so the condition holds for about 45 frames
    // before an exit point comes round.
    a->SetBool("Go", true);
    Frames(10);  // 0.8
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Loopy"))
        << "the exit time is a point of each loop, not a floor";
    Frames(40);  // 1.6: passed 1.5
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
}

// Only HitS allows a transition to itself. A trigger is used up on entry, but the Bool Stun stays
// true, so without the rule against self-entry Stunned would start over in each frame.
TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButDoNotRestartTheirTarget) {
    eng::Animator* a =
        MakeHero(R"({"parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "Stun", "type": "Bool"}],
      "layers": [{"states": [{"name": "Idle", "clip": "animations/PoseA"}, {"name": "Run", "clip": "animations/Slide"},
                             {"name": "HitS", "clip": "animations/PoseB"}, {"name": "Stunned", "clip": "animations/Swing"}],
        "transitions": [
          {"from": "AnyState", "to": "HitS", "conditions": [{"parameter": "Hit"}], "duration": 0, "canTransitionToSelf": true},
          {"from": "AnyState", "to": "Stunned", "conditions": [{"parameter": "Stun"}], "duration": 0}]}]})");
    Frames(5);
    a->SetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("HitS")) << "from the default state";

    a->Play("Run");
    Frames(5);
    a->SetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("HitS")) << "from a played state";

    // The frame that entered HitS left it at time 0, so 25 frames give 0.5, far enough along for
    // the restart below to show.
    Frames(25);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-3f);
    a->SetTrigger("Hit");
    Frames(1);
    // A restart drops the time from 0.5 to about 0; without one it would read 0.52.
    EXPECT_LT(a->GetCurrentStateInfo().normalizedTime, 0.05f)
        << "a transition allowed to its own state restarts it";

    a->SetBool("Stun", true);
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Stunned"));
    // 20 frames after entry give 0.4. Re-entry would hold the time near 0 while the state's name
    // still looked right, so the time is what has to be checked.
    Frames(20);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.4f, 1e-3f)
        << "a held condition does not re-enter the state every frame";
}

// Slide moves Body from x 0 to 10 in one second, so x is ten times the fractional part of the
// state time. The state time itself is not wrapped: 0.25 + 75 × 0.02 = 1.75, seen as x 7.5.
TEST_F(AnimatorTest, PlayJumpsToAStateAndNormalisedTimeKeepsGrowingThroughLoops) {
    eng::Animator* a = MakeHero(R"({"layers": [{"states": [{"name": "Idle", "clip": "animations/PoseA"},
                                                          {"name": "Run", "clip": "animations/Slide"}]}]})");
    Frames(2);
    a->Play("Run", 0, 0.25f);
    // Read before another frame runs: Play takes effect at once, not at the next update.
    const eng::Animator::StateInfo info = a->GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.loop);
    Frames(1);
    EXPECT_NEAR(body->LocalPosition().x, 2.7f, 1e-3f);
    Frames(74);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 1.75f, 1e-3f);
    EXPECT_NEAR(body->LocalPosition().x, 7.5f, 1e-2f)
        << "the second pass plays the clip from its start again";

    a->Play("Idle");
    Frames(1);
    EXPECT_NEAR(body->LocalPosition().x, 0.0f, 1e-5f);
}

// State time moves by frame time × the state's own rate × the animator's speed, where the rate is
// a fixed speed or a parameter. Ten frames are 0.2 s: at rate 2 they add 0.4, at 2 × 0.5 they add
// 0.2, and in Slow they add 0.1.
TEST_F(AnimatorTest, SpeedParameterAndAnimatorSpeedScaleStateTime) {
    eng::Animator* a = MakeHero(R"({"parameters": [{"name": "AttackSpeed", "type": "Float", "default": 1}],
      "layers": [{"states": [{"name": "Attack", "clip": "animations/Swing", "speedParameter": "AttackSpeed", "loop": true},
                             {"name": "Slow", "clip": "animations/Swing", "speed": 0.5}]}]})");
    a->SetFloat("AttackSpeed", 2.0f);
    Frames(10);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.4f, 1e-4f);
    // Swing turns the arm 90 degrees over the whole clip, so 0.4 of it is 36.
    EXPECT_NEAR(eng::Math::QuatToEuler(arm->LocalRotation()).x, 36.0f, 1e-2f);
    // Time already gathered is kept; only frames from here on run at the new speed, 0.4 + 0.2 =
    // 0.6.
    a->speed = 0.5f;
    Frames(10);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.6f, 1e-4f);
    // Set back to 1, or Slow's own 0.5 would be halved again and ten frames would give 0.05.
    a->speed = 1.0f;
    a->Play("Slow");
    Frames(10);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.1f, 1e-4f);
}

// Four ways of stopping an animator must have the same effect: no node written, no state time
// added, and no transition taken although its condition is met. Each row freezes a running figure,
// waits 20 frames and then thaws it.
TEST_F(AnimatorTest, FrozenAnimatorsMoveNothingAndKeepTheirTriggers) {
    const std::string controller = R"({"parameters": [{"name": "Hit", "type": "Trigger"}],
      "layers": [{"states": [{"name": "Run", "clip": "animations/Slide"}, {"name": "HitS", "clip": "animations/PoseB"}],
        "transitions": [{"from": "Run", "to": "HitS", "conditions": [{"parameter": "Hit"}], "duration": 0}]}]})";
    struct Case {
        const char* what;
        std::function<void(eng::Animator&, bool frozen)> freeze;
    };
    // The time scale is set by a static call, not on the figure, so destroying the figure does not
    // undo it. The thaw in the loop must run before the next row, whose first ten frames need
    // normal time.
    const Case cases[] = {
        {"time scale 0", [](eng::Animator&, bool f) { eng::Time::SetTimeScale(f ? 0.0f : 1.0f); }},
        {"disabled animator", [](eng::Animator& a, bool f) { a.SetEnabled(!f); }},
        {"inactive object", [](eng::Animator& a, bool f) { a.gameObject().SetActive(!f); }},
        {"speed 0", [](eng::Animator& a, bool f) { a.speed = f ? 0.0f : 1.0f; }},
    };
    for (const Case& c : cases) {
        if (hero != nullptr) eng::Destroy(hero);
        eng::Animator* a = MakeHero(controller);
        Frames(10);
        // Ten frames of Slide are 0.2 s, so x is 2. An ASSERT, because the checks below mean
        // nothing unless the figure was really moving.
        ASSERT_NEAR(body->LocalPosition().x, 2.0f, 1e-3f) << c.what;
        // Freezing comes before the trigger is set, so no live frame can use the trigger.
        c.freeze(*a, true);
        a->SetTrigger("Hit");
        // -4 lies outside the 0 to 10 that Slide covers, so even a single write by the animator
        // would show.
        body->SetLocalPosition(glm::vec3(-4.0f, 0.0f, 0.0f));  // someone else moves the node meanwhile
        Frames(20);
        EXPECT_FLOAT_EQ(body->LocalPosition().x, -4.0f) << c.what << ": a frozen animator writes nothing";
        EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Run")) << c.what;
        EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.2f, 1e-4f) << c.what;
        c.freeze(*a, false);
        Frames(1);
        EXPECT_TRUE(a->GetCurrentStateInfo().IsName("HitS")) << c.what << ": the trigger waited";
    }
}

// Each blend takes 0.2 s, or ten frames. Body lies at x 0 in PoseA and 10 in PoseB, so x divided
// by ten is the weight of B.
TEST_F(AnimatorTest, BlendingMidwayMixesPositionAndRotation) {
    eng::Animator* a =
        MakeHero(R"({"parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Back", "type": "Trigger"}],
      "layers": [{"states": [{"name": "A", "clip": "animations/PoseA"}, {"name": "B", "clip": "animations/PoseB"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}], "duration": 0.2},
                        {"from": "B", "to": "A", "conditions": [{"parameter": "Back"}], "duration": 0.2}]}]})");
    Frames(2);
    a->SetTrigger("Go");
    // This frame only starts the blend, with B at weight 0: a transition is reported, yet Body has
    // not moved.
    Frames(1);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("A")) << "the source stays current while blending";
    EXPECT_TRUE(a->GetNextStateInfo().IsName("B"));
    EXPECT_NEAR(body->LocalPosition().x, 0.0f, 1e-4f);

    a->SetTrigger("Back");  // a blend is not interrupted: the trigger waits for it to end
    Frames(5);              // 0.1 of 0.2 seconds
    EXPECT_NEAR(body->LocalPosition().x, 5.0f, 1e-3f);
    // PoseB's yaw of 270 is 90 degrees backwards from 0; half of that is -45, which reads as 315.
    EXPECT_NEAR(HeadYaw(*head), 315.0f, 1e-2f) << "the short way round, not through 135";
    EXPECT_TRUE(a->IsTriggerSet("Back"));
    EXPECT_TRUE(a->GetNextStateInfo().IsName("B"));

    // About five of these frames finish the first blend and the rest begin the way back, so Body
    // has come only a little down from 10.
    Frames(8);  // the blend ended, B became current and then took Back
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("B"));
    EXPECT_TRUE(a->GetNextStateInfo().IsName("A"));
    EXPECT_FALSE(a->IsTriggerSet("Back"));
    EXPECT_GT(body->LocalPosition().x, 7.0f);
}

TEST_F(AnimatorTest, BlendShapeTracksDriveWeightsAndStoppedTracksKeepTheirLastValue) {
    eng::Animator* a = MakeHero(R"({"layers": [{"states": [{"name": "Fill", "clip": "animations/Fill"},
                                                          {"name": "Idle", "clip": "animations/PoseA"}],
      "transitions": [{"from": "Fill", "to": "Idle", "exitTime": 1.2, "duration": 0}]}]})");
    const std::uint64_t before = board->ChangeCount();
    Frames(5);  // 0.1 s
    EXPECT_NEAR(board->GetWeight(1), 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(board->GetWeight(0), 0.0f) << "a step track holds until its next key";
    EXPECT_GT(board->ChangeCount(), before);
    Frames(10);  // 0.3 s
    EXPECT_NEAR(board->GetWeight(1), 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(board->GetWeight(0), 100.0f);
    Frames(10);  // 0.5 s and on: the clip holds its end
    EXPECT_NEAR(board->GetWeight(1), 100.0f, 1e-3f);
    // The 3 frames that follow end at 0.56 s, short of the exit at 0.6, so Fill is still the
    // current state while the counter must stand still.
    const std::uint64_t settled = board->ChangeCount();
    Frames(3);
    EXPECT_EQ(board->ChangeCount(), settled) << "unchanged weights do not count as changes";

    Frames(20);
    // An ASSERT, because Fill, if still current, would write 100 over the weight set by hand next.
    ASSERT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    board->SetWeight(0, 30.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(board->GetWeight(0), 30.0f) << "a state that does not animate the board leaves it alone";
    EXPECT_FLOAT_EQ(board->GetWeight(1), 100.0f);
}

// The mistakes are repeated over three passes with frames between them, so a message per call or
// per frame would push the counts above 1. None of them may change the state or stop the valid
// track.
TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceEachAndIgnored) {
    // Two tracks cannot be resolved: one names a missing node, the other a shape index the board
    // lacks. The good track comes last, so it plays only if the failures before it do not end the
    // work.
    Write("animations/Tail.json", R"({"tracks": [
        {"node": "Body/Tail", "property": "LocalScale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
        {"node": "Board", "property": "BlendShape", "index": 5, "keys": [{"time": 0, "value": 50}]},
        {"node": "Body", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 3, 0]}]}]})");
    eng::Animator* a = MakeHero(R"({"parameters": [{"name": "Run", "type": "Bool"}],
      "layers": [{"states": [{"name": "Idle", "clip": "animations/Tail"}]}]})");
    for (int i = 0; i < 3; ++i) {
        a->SetBool("Jmup", true);
        // Run exists, but as a Bool: a different mistake from an unknown name, with a message of
        // its own.
        a->SetTrigger("Run");
        a->Play("Nowhere");
        // Asking for a layer that does not exist gives a state info with an empty name.
        EXPECT_TRUE(a->GetCurrentStateInfo(3).name.empty());
        Frames(2);
    }
    EXPECT_EQ(LinesContaining("no parameter named 'Jmup'"), 1);
    EXPECT_EQ(LinesContaining("Animator on 'Hero'"), 5) << ::testing::PrintToString(logged);
    EXPECT_EQ(LinesContaining("parameter 'Run' is a Bool, not a Trigger"), 1);
    EXPECT_EQ(LinesContaining("no state named 'Nowhere'"), 1);
    EXPECT_EQ(LinesContaining("no layer 3"), 1);
    EXPECT_EQ(LinesContaining("no node 'Body/Tail'"), 1);
    EXPECT_EQ(LinesContaining("no blend shape at index 5"), 1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_NEAR(body->LocalPosition().y, 3.0f, 1e-5f) << "the tracks that do resolve still play";

    eng::GameObject* bare = scene->CreateObject("Bare");
    // This animator never gets a controller, so the trigger, Play and the frames all meet the same
    // lack and share a single message.
    auto* none = bare->AddComponent<eng::Animator>();
    none->SetTrigger("Jump");
    none->Play("Idle");
    Frames(2);
    EXPECT_EQ(LinesContaining("Animator on 'Bare': has no controller"), 1);
}

// Here the figure comes from data files, not from MakeHero, so the controller path, the speed and
// the shape list must all reach the components through their field names.
TEST_F(AnimatorTest, TemplatesNameTheControllerAndBlendShapesByField) {
    Write("animators/Meter.json", R"({"parameters": [{"name": "Push", "type": "Trigger"}],
      "layers": [{"states": [{"name": "Idle", "clip": "animations/PoseA"}, {"name": "Fill", "clip": "animations/Fill"}],
        "transitions": [{"from": "AnyState", "to": "Fill", "conditions": [{"parameter": "Push"}], "duration": 0}]}]})");
    Write(
        "templates/Meter.json",
        R"({"name": "Meter", "components": [{"type": "Animator", "controller": "animators/Meter", "speed": 2}],
      "children": [{"name": "Body", "children": [{"name": "Head"}]},
                   {"name": "Board", "components": [{"type": "BlendShapeMesh", "shapes": [{"name": "Fill"}, {"name": "Pop", "weight": 10}]}]}]})");
    auto meter = db->Load<eng::Template>("templates/Meter");
    eng::GameObject* m = eng::Instantiate(*meter);
    ASSERT_NE(m, nullptr);
    auto* a = m->GetComponent<eng::Animator>();
    auto* mesh = m->transform().Find("Board")->gameObject().GetComponent<eng::BlendShapeMesh>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(mesh, nullptr);
    // Shape indices follow the order in the file, so Pop, listed second, is 1.
    EXPECT_EQ(mesh->IndexOf("Pop"), 1);
    EXPECT_FLOAT_EQ(mesh->GetWeight(1), 10.0f);
    a->SetTrigger("Push");
    Frames(6);  // 0.1 s of which the first frame chose the state, at speed 2: 0.2 s into Fill
    // Fill's track picks its shape by index and so drives Pop, second in the list: 5 × 0.02 × 2 =
    // 0.2 s of 0.5 s gives 40, replacing the starting 10.
    EXPECT_NEAR(mesh->GetWeight(1), 40.0f, 1e-3f);
    EXPECT_EQ(db->CheckAll(), "");
}

// SetWeight clamps first and counts a change only if the stored weight differs: 150 is kept as 100
// and -5 as 0, which makes two changes, and setting 0 again adds none.
TEST(BlendShapeMeshTest, WeightsStayWithinZeroToHundredAndCountChanges) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    // The echo is a static switch, so the last line of the test turns it on again.
    eng::Debug::SetEchoToStderr(false);
    eng::Scene& scene = engine.CreateScene("Test");
    auto* mesh = scene.CreateObject("Button")->AddComponent<eng::BlendShapeMesh>();
    mesh->shapes = {{"Pressed", 0.0f, {}}};
    mesh->SetWeight(0, 150.0f);
    EXPECT_FLOAT_EQ(mesh->GetWeight(0), 100.0f);
    mesh->SetWeight(0, -5.0f);
    EXPECT_FLOAT_EQ(mesh->GetWeight(0), 0.0f);
    EXPECT_EQ(mesh->ChangeCount(), 2u);
    mesh->SetWeight(0, 0.0f);
    EXPECT_EQ(mesh->ChangeCount(), 2u);
    // There is one shape, so index 3 is out of range: the write is dropped and the read gives 0.
    mesh->SetWeight(3, 50.0f);
    EXPECT_FLOAT_EQ(mesh->GetWeight(3), 0.0f);
    EXPECT_EQ(mesh->IndexOf("Released"), -1);
    eng::Debug::SetEchoToStderr(true);
}

}  // namespace

namespace {

class AnimatorLayersTest : public animtest::AnimFixture {};

// For each property a layer animates, the result is lower + (own - lower) × weight. Body's x is 0
// + (10 - 0) × 0.5 = 5 and its y 4 × 0.5 = 2. No lower layer animates the arm's scale, so its
// bound scale of 1 is the base: 1 + (3 - 1) × 0.5 = 2.
TEST_F(AnimatorLayersTest, ALaterLayerOverridesByItsWeightOnlyWhatItAnimates) {
    Write("animations/Lift.json", R"({"tracks": [
        {"node": "Body", "property": "LocalPosition", "keys": [{"time": 0, "value": [10, 4, 0]}]},
        {"node": "Body/ArmL", "property": "LocalScale", "keys": [{"time": 0, "value": [3, 3, 3]}]}]})");
    eng::Animator* a = MakeHero(R"({"layers": [
        {"states": [{"name": "Idle", "clip": "animations/PoseA"}]},
        {"name": "Arms", "weight": 0.5, "states": [{"name": "Lift", "clip": "animations/Lift"}]}]})");
    // Turned by hand first, so that a yaw of 0 afterwards shows that layer 0 wrote the head, not
    // that it was never moved.
    head->SetLocalRotation(eng::Math::EulerToQuat(glm::vec3(0.0f, 30.0f, 0.0f)));
    Frames(3);
    EXPECT_EQ(a->LayerCount(), 2);
    EXPECT_TRUE(a->GetCurrentStateInfo(1).IsName("Lift"));
    EXPECT_NEAR(body->LocalPosition().x, 5.0f, 1e-4f) << "half of the way from layer 0's value";
    EXPECT_NEAR(body->LocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(HeadYaw(*head), 0.0f, 1e-3f) << "what layer 1 does not animate is layer 0's";
    EXPECT_NEAR(arm->LocalScale().x, 2.0f, 1e-4f)
        << "over the node's bound pose where no layer below animates it";
}

}  // namespace
