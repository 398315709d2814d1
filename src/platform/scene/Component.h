#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks below in a fixed order
// (see Engine.h): creation (Awake) and enable when the object first becomes active, Start before the
// component's first fixed or frame update, FixedUpdate per physics step, Update per frame, LateUpdate
// after all frame updates, OnDisable/OnDestroy on the way out. Physics calls the trigger and collision
// hooks after each step, never inside it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/Co.h"
#include "platform/async/RoutineHandle.h"
#include "platform/base/Object.h"

namespace eng {

class GameObject;
class Transform;
class Collider;    // physics: the collider on the other side of a contact
struct Collision;  // physics: contact record of a collision enter

// The per-frame hooks, each with its own dispatch list.
enum class ComponentHook : std::uint8_t { FixedUpdate, Update, LateUpdate };
inline constexpr std::size_t kComponentHookCount = 3;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    // Enabling calls OnEnable (and schedules Start once) when the object is active in the hierarchy;
    // disabling calls OnDisable. Updates run only while active and enabled.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The registered type name (as designer data writes it), or "" for unregistered types.
    const std::string& TypeName() const;

    // Convenience lookups on this component's object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a routine bound to this component: it ends silently when the component is destroyed.
    // Runs at once up to its first wait. An empty handle (and a log line) when no scheduler runs.
    RoutineHandle StartRoutine(Co routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override one of these leaves its dispatch list after the first call.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    std::uint8_t idleHooks_ = 0;  // bit per ComponentHook the component leaves empty
    std::uint32_t addOrder_ = 0;  // place among its object's components
};

}  // namespace eng

// The template members above are defined in GameObject.h: include that to use them.
