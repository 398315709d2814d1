/*
 * Plays a controller's state machines, one per layer, and writes the resulting pose to the
 * animator's nodes. Update makes sure the runtime arrays match the controller, binds the nodes
 * once, advances the layers and then evaluates the pose. Parameters set by game code are shared by
 * the layers and steer the transitions taken in Advance. Poses are gathered per binding:
 * Accumulate sums one layer's weighted values, and EvaluatePose divides them, mixes the layers and
 * writes the nodes last. Calls that name an unknown parameter, layer or state are logged once and
 * ignored.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/DataErrors.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace eng {
namespace {

using Controller = AnimatorController;
using Property = AnimationClip::Property;

// Rotations travel as plain four-vectors in x, y, z, w order so that the same code can sum and
// scale every property.
glm::vec4 ToVec4(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
// Not normalised: the transform normalises what it is given, and unblended values are unit already.
glm::quat ToQuat(glm::vec4 v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// Has the state's normalised time reached the exit time during this step?
bool ExitReached(float before, float after, float exitTime, bool loop) {
    if (after < exitTime) return false;
    // A looping state passes a fractional exit time once per loop; a longer one, or a clip that stops at
    // its end, is reached from then on.
    if (!loop || exitTime >= 1.0f) return true;
    // Counts the loops since the exit time and fires when the count grows. With an exit time of
    // 0.9, a step from 1.85 to 1.95 takes the count from 0 to 1 and fires; a step from 1.95 to
    // 2.05 stays at 1 and does not.
    return std::floor(before - exitTime) < std::floor(after - exitTime);
}

std::string ParameterTypeName(Controller::ParameterType type) {
    return std::string(EnumName(type));
}

}  // namespace

// The key, not the message, decides what counts as a repeat. ResetRuntime leaves logged_ alone, so
// a key stays silent after a change of controller too.
void Animator::LogOnce(const std::string& key, const std::string& message) {
    if (!logged_.insert(key).second) return;
    Debug::LogError("Animator on '" + gameObject().Name() + "': " + message);
}

// Must come before any use of the runtime arrays: it returns false without a controller and
// rebuilds the arrays when a different one has been assigned.
bool Animator::EnsureRuntime() {
    if (!controller) return false;
    if (controller.get() != runtimeFor_) ResetRuntime();
    return true;
}

// Starts the controller from scratch: parameters return to their defaults and each layer to its
// default state, so values set under an earlier controller are lost.
void Animator::ResetRuntime() {
    held_ = controller;
    runtimeFor_ = controller.get();
    parameters_.assign(controller->Parameters().size(), ParameterValue{});
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const Controller::Parameter& p = controller->Parameters()[i];
        // Both numeric forms are filled from one default, and the parameter's type decides which
        // is read later. A default of 2.5 gives number 2.5 and integer 2.
        parameters_[i].number = static_cast<float>(p.defaultValue.number);
        parameters_[i].integer = static_cast<int>(p.defaultValue.number);
        parameters_[i].flag = p.defaultValue.isBool && p.defaultValue.flag;
    }
    layers_.assign(controller->Layers().size(), LayerState{});
    for (std::size_t l = 0; l < layers_.size(); ++l)
        layers_[l].current = controller->Layers()[l].defaultIndex;
    const std::size_t n = controller->Bindings().size();
    // These arrays run parallel to the controller's bindings: one index means the same node
    // property in each of them.
    slots_.assign(n, Slot{});
    layerValue_.assign(n, glm::vec4(0.0f));
    layerWeight_.assign(n, 0.0f);
    poseValue_.assign(n, glm::vec4(0.0f));
    poseSet_.assign(n, 0);
    touched_.clear();
    touched_.reserve(n);
    bound_ = false;
    posePending_ = true;
}

// Finds the node behind each binding and remembers its pose at this moment as the rest value.
// Update calls it once per runtime, so a node added later stays unbound until the runtime is
// reset.
void Animator::Bind() {
    bound_ = true;
    const auto& bindings = controller->Bindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Controller::Binding& b = bindings[i];
        Slot& slot = slots_[i];
        slot = Slot{};
        Transform* node = transform().Find(b.node);
        if (node == nullptr) {
            // Designer data that animates what the character does not have: said as bad data (on
            // screen, and it fails the asset check), once per node.
            if (logged_.insert("node:" + b.node).second) {
                DataErrors::Report("Animator on '" + gameObject().Name() + "': no node '" + b.node +
                                   "' below it for " + controller->Name() + "; its tracks are ignored");
            }
            continue;
        }
        slot.transform = node;
        switch (b.property) {
            case Property::LocalPosition:
                slot.rest = glm::vec4(node->LocalPosition(), 0.0f);
                break;
            case Property::LocalRotation:
                slot.rest = ToVec4(node->LocalRotation());
                break;
            case Property::LocalScale:
                slot.rest = glm::vec4(node->LocalScale(), 0.0f);
                break;
            case Property::BlendShape:
                break;
        }
        if (b.property == Property::BlendShape) {
            BlendShapeMesh* mesh = node->gameObject().GetComponent<BlendShapeMesh>();
            if (mesh == nullptr) {
                LogOnce("mesh:" + b.node, "node '" + b.node + "' has no BlendShapeMesh for " +
                                              controller->Name() + "; its blend-shape tracks are ignored");
                continue;
            }
            slot.mesh = mesh;
            slot.rest = glm::vec4(mesh->GetWeight(b.index), 0.0f, 0.0f, 0.0f);
        }
        // Set last, so a node without the mesh its track needs stays out of the pose even though
        // its transform is known.
        slot.found = true;
    }
}

// Turns a name into an index for parameters_, or logs once and gives -1 when there is no
// controller, no such parameter or a different type. The setters then do nothing, and the getters
// return false or 0.
int Animator::Parameter(std::string_view name, Controller::ParameterType type, const char* use) {
    if (!EnsureRuntime()) {
        LogOnce("no-controller",
                std::string("has no controller; ") + use + "('" + std::string(name) + "') ignored");
        return -1;
    }
    const int index = controller->FindParameter(name);
    if (index < 0) {
        LogOnce("parameter:" + std::string(name),
                "no parameter named '" + std::string(name) + "' in " + controller->Name() + "; ignored");
        return -1;
    }
    const Controller::ParameterType actual = controller->Parameters()[static_cast<std::size_t>(index)].type;
    if (actual != type) {
        LogOnce(std::string("type:") + use + ":" + std::string(name),
                "parameter '" + std::string(name) + "' is a " + ParameterTypeName(actual) + ", not a " +
                    ParameterTypeName(type) + "; " + use + " ignored");
        return -1;
    }
    return index;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->FindParameter(name) >= 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = Parameter(name, Controller::ParameterType::Bool, "SetBool");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].flag = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    const int i = Parameter(name, Controller::ParameterType::Int, "SetInteger");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].integer = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    const int i = Parameter(name, Controller::ParameterType::Float, "SetFloat");
    // A NaN or infinity is dropped and the old value stays; it could otherwise reach a state's
    // time through StateSpeed.
    if (i >= 0 && std::isfinite(value)) parameters_[static_cast<std::size_t>(i)].number = value;
}
void Animator::SetTrigger(std::string_view name) {
    const int i = Parameter(name, Controller::ParameterType::Trigger, "SetTrigger");
    // Stays set until a transition that lists it is taken, ResetTrigger clears it or the runtime
    // is reset.
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
    const int i = Parameter(name, Controller::ParameterType::Trigger, "ResetTrigger");
    if (i >= 0) parameters_[static_cast<std::size_t>(i)].flag = false;
}
bool Animator::GetBool(std::string_view name) {
    const int i = Parameter(name, Controller::ParameterType::Bool, "GetBool");
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].flag;
}
int Animator::GetInteger(std::string_view name) {
    const int i = Parameter(name, Controller::ParameterType::Int, "GetInteger");
    return i >= 0 ? parameters_[static_cast<std::size_t>(i)].integer : 0;
}
float Animator::GetFloat(std::string_view name) {
    const int i = Parameter(name, Controller::ParameterType::Float, "GetFloat");
    return i >= 0 ? parameters_[static_cast<std::size_t>(i)].number : 0.0f;
}
bool Animator::IsTriggerSet(std::string_view name) {
    const int i = Parameter(name, Controller::ParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].flag;
}

bool Animator::CheckLayer(int layer, const char* use) {
    if (!EnsureRuntime()) {
        LogOnce("no-controller", std::string("has no controller; ") + use + " ignored");
        return false;
    }
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    LogOnce("layer:" + std::to_string(layer),
            "no layer " + std::to_string(layer) + " in " + controller->Name() + " (" + use + "); ignored");
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    const int state = controller->FindState(layer, stateName);
    if (state < 0) {
        LogOnce("state:" + std::to_string(layer) + ":" + std::string(stateName),
                "no state named '" + std::string(stateName) + "' on layer " + std::to_string(layer) + " of " +
                    controller->Name() + "; Play ignored");
        return;
    }
    const Controller::State& s =
        controller->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    ls.current = state;
    // Negative, NaN and infinite starts become 0. With a length of 0.8, a start of 0.5 becomes 0.4
    // seconds.
    ls.time = (std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f) * s.Length();
    ls.next = -1;
    ls.blendElapsed = 0.0f;
    ls.blendDuration = 0.0f;
    // Lets the new pose appear at the next Update even while the animator is stopped.
    posePending_ = true;
}

Animator::StateInfo Animator::Info(const Controller::Layer& layer, int state, float time) const {
    const Controller::State& s = layer.states[static_cast<std::size_t>(state)];
    return StateInfo{s.name, Normalized(s, time), s.Length(), s.loop};
}

// During a blend this is the state being left; GetNextStateInfo gives the one being entered.
Animator::StateInfo Animator::GetCurrentStateInfo(int layer) {
    if (!CheckLayer(layer, "GetCurrentStateInfo")) return {};
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    return Info(controller->Layers()[static_cast<std::size_t>(layer)], ls.current, ls.time);
}

Animator::StateInfo Animator::GetNextStateInfo(int layer) {
    if (!CheckLayer(layer, "GetNextStateInfo")) return {};
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    if (ls.next < 0) return {};
    return Info(controller->Layers()[static_cast<std::size_t>(layer)], ls.next, ls.nextTime);
}

bool Animator::IsInTransition(int layer) {
    if (!CheckLayer(layer, "IsInTransition")) return false;
    return layers_[static_cast<std::size_t>(layer)].next >= 0;
}

float Animator::StateSpeed(const Controller::State& state) const {
    float s = state.speed;
    // A negative index means no speed parameter. A state speed of 2 with the parameter at 0.5
    // plays at 1, and a parameter at 0 holds the state still.
    if (state.speedParameterIndex >= 0)
        s *= parameters_[static_cast<std::size_t>(state.speedParameterIndex)].number;
    return s;
}

float Animator::Normalized(const Controller::State& state, float time) const {
    // Not wrapped: 2.0 seconds in a looping state of length 0.8 give 2.5, and ExitReached needs
    // those whole loops. The length must not be 0.
    return time / state.Length();
}

// Every condition must hold. An empty list holds at once, so such a transition waits for its exit
// time alone, if it has one.
bool Animator::ConditionsHold(const Controller::Transition& transition) const {
    for (const Controller::Condition& c : transition.conditions) {
        const ParameterValue& p = parameters_[static_cast<std::size_t>(c.parameterIndex)];
        const Controller::ParameterType type =
            controller->Parameters()[static_cast<std::size_t>(c.parameterIndex)].type;
        bool holds = false;
        switch (type) {
            case Controller::ParameterType::Trigger:
                holds = p.flag;
                break;
            case Controller::ParameterType::Bool:
                // Equals holds when the flags match, any other mode when they differ: a set flag
                // compared with false holds for NotEquals.
                holds = (p.flag == c.value.flag) == (c.mode == Controller::ConditionMode::Equals);
                break;
            case Controller::ParameterType::Int:
            case Controller::ParameterType::Float: {
                const double v = type == Controller::ParameterType::Int ? static_cast<double>(p.integer)
                                                                        : static_cast<double>(p.number);
                switch (c.mode) {
                    case Controller::ConditionMode::Equals:
                        holds = v == c.value.number;
                        break;
                    case Controller::ConditionMode::NotEquals:
                        holds = v != c.value.number;
                        break;
                    case Controller::ConditionMode::Greater:
                        holds = v > c.value.number;
                        break;
                    case Controller::ConditionMode::Less:
                        holds = v < c.value.number;
                        break;
                    case Controller::ConditionMode::Set:
                        holds = false;  // refused at load
                        break;
                }
                break;
            }
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::TakeTransition(int layerIndex, const Controller::Transition& transition) {
    LayerState& ls = layers_[static_cast<std::size_t>(layerIndex)];
    const Controller::Layer& layer = controller->Layers()[static_cast<std::size_t>(layerIndex)];
    // Uses up the triggers of this transition only. Parameters are shared and layers advance in
    // order, so a trigger taken here is already clear for later layers in the same step.
    for (const Controller::Condition& c : transition.conditions) {
        if (controller->Parameters()[static_cast<std::size_t>(c.parameterIndex)].type ==
            Controller::ParameterType::Trigger) {
            parameters_[static_cast<std::size_t>(c.parameterIndex)].flag = false;
        }
    }
    const Controller::State& to = layer.states[static_cast<std::size_t>(transition.toState)];
    // The offset is a fraction of the target's length: 0.25 of 0.8 seconds starts at 0.2.
    const float start = transition.offset * to.Length();
    // Without a duration the switch is immediate. A blend started below therefore has a duration
    // above 0, which EvaluatePose divides by.
    if (transition.duration <= 0.0f) {
        ls.current = transition.toState;
        ls.time = start;
        ls.next = -1;
        return;
    }
    ls.next = transition.toState;
    ls.nextTime = start;
    ls.blendElapsed = 0.0f;
    ls.blendDuration = transition.duration;
}

// Moves one layer on by dt and takes at most one transition. While a blend runs, transitions are
// not looked at, so a set trigger waits until the blend is over.
void Animator::Advance(int layerIndex, float dt) {
    LayerState& ls = layers_[static_cast<std::size_t>(layerIndex)];
    const Controller::Layer& layer = controller->Layers()[static_cast<std::size_t>(layerIndex)];
    if (ls.next >= 0) {
        ls.time += dt * StateSpeed(layer.states[static_cast<std::size_t>(ls.current)]);
        ls.nextTime += dt * StateSpeed(layer.states[static_cast<std::size_t>(ls.next)]);
        // The blend runs on the animator's own time, untouched by the speeds of the two states.
        ls.blendElapsed += dt;
        if (ls.blendElapsed >= ls.blendDuration) {
            ls.current = ls.next;
            // The target keeps the time it has reached. Its transitions are first tried on the
            // next step, so a looping state that passed an exit time of 0.1 during the blend waits
            // for 1.1.
            ls.time = ls.nextTime;
            ls.next = -1;
        }
        return;
    }
    const Controller::State& state = layer.states[static_cast<std::size_t>(ls.current)];
    const float before = Normalized(state, ls.time);
    ls.time += dt * StateSpeed(state);
    const float after = Normalized(state, ls.time);
    // Transitions from any state come first, then those of the current state; within each group
    // the first that fits in list order wins.
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? Controller::Transition::AnyState : ls.current;
        for (const Controller::Transition& t : layer.transitions) {
            if (t.fromState != from) continue;
            // Otherwise a condition that stays true would restart the state again and again.
            if (from == Controller::Transition::AnyState && t.toState == ls.current && !t.canTransitionToSelf)
                continue;
            if (t.HasExitTime() && !ExitReached(before, after, t.exitTime, state.loop)) continue;
            if (!ConditionsHold(t)) continue;
            TakeTransition(layerIndex, t);
            return;
        }
    }
}

// Adds one state's tracks to the running sums of the layer being evaluated. A state without a clip
// adds nothing, which leaves the layers below, or the node itself, as they are.
void Animator::Accumulate(const Controller::State& state, float time, float weight) {
    if (!state.clip || weight <= 0.0f) return;
    const float clipTime = state.clip->ClipTime(time, state.loop);
    const auto& tracks = state.clip->Tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto b = static_cast<std::size_t>(state.trackBindings[i]);
        if (!slots_[b].found) continue;
        const AnimationClip::Track& track = tracks[i];
        const glm::vec3 v = track.curve.Evaluate(clipTime);
        glm::vec4 value =
            track.property == Property::LocalRotation ? ToVec4(Math::EulerToQuat(v)) : glm::vec4(v, 0.0f);
        // A summed weight of 0 marks the first contribution to this binding; EvaluatePose puts it
        // back to 0 after each layer.
        if (layerWeight_[b] <= 0.0f) {
            touched_.push_back(static_cast<int>(b));
        } else if (track.property == Property::LocalRotation && glm::dot(layerValue_[b], value) < 0.0f) {
            value = -value;  // the same rotation on the near side, so the blend takes the short way
        }
        layerValue_[b] += value * weight;
        layerWeight_[b] += weight;
    }
}

// Layers are worked out from the first to the last into poseValue_, and the nodes are written only
// afterwards, so a mix between layers never shows on a node half done.
void Animator::EvaluatePose() {
    const auto& bindings = controller->Bindings();
    std::fill(poseSet_.begin(), poseSet_.end(), 0);
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const Controller::Layer& layer = controller->Layers()[l];
        const LayerState& ls = layers_[l];
        touched_.clear();
        const Controller::State& current = layer.states[static_cast<std::size_t>(ls.current)];
        if (ls.next < 0) {
            Accumulate(current, ls.time, 1.0f);
        } else {
            // A blend of 0.25 seconds that has run for 0.1 gives 0.4: the old state counts 0.6 and
            // the new one 0.4.
            const float w = std::clamp(ls.blendElapsed / ls.blendDuration, 0.0f, 1.0f);
            Accumulate(current, ls.time, 1.0f - w);
            Accumulate(layer.states[static_cast<std::size_t>(ls.next)], ls.nextTime, w);
        }
        const bool blending = ls.next >= 0;
        const float layerWeight = l == 0 ? 1.0f : layer.weight;
        for (int bi : touched_) {
            const auto b = static_cast<std::size_t>(bi);
            const Property property = bindings[b].property;
            // Dividing by the summed weight gives full strength to a property that only one of two
            // blending states animates: 10 at weight 0.3 is stored as 3 and comes back as 10.
            glm::vec4 value = layerValue_[b] / layerWeight_[b];
            // An average of two different unit quaternions is shorter than 1, and the slerp below
            // expects unit length.
            if (blending && property == Property::LocalRotation)
                value = ToVec4(glm::normalize(ToQuat(value)));
            layerValue_[b] = glm::vec4(0.0f);
            layerWeight_[b] = 0.0f;
            if (layerWeight < 1.0f) {
                // A partial layer mixes over what lies below it: lower layers, or the node's pose when the
                // animator bound it (mixing over the live node would creep towards this layer every frame).
                const glm::vec4 base = poseSet_[b] ? poseValue_[b] : slots_[b].rest;
                // A position or weight of 8 on a layer of weight 0.25 over a base of 0 gives 2;
                // rotations turn a quarter of the way instead.
                value = property == Property::LocalRotation
                            ? ToVec4(glm::slerp(glm::normalize(ToQuat(base)), ToQuat(value), layerWeight))
                            : glm::mix(base, value, layerWeight);
            }
            poseValue_[b] = value;
            poseSet_[b] = 1;
        }
    }
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        // A property that no layer touched is left alone and keeps what the node has.
        if (!poseSet_[b]) continue;
        Transform* t = slots_[b].transform.Get();
        if (t == nullptr) continue;  // the node was destroyed
        const glm::vec4 v = poseValue_[b];
        switch (bindings[b].property) {
            case Property::LocalPosition:
                t->SetLocalPosition(glm::vec3(v));
                break;
            case Property::LocalRotation:
                t->SetLocalRotation(ToQuat(v));
                break;
            case Property::LocalScale:
                t->SetLocalScale(glm::vec3(v));
                break;
            case Property::BlendShape:
                if (BlendShapeMesh* mesh = slots_[b].mesh.Get()) mesh->SetWeight(bindings[b].index, v.x);
                break;
        }
    }
}

void Animator::Update() {
    if (!EnsureRuntime()) return;
    // Negative or broken speeds count as stopped: time never runs backwards through transitions.
    const float rate = speed > 0.0f && std::isfinite(speed) ? speed : 0.0f;
    const float dt = Time::DeltaTime() * rate;
    // posePending_ lets a stopped animator still show a fresh controller or a Play once.
    if (dt <= 0.0f && !posePending_) return;  // frozen: nothing moves
    if (!bound_) Bind();
    // With no time passing only the pose is refreshed: no transition is tried and no trigger is
    // used up.
    if (dt > 0.0f) {
        for (int l = 0; l < static_cast<int>(layers_.size()); ++l) Advance(l, dt);
    }
    EvaluatePose();
    posePending_ = false;
}

}  // namespace eng
