// Controller and clip files: what a good file turns into, and the message a designer gets for a bad one.

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimTestSupport.h"
#include "platform/assets/Template.h"

namespace {

using animtest::AnimFixture;
using Controller = eng::AnimatorController;

class AnimatorControllerTest : public AnimFixture {
protected:
    // Returns the message of the refusal, or "" when the controller loads. Only AssetError is
    // caught, so an exception of another type fails the test by itself.
    std::string LoadError(const std::string& path) {
        try {
            db->Load<Controller>(path);
        } catch (const eng::AssetError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(AnimatorControllerTest, AGoodFileResolvesNamesClipsAndSharedBindings) {
    // States, parameters and triggers reuse the names Run and Attack on purpose of the lookup: a
    // transition's "to" is sought among the states and a condition's "parameter" among the
    // parameters, so equal names do not clash.
    Write("animators/Hero.json", R"({
      "parameters": [{"name": "Run", "type": "Bool"}, {"name": "AttackSpeed", "type": "Float", "default": 1.5},
                     {"name": "Attack", "type": "Trigger"}],
      "layers": [{"name": "Base", "defaultState": "Run",
        "states": [{"name": "Idle", "clip": "animations/PoseA"}, {"name": "Run", "clip": "animations/Slide", "loop": false},
                   {"name": "Attack", "clip": "animations/PoseB", "speedParameter": "AttackSpeed"}],
        "transitions": [{"from": "AnyState", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
                        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run"}], "duration": 0.25, "offset": 0.5}]}]})");
    auto c = db->Load<Controller>("animators/Hero");
    ASSERT_EQ(c->Layers().size(), 1u);
    const Controller::Layer& layer = c->Layers()[0];
    // Names become positions in the order of the file: Run is the second state, so its index is 1,
    // although Idle comes first.
    EXPECT_EQ(layer.defaultIndex, 1);
    EXPECT_EQ(c->FindParameter("AttackSpeed"), 1);
    EXPECT_EQ(c->FindParameter("Jump"), -1);
    EXPECT_EQ(c->FindState(0, "Attack"), 2);
    // The file has one layer, so layer 1 does not exist; the answer is -1, as for an unknown name,
    // and not a read past the end.
    EXPECT_EQ(c->FindState(1, "Attack"), -1);
    EXPECT_FALSE(layer.states[1].loop) << "the state's loop flag overrides the clip's";
    // AttackSpeed is the second parameter, so the state stores 1 and needs no search by name.
    EXPECT_EQ(layer.states[2].speedParameterIndex, 1);
    const Controller::Transition& any = layer.transitions[0];
    // AnyState is not a state of the layer but a reserved value of fromState, so it must not be
    // used as an index into states.
    EXPECT_EQ(any.fromState, Controller::Transition::AnyState);
    EXPECT_EQ(any.conditions[0].mode, Controller::ConditionMode::Set) << "a trigger's mode is Set by default";
    // The file gives this transition no duration, so 0.1 is the default; the second transition
    // sets its own 0.25.
    EXPECT_FLOAT_EQ(any.duration, 0.1f);
    EXPECT_FALSE(any.HasExitTime());
    EXPECT_EQ(layer.transitions[1].conditions[0].mode, Controller::ConditionMode::Equals);
    EXPECT_TRUE(layer.transitions[1].conditions[0].value.flag) << "a bool condition means true by default";
    // PoseA, Slide and PoseB animate Body's position (shared) and Head's rotation (shared).
    EXPECT_EQ(c->Bindings().size(), 2u);
    // Bindings are numbered as they are first met: PoseA brings Body's position as 0 and Head's
    // rotation as 1. Slide moves only Body and reuses 0, so the five tracks of the three clips
    // need just two bindings.
    EXPECT_EQ(layer.states[0].trackBindings, (std::vector<int>{0, 1}));
    EXPECT_EQ(layer.states[1].trackBindings, (std::vector<int>{0}));
    EXPECT_EQ(db->CheckAll(), "");
}

TEST_F(AnimatorControllerTest, BadFilesNameTheFileTheFieldAndWhatWasExpected) {
    // One parameter each of type Bool, Trigger and Int, so that a case can pair a condition with a
    // type it does not suit.
    const std::string params =
        R"("parameters": [{"name": "Run", "type": "Bool"}, {"name": "Hit", "type": "Trigger"},
                                                 {"name": "Rand", "type": "Int"}])";
    // Wraps the states and transitions of a case in an otherwise good controller, so the only
    // mistake in the file is the one the case is about.
    auto layer = [&](const std::string& states, const std::string& transitions) {
        return "{" + params + R"(, "layers": [{"states": )" + states + R"(, "transitions": )" + transitions +
               "}]}";
    };
    // States without a clip are allowed, which keeps the cases about transitions free of clip
    // files.
    const std::string twoStates = R"([{"name": "Idle"}, {"name": "Run"}])";
    // The expected text is a part of the message, not the whole of it.
    struct Case {
        std::string text;
        const char* expected;
    };
    // The place in a message is a path of field names and positions counted from 0:
    // /layers/0/transitions/0/to is the "to" of the first transition in the first layer. What a
    // condition may hold follows from its parameter's type: a Bool takes Equals or NotEquals, and
    // an Int must name its mode, where a Bool or a Trigger has a default. A negative default of
    // Fast is reported at the parameter, because the state Swing takes its speed from it.
    const Case cases[] = {
        {layer(twoStates, R"([{"from": "Idle", "to": "Rnu", "conditions": [{"parameter": "Run"}]}])"),
         "animators/Bad.json: at /layers/0/transitions/0/to: expected the name of a state of this layer, "
         "found \"Rnu\""},
        {layer(twoStates, R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Runn"}]}])"),
         "at /layers/0/transitions/0/conditions/0/parameter: expected the name of a parameter"},
        {layer(
             twoStates,
             R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "Greater", "value": 1}]}])"),
         "at /layers/0/transitions/0/conditions/0/mode: expected Equals or NotEquals (the parameter is a "
         "Bool)"},
        {layer(
             twoStates,
             R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Rand", "mode": "Less", "value": true}]}])"),
         "at /layers/0/transitions/0/conditions/0/value: expected a number"},
        {layer(twoStates, R"([{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Rand"}]}])"),
         "at /layers/0/transitions/0/conditions/0: expected a condition with a \"mode\""},
        {layer(twoStates, R"([{"from": "Idle", "to": "Run", "exittime": 0.5}])"),
         "at /layers/0/transitions/0/exittime: unknown field 'exittime'"},
        {layer(twoStates, R"([{"from": "Idle", "to": "Run"}])"),
         "at /layers/0/transitions/0: expected a transition with conditions or an exit time"},
        {layer(twoStates, R"([{"from": "Idle", "to": "Run", "exitTime": -1}])"),
         "at /layers/0/transitions/0/exitTime: expected a normalised exit time of 0 or more"},
        {layer(R"([{"name": "Idle"}, {"name": "Idle"}])", "[]"),
         "at /layers/0/states/1/name: expected a state name not used before in this layer"},
        {layer(R"([{"name": "Idle", "speedParameter": "Rand"}])", "[]"),
         "at /layers/0/states/0/speedParameter: expected the name of a Float parameter"},
        // Played backwards a state never reaches its exit time, and its layer stays there.
        {layer(R"([{"name": "Idle", "speed": -3.5}])", "[]"),
         "at /layers/0/states/0/speed: expected a speed of 0 or more, found -3.5"},
        {R"({"parameters": [{"name": "Fast", "type": "Float", "default": -1}],
             "layers": [{"states": [{"name": "Idle"}, {"name": "Swing", "speedParameter": "Fast"}]}]})",
         "at /parameters/0/default: expected a default of 0 or more (it is the speed of state 'Swing'), "
         "found -1"},
        {layer(R"([{"name": "Idle", "clip": "animations/Missing"}])", "[]"),
         "animators/Bad.json: at /layers/0/states/0/clip: animations/Missing.json: cannot be opened"},
        {layer(R"([{"name": "Idle", "clip": "../../secret"}])", "[]"), "must not leave the assets folder"},
        {layer(R"([{"name": "Idle", "clip": {"tracks": [{"node": "Body", "property": "LocalPosition",
                                                         "keys": [{"time": 0, "value": 5}]}]}}])",
               "[]"),
         "at /layers/0/states/0/clip/tracks/0/keys/0/value: expected an array of 3 numbers"},
        {layer(R"([{"name": "Idle", "clip": {"tracks": [{"node": "Board", "property": "BlendShape",
                                                         "keys": [{"time": 0, "value": 140}]}]}}])",
               "[]"),
         "at /layers/0/states/0/clip/tracks/0/keys/0/value: expected a blend-shape weight from 0 to 100"},
        {layer(
             R"([{"name": "Idle", "clip": {"tracks": [{"node": "Body", "property": "Colour", "keys": []}]}}])",
             "[]"),
         "at /layers/0/states/0/clip/tracks/0/property: expected one of LocalPosition, LocalRotation, "
         "LocalScale, BlendShape"},
        {R"({"parameters": [{"name": "Run", "type": "Double"}], "layers": [{"states": [{"name": "Idle"}]}]})",
         "at /parameters/0/type: expected one of Float, Int, Bool, Trigger, not 'Double'"},
        {R"({"parameters": [{"name": "Run", "type": "Bool", "default": 1}], "layers": [{"states": [{"name": "Idle"}]}]})",
         "at /parameters/0/default: expected true or false"},
        {R"({"layers": [{"defaultState": "Walk", "states": [{"name": "Idle"}]}]})",
         "at /layers/0/defaultState: expected the name of a state of this layer, found \"Walk\""},
        {R"({"layers": []})", "at /layers: expected at least one layer"},
        {R"({"layers": [)", "animators/Bad.json: not valid JSON"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own file, Bad0.json, Bad1.json and so on, and they all stay in the
        // folder for the check at the end.
        const std::string file = "animators/Bad" + std::to_string(n++) + ".json";
        Write(file, c.text);
        std::string expected = c.expected;
        const auto at = expected.find("animators/Bad.json");
        // 18 is the length of "animators/Bad.json", the name the table uses for every case; for
        // the first case it becomes animators/Bad0.json. Renaming the file in the table means
        // changing this number as well. Expected texts without the name are left as they are.
        if (at != std::string::npos) expected.replace(at, 18, file);
        // If the file loads, error is "" and contains none of the expected texts, so a bad file
        // that is accepted fails its case.
        const std::string error = LoadError(file);
        EXPECT_NE(error.find(expected), std::string::npos) << error << "\n  wanted: " << expected;
    }
    // CheckAll goes over the folder by itself, so it has to find these files without being given
    // their names.
    EXPECT_NE(db->CheckAll(), "") << "the assets check fails on a bad controller";
}

