#pragma once
// Identity and lifetime of everything a scene holds (objects and their components), and Ref<T>: the one
// way to refer to another object across frames. A Ref reads as empty as soon as its target is destroyed,
// which the game relies on ("a destroyed object is none").

#include <cassert>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/base/EngineSystem.h"

namespace eng {

// Base of scene objects and components: a stable id and the destroyed mark.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Never reused within a run; doubles as the owner id of routines, tweens and bodies.
    OwnerId Id() const { return id_; }
    // False from the moment Destroy is called on it (or on an ancestor), before it is freed.
    bool IsAlive() const { return !destroyed_; }

    // The live object with this id, or null when it is destroyed or freed.
    static Object* Resolve(OwnerId id);
    static bool IsAlive(const Object* object) { return object != nullptr && object->IsAlive(); }
    // The object with this id while it is not yet freed, destroyed or not (engine bookkeeping only).
    static Object* ResolveUnfreed(OwnerId id);

private:
    friend class GameObject;
    friend void Destroy(class Component* component);
    void MarkDestroyed() { destroyed_ = true; }

    OwnerId id_;
    bool destroyed_ = false;
};

// A generational handle to an Object-derived T. Empty when default-made, made from null, or when the
// target has been destroyed. Cheap to copy; resolving costs one table lookup.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target != nullptr ? static_cast<const Object*>(target)->Id() : 0) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.Id()) {}

    // The target, or null once it has been destroyed.
    T* Get() const {
        Object* object = Object::Resolve(id_);
        return object != nullptr ? static_cast<T*>(object) : nullptr;
    }
    // Reaching through an empty Ref is a programmer error (test it, or use Get()): asserted, also in
    // optimised builds.
    T* operator->() const {
        T* target = Get();
        assert(target != nullptr && "reached through a Ref whose object is gone or was never set");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        assert(target != nullptr && "reached through a Ref whose object is gone or was never set");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }

    // The id it was made from, also after the target died (0 for an empty Ref).
    OwnerId Id() const { return id_; }
    void Reset() { id_ = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    OwnerId id_ = 0;
};

}  // namespace eng

template <class T>
struct std::hash<eng::Ref<T>> {
    std::size_t operator()(const eng::Ref<T>& ref) const noexcept {
        return std::hash<eng::OwnerId>{}(ref.Id());
    }
};
