#pragma once
// Makes a scene component the one reachable instance of its type (GameRoot::Instance(), ...). The
// instance registers itself in its creation hook; a read before that finds it by search. A second
// component of the type destroys itself at creation; the first stays registered. The registration
// belongs to the current run, so a new run (a test) starts with none.

#include <cassert>
#include <stdexcept>

#include "platform/assets/FieldCodec.h"
#include "platform/base/RunContext.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace brawl {

// Reading an instance that does not exist.
class NullReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// `Base` is the component kind the singleton is (eng::Component, or an interface of a lower folder that
// the singleton implements, such as the map controller the shop calls).
template <class T, class Base = eng::Component>
class ComponentSingleton : public Base {
public:
    // Set in the scene: the registered instance's object survives scene changes. Default false.
    bool dontDestroyOnLoad = false;

    // The registered live instance; found by search (and registered) when there is none. Throws
    // NullReferenceError "Can't find MONO SINGLETON!" when no live active T exists in any loaded scene.
    static T& Instance() {
        T* found = TryInstance();
        if (found == nullptr) throw NullReferenceError("Can't find MONO SINGLETON!");
        return *found;
    }
    // The registered instance or a searched one (then registered), or null; for code that may run where
    // none exists, such as every frame outside its scene, so a miss costs a search and never a throw.
    static T* TryInstance() {
        if (T* registered = Registered().Get()) return registered;
        T* found = eng::FindObjectOfType<T>();
        if (found == nullptr) return nullptr;
        Registered() = found;
        if (found->dontDestroyOnLoad) eng::Engine::Current().DontDestroyOnLoad(found->gameObject());
        return found;
    }
    static bool HasRegisteredInstance() { return static_cast<bool>(Registered()); }

    // Null clears the registration; a first (or replacing a destroyed) instance registers; a different
    // one while a live instance is registered is destroyed (the component only, not its object).
    static void SetInstance(T* value) {
        if (value == nullptr) {
            Registered() = nullptr;
            return;
        }
        T* registered = Registered().Get();
        if (registered == nullptr) {
            Registered() = value;
            if (value->dontDestroyOnLoad) eng::Engine::Current().DontDestroyOnLoad(value->gameObject());
        } else if (registered != value) {
            eng::Destroy(value);
        }
    }

    // Derived classes that override Awake call this first.
    void Awake() override { SetInstance(static_cast<T*>(this)); }

    // Derived field tables start with this.
    static void DeclareSingletonFields(eng::Fields<T>& f) {
        f.template Add<bool>("dontDestroyOnLoad", &T::dontDestroyOnLoad);
    }

private:
    struct Registration {
        eng::Ref<T> instance;
    };
    static eng::Ref<T>& Registered() {
        eng::RunContext* run = eng::RunContext::Current();
        assert(run != nullptr && "a scene singleton is reached outside any run");
        return run->State<Registration>().instance;
    }
};

}  // namespace brawl
