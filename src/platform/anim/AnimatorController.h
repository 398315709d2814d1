#pragma once
// An animation controller asset: the parameters a character's code sets by name, and per layer the states
// (each playing a clip) and the transitions between them. Animators read it; it never changes after load.
//
// File form (assets/animators/<Name>.json):
//   { "parameters": [ { "name": "Run", "type": "Bool", "default": false },
//                     { "name": "AttackSpeed", "type": "Float", "default": 1 },
//                     { "name": "Rand", "type": "Int" },
//                     { "name": "Attack", "type": "Trigger" } ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "animations/HeroIdle", "loop": true },
//                   { "name": "Attack", "clip": "animations/HeroAttack", "speed": 1,
//                     "speedParameter": "AttackSpeed" } ],
//       "transitions": [
//         { "from": "AnyState", "to": "Attack", "conditions": [ { "parameter": "Attack" } ], "duration": 0.05
//         }, { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Run", "mode": "Equals", "value":
//         true } ] }, { "from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0.1 } ] } ] }
//
// Parameter types: Float, Int, Bool, Trigger ("default" is a number or true/false; triggers start unset).
// Condition modes: Set (triggers; the default for them), Equals (the default for bools, value default true),
// NotEquals, Greater, Less (numbers). A transition fires when all its conditions hold and, with an
// "exitTime" (normalised: 0.9 is 90% through the source state's clip; a looping state passes it once per
// loop), once that point is reached. It then resets the triggers its conditions used. "duration" is the
// blend in seconds (default 0.1), "offset" the normalised time the target state starts at (default 0).
// "AnyState" transitions are checked first, in file order, then those of the current state; an AnyState
// transition skips its own target unless "canTransitionToSelf" is true. Later layers override earlier
// ones by their weight (0..1) on the properties they animate. A layer without "defaultState" starts in its
// first state.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/assets/FieldCodec.h"

namespace eng {

class AnimatorController {
public:
    // What a parameter holds; a Trigger is a flag that the transition using it clears.
    BRAWL_NESTED_ENUM(ParameterType, Float, Int, Bool, Trigger);
    // How a condition compares its parameter with its value (Set: the trigger is set).
    BRAWL_NESTED_ENUM(ConditionMode, Set, Equals, NotEquals, Greater, Less);

    // A literal of a parameter default or a condition: a JSON number or true/false.
    struct Value {
        bool isBool = false;
        bool flag = false;
        double number = 0.0;
    };

    // A value game code sets by name; the conditions of transitions read it.
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        Value defaultValue;  // "default"
        static void DeclareFields(Fields<Parameter>& f);
    };

    // One test of a parameter that a transition needs to hold.
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::Set;
        Value value;
        int parameterIndex = -1;  // resolved at load
        static void DeclareFields(Fields<Condition>& f);
    };

    // A clip played at a speed; layers are always in exactly one state (or blending into a second).
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // none: an empty state lasting 1 second
        float speed = 1.0f;                         // playback rate, default 1
        std::string speedParameter;                 // Float parameter multiplying speed, or ""
        bool loop = false;                          // "loop", default: the clip's own flag
        int speedParameterIndex = -1;               // resolved at load
        std::vector<int> trackBindings;             // per clip track: index into Bindings()
        float Length() const { return clip ? clip->Duration() : 1.0f; }
        static void DeclareFields(Fields<State>& f);
    };

    // A way from one state (or any) to another: when it may be taken and how long the blend lasts.
    struct Transition {
        static constexpr int AnyState = -1;
        std::string from;  // a state name or "AnyState"
        std::string to;
        std::vector<Condition> conditions;
        float exitTime = -1.0f;  // normalised; below 0: none
        float duration = 0.1f;   // seconds, default 0.1
        float offset = 0.0f;     // normalised start time in the target, default 0
        bool canTransitionToSelf = false;
        int fromState = AnyState;  // resolved at load
        int toState = 0;
        bool HasExitTime() const { return exitTime >= 0.0f; }
        static void DeclareFields(Fields<Transition>& f);
    };

    // An independent state machine; later layers are applied over earlier ones.
    struct Layer {
        std::string name;
        float weight = 1.0f;  // 0..1, default 1; layer 0 always counts fully
        std::string defaultState;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int defaultIndex = 0;  // resolved at load
        static void DeclareFields(Fields<Layer>& f);
    };

    // One node property that some state of the controller animates; animators resolve each once.
    struct Binding {
        std::string node;
        AnimationClip::Property property = AnimationClip::Property::LocalPosition;
        int index = 0;
    };

    // Reads and checks a controller file; throws AssetError naming the file and the JSON path.
    static std::shared_ptr<const AnimatorController> Load(AssetDatabase& assets,
                                                          const std::string& assetPath);
    // Same over an already parsed object (`name` is used in messages).
    static std::shared_ptr<const AnimatorController> Read(const FieldReader& value, std::string name);

    const std::string& Name() const { return name_; }
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<Layer>& Layers() const { return layers_; }
    const std::vector<Binding>& Bindings() const { return bindings_; }

    // -1 when absent.
    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
    std::vector<Binding> bindings_;
    NameIndex parameterIndex_;
    std::vector<NameIndex> stateIndex_;  // per layer
};

// A controller field: an asset path ("animators/Hero"), or null for none.
std::shared_ptr<const AnimatorController> LoadControllerField(const FieldReader& value);

template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static void Read(std::shared_ptr<const AnimatorController>& out, const FieldReader& v) {
        out = LoadControllerField(v);
    }
};

template <>
struct FieldCodec<AnimatorController::Value> {
    static void Read(AnimatorController::Value& out, const FieldReader& v) {
        if (v.Is(FieldReader::Kind::Bool)) {
            out = {true, v.GetBool(), v.GetBool() ? 1.0 : 0.0};
        } else if (v.Is(FieldReader::Kind::Number)) {
            out = {false, false, v.GetNumber()};
        } else {
            v.Fail("a number, true or false");
        }
    }
};

}  // namespace eng
