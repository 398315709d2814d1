#pragma once
// Plays an AnimatorController on this object's node tree: game code sets parameters and plays states by
// name, the animator advances the states with scaled time in its frame update, follows the controller's
// transitions (blending over their duration) and writes the clips' values to the child nodes' local
// position, rotation and scale and to BlendShapeMesh weights.
//
// - Time scale 0 or speed 0 freezes it: no time passes, no transition is taken, nothing is written (a
//   Play made meanwhile still shows its pose). A disabled animator (or inactive object) does not move
//   anything and keeps its state and parameters until it is enabled again.
// - A property that no state of the moment animates keeps the last value written to it: nothing snaps
//   back when a clip stops animating a node. During a blend, a property animated by only one of the two
//   states follows that state. A layer of weight below 1 mixes over the layers before it, or over the
//   node's pose at binding where none of them animates the property.
// - Blends are not interrupted: while a layer blends, its transitions wait for the blend to end (set
//   triggers stay set until a transition uses them). Play cuts any blend.
// - Unknown parameter, state or node names and parameters of another type are logged once each (with
//   the animator's object) and ignored.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/BlendShapeMesh.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace eng {

class Animator : public Component {
public:
    // Where a layer is: the state, how far through it and how long its clip is.
    struct StateInfo {
        std::string name;             // "" when the animator has no such layer or no controller
        float normalizedTime = 0.0f;  // 0 at the start, 1 at the end of the first pass; keeps growing
        float length = 0.0f;          // seconds of the state's clip at speed 1
        bool loop = false;
        bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
    };

    // Designer field "controller" (asset path). Giving another controller starts it afresh: defaults of its
    // parameters, default states.
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.0f;  // multiplier of scaled time, default 1; 0 freezes

    // Parameters by name. Setting an unknown name or a parameter of another type is logged once, ignored.
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name);
    int GetInteger(std::string_view name);
    float GetFloat(std::string_view name);
    bool IsTriggerSet(std::string_view name);  // true until a transition uses it or it is reset
    bool HasParameter(std::string_view name) const;

    // Cuts to the state at once, `normalizedTime` through it (0: its start); any blend on the layer ends.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    StateInfo GetCurrentStateInfo(int layer = 0);
    // The state being blended into, or an empty info when the layer is not blending.
    StateInfo GetNextStateInfo(int layer = 0);
    bool IsInTransition(int layer = 0);
    int LayerCount() const { return controller ? static_cast<int>(controller->Layers().size()) : 0; }

    // Finds the animated nodes again (after nodes were added, renamed or replaced under this one).
    void Rebind() { bound_ = false; }

    void Update() override;

    static void DeclareFields(Fields<Animator>& f) {
        f.Add("controller", &Animator::controller).Add("speed", &Animator::speed).Min(0);
    }

private:
    struct LayerState {
        int current = 0;
        float time = 0.0f;  // seconds of clip time played in the current state
        int next = -1;      // state blended into, or -1
        float nextTime = 0.0f;
        float blendElapsed = 0.0f;  // seconds
        float blendDuration = 0.0f;
    };
    struct ParameterValue {
        float number = 0.0f;  // Float
        int integer = 0;      // Int
        bool flag = false;    // Bool, Trigger
    };
    // One controller binding resolved on this animator's tree.
    struct Slot {
        Ref<Transform> transform;
        Ref<BlendShapeMesh> mesh;
        glm::vec4 rest{0.0f};  // the value at binding: what a partial layer mixes over
        bool found = false;
    };

    bool EnsureRuntime();
    void ResetRuntime();
    void Bind();
    // Index of a parameter of that type, or -1 (logged once).
    int Parameter(std::string_view name, AnimatorController::ParameterType type, const char* use);
    bool CheckLayer(int layer, const char* use);
    float StateSpeed(const AnimatorController::State& state) const;
    float Normalized(const AnimatorController::State& state, float time) const;
    void Advance(int layerIndex, float dt);
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    void TakeTransition(int layerIndex, const AnimatorController::Transition& transition);
    void Accumulate(const AnimatorController::State& state, float time, float weight);
    void EvaluatePose();
    StateInfo Info(const AnimatorController::Layer& layer, int state, float time) const;
    void LogOnce(const std::string& key, const std::string& message);

    const AnimatorController* runtimeFor_ = nullptr;  // the controller the state below belongs to
    std::shared_ptr<const AnimatorController> held_;  // keeps it alive while the state refers to it
    std::vector<ParameterValue> parameters_;
    std::vector<LayerState> layers_;
    std::vector<Slot> slots_;
    bool bound_ = false;
    bool posePending_ = true;

    // Scratch of one evaluation, per binding: the layer's blend, then the result over all layers.
    std::vector<glm::vec4> layerValue_;
    std::vector<float> layerWeight_;
    std::vector<glm::vec4> poseValue_;
    std::vector<char> poseSet_;
    std::vector<int> touched_;

    std::unordered_set<std::string> logged_;
};

}  // namespace eng