TEST_F(AnimatorControllerTest, ATemplateNamingABadControllerNamesBothFiles) {
    Write("templates/Hero.json",
          R"({"name": "Hero", "components": [{"type": "Animator", "controller": "animators/Nope"}]})");
    // Stays empty if the template loads, and then the search below fails the test. LoadError is no
    // help here, since it loads controllers and not templates.
    std::string error;
    try {
        db->Load<eng::Template>("templates/Hero");
    } catch (const eng::AssetError& e) {
        error = e.what();
    }
    // The message is nested: first the template and the place in it that names the controller,
    // then the controller's own error.
    EXPECT_NE(
        error.find("templates/Hero.json: at /components/0/controller: animators/Nope.json: cannot be opened"),
        std::string::npos)
        << error;
}

TEST(KeyframeTrackTest, LinearAndStepInterpolationBetweenSortedKeys) {
    using Track = eng::KeyframeTrack<float>;
    // The keys are given out of order, so the track has to sort them before it looks for the
    // neighbours of a time.
    const Track linear({{1.0f, 10.0f}, {0.0f, 0.0f}, {2.0f, 30.0f}}, eng::KeyInterpolation::Linear);
    // Two keys share the time 1. They must keep their given order, because the later one, 20, is
    // what holds from that time on.
    const Track step({{0.0f, 0.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}}, eng::KeyInterpolation::Step);
    struct Case {
        float time;
        float linear;
        float step;
    };
    // Times before the first key or after the last take the value of that key. At 1.5 the linear
    // track is halfway between 10 and 30, which is 20; at 0.5 the step track still holds the 0 of
    // its first key.
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f},  {0.5f, 5.0f, 0.0f},   {1.5f, 20.0f, 20.0f},
        {1.0f, 10.0f, 20.0f}, {9.0f, 30.0f, 20.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(linear.Evaluate(c.time), c.linear) << c.time;
        EXPECT_FLOAT_EQ(step.Evaluate(c.time), c.step) << c.time;
    }
    // A track without keys gives zero at any time instead of reading a key that is not there.
    EXPECT_FLOAT_EQ(Track().Evaluate(1.0f), 0.0f);
}

}  // namespace
