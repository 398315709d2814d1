/*
 * Builds tweens that move, turn, scale or shake a scene node, or drive a value tied to it. Each
 * builder finds the current tween system, hands it a getter and a setter with the goal of the
 * motion, and returns the handle; without a system the handle is empty. Two ids are involved: the
 * game object's id names the owner, and the node's own id becomes the target key that KillTweensOf
 * matches. The getters and setters made here hold a Ref to the node, not a plain pointer.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenSystem.h"

namespace eng::Tweens {
namespace {

// Null is a possible result that callers must test. The error is logged here, so they just return
// an empty handle.
TweenSystem* System() {
    TweenSystem* system = TweenSystem::Current();
    if (system == nullptr) Debug::LogError("a tween was asked for but no tween system runs");
    return system;
}

// Setters resolve the node again each time: the owner binding already stops them once the object is
// destroyed, the Ref makes a stale node harmless even so.
template <class T, class Get, class Set>
Tween Make(Transform& node, Get get, Set set, T target, float duration) {
    TweenSystem* system = System();
    if (system == nullptr) return Tween{};
    Ref<Transform> ref(&node);
    Tween t = system->To<T>(
        node.gameObject().Id(),
        [ref, get]() -> T {
            Transform* n = ref.Get();
            return n != nullptr ? get(*n) : T{};
        },
        [ref, set](const T& v) {
            if (Transform* n = ref.Get()) set(*n, v);
        },
        target, duration);
    return t.SetTarget(node.Id());
}

}  // namespace

// Reads and writes the world position, so the goal stays put even if a parent moves meanwhile;
// MoveLocal works in the parent's space and follows it.
Tween Move(Transform& node, glm::vec3 target, float duration) {
    return Make<glm::vec3>(
        node, [](Transform& n) { return n.Position(); },
        [](Transform& n, const glm::vec3& v) { n.SetPosition(v); }, target, duration);
}
Tween MoveLocal(Transform& node, glm::vec3 target, float duration) {
    return Make<glm::vec3>(
        node, [](Transform& n) { return n.LocalPosition(); },
        [](Transform& n, const glm::vec3& v) { n.SetLocalPosition(v); }, target, duration);
}
// A quaternion holds an orientation without counting whole turns: a target 360 degrees away is the
// same rotation, so full spins need RotateEuler.
Tween Rotate(Transform& node, glm::quat target, float duration) {
    return Make<glm::quat>(
        node, [](Transform& n) { return n.Rotation(); },
        [](Transform& n, const glm::quat& v) { n.SetRotation(v); }, target, duration);
}
Tween RotateLocal(Transform& node, glm::quat target, float duration) {
    return Make<glm::quat>(
        node, [](Transform& n) { return n.LocalRotation(); },
        [](Transform& n, const glm::quat& v) { n.SetLocalRotation(v); }, target, duration);
}
// Runs on three plain numbers in degrees, so the path depends on what EulerAngles reports at the
// start. From 350 to 10 on one axis it goes back through 340 degrees, not forward through 20.
Tween RotateEuler(Transform& node, glm::vec3 targetDegrees, float duration) {
    return Make<glm::vec3>(
        node, [](Transform& n) { return n.EulerAngles(); },
        [](Transform& n, const glm::vec3& v) { n.SetEulerAngles(v); }, targetDegrees, duration);
}
Tween RotateLocalEuler(Transform& node, glm::vec3 targetDegrees, float duration) {
    return Make<glm::vec3>(
        node, [](Transform& n) { return n.LocalEulerAngles(); },
        [](Transform& n, const glm::vec3& v) { n.SetLocalEulerAngles(v); }, targetDegrees, duration);
}
Tween Scale(Transform& node, glm::vec3 target, float duration) {
    return Make<glm::vec3>(
        node, [](Transform& n) { return n.LocalScale(); },
        [](Transform& n, const glm::vec3& v) { n.SetLocalScale(v); }, target, duration);
}
// One factor for all three axes: 2 becomes (2, 2, 2).
Tween Scale(Transform& node, float target, float duration) {
    return Scale(node, glm::vec3(target), duration);
}

Tween Path(Transform& node, std::vector<glm::vec3> waypoints, float duration) {
    TweenSystem* system = System();
    if (system == nullptr) return Tween{};
    Ref<Transform> ref(&node);
    return system
        ->Path(
            node.gameObject().Id(),
            [ref]() {
                Transform* n = ref.Get();
                return n != nullptr ? n->Position() : glm::vec3(0.0f);
            },
            [ref](const glm::vec3& v) {
                if (Transform* n = ref.Get()) n->SetPosition(v);
            },
            std::move(waypoints), duration)
        .SetTarget(node.Id());
}

// Shakes the local rotation, so turns of a parent still carry the node while it shakes.
Tween ShakeRotation(Transform& node, float duration, glm::vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    TweenSystem* system = System();
    if (system == nullptr) return Tween{};
    Ref<Transform> ref(&node);
    return system
        ->ShakeRotation(
            node.gameObject().Id(),
            [ref]() {
                Transform* n = ref.Get();
                return n != nullptr ? n->LocalRotation() : glm::quat(1, 0, 0, 0);
            },
            [ref](const glm::quat& q) {
                if (Transform* n = ref.Get()) n->SetLocalRotation(q);
            },
            duration, strength, vibrato, randomness, fadeOut)
        .SetTarget(node.Id());
}

// The caller's functions go to the system as given, without the Ref check the other builders add,
// so what they capture must stay valid for as long as the tween can run.
template <class T>
Tween Value(Transform& node, std::function<T()> getter, std::function<void(const T&)> setter, T target,
            float duration) {
    TweenSystem* system = System();
    if (system == nullptr) return Tween{};
    return system->To<T>(node.gameObject().Id(), std::move(getter), std::move(setter), target, duration)
        .SetTarget(node.Id());
}
// The template body is visible only in this source file, so a type needs an instantiation here
// before other sources can link against it.
template Tween Value<float>(Transform&, std::function<float()>, std::function<void(const float&)>, float,
                            float);
template Tween Value<glm::vec2>(Transform&, std::function<glm::vec2()>, std::function<void(const glm::vec2&)>,
                                glm::vec2, float);
template Tween Value<glm::vec3>(Transform&, std::function<glm::vec3()>, std::function<void(const glm::vec3&)>,
                                glm::vec3, float);
template Tween Value<glm::vec4>(Transform&, std::function<glm::vec4()>, std::function<void(const glm::vec4&)>,
                                glm::vec4, float);

// Asks for the system directly, not through System(), so with none running it returns 0 and logs
// no error. The match is by target key: a tween later given another key through SetTarget is not
// stopped by this.
int KillTweensOf(const Transform& node, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system != nullptr ? system->Kill(node.Id(), complete) : 0;
}

void KillAll(bool complete) {
    if (TweenSystem* system = TweenSystem::Current()) system->KillAll(complete);
}

}  // namespace eng::Tweens
