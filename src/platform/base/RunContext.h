#pragma once
// The state of one run (the app's, a test's, a benchmark's) that the engine's modules reach without
// being handed it: the run's systems by role, its clock, its random source and each module's per-run
// state. The one process-wide pointer of the program is the current run context; every other "current"
// accessor (Engine::Current(), InputSystem::Current(), Time::DeltaTime(), a scene singleton) reads
// through it, so two runs never share state and a run that ends leaves nothing behind.
//
// `eng::Runtime` (platform/engine) is the context the builder makes and owns the systems of; this base
// part knows the systems only by name, so every module can read it without depending on the others.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/EngineSystem.h"

namespace eng {

class Engine;
class RoutineScheduler;
class TweenSystem;
class PhysicsSystem;
class InputSystem;
class UIInput;
class RenderSystem;
class AssetDatabase;
class KeyValueStore;
class AudioSystem;

// The run's clock as the frame function writes it and Time reads it.
struct ClockState {
    FrameTime current{};
    float timeScale = 1.0f;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

// The run's one seeded generator.
struct RandomState {
    std::uint64_t seed = 0;
    bool seeded = false;
    std::mt19937_64 engine;
};

class RunContext {
public:
    RunContext();
    virtual ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // The current run, or null when none is. A new context becomes current; when the current one ends,
    // the one that was current before it (if it is still alive) is current again.
    static RunContext* Current() { return current_; }
    void MakeCurrent() { current_ = this; }
    bool IsCurrent() const { return current_ == this; }

    // The run's systems by role; null where the run has none. Owned by whoever set them.
    struct Systems {
        Engine* engine = nullptr;
        RoutineScheduler* routines = nullptr;
        TweenSystem* tweens = nullptr;
        PhysicsSystem* physics = nullptr;
        InputSystem* input = nullptr;
        UIInput* ui = nullptr;
        RenderSystem* render = nullptr;
        AssetDatabase* assets = nullptr;
        KeyValueStore* store = nullptr;
        AudioSystem* audio = nullptr;
    };
    Systems systems;
    ClockState clock;
    RandomState random;

    // A module's per-run state of type T (default-constructed on first use, destroyed with the run, the
    // last made first). The engine keeps game state here too without knowing its types.
    template <class T>
    T& State() {
        const std::size_t index = TypeIndex<T>();
        if (index >= states_.size()) states_.resize(index + 1);
        if (!states_[index]) {
            auto box = std::make_unique<Box<T>>();
            T& value = box->value;
            states_[index] = std::move(box);
            order_.push_back(index);
            return value;
        }
        return static_cast<Box<T>*>(states_[index].get())->value;
    }
    template <class T>
    T* FindState() const {
        const std::size_t index = TypeIndex<T>();
        if (index >= states_.size() || !states_[index]) return nullptr;
        return &static_cast<Box<T>*>(states_[index].get())->value;
    }
    // Drops T's state; the next State<T>() starts fresh.
    template <class T>
    void ResetState() {
        const std::size_t index = TypeIndex<T>();
        if (index < states_.size()) states_[index].reset();
    }

    // Makes a run current for a while (an engine's frame, a run's teardown) and puts back the one that
    // was current, unless that one has ended meanwhile.
    class Scope {
    public:
        explicit Scope(const std::weak_ptr<RunContext*>& run) {
            if (auto alive = run.lock(); alive && *alive != current_) {
                if (current_ != nullptr) outer_ = current_->Liveness();
                current_ = *alive;
                swapped_ = true;
            }
        }
        ~Scope() {
            if (!swapped_) return;
            auto outer = outer_.lock();
            current_ = outer ? *outer : nullptr;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::weak_ptr<RunContext*> outer_;
        bool swapped_ = false;
    };

    // Reads as expired once this context is gone: for things that may outlive the run they joined.
    std::weak_ptr<RunContext*> Liveness() const { return alive_; }

    // The current run's system for a role, or null.
    template <class T>
    static T* Get(T* Systems::*slot) {
        return current_ != nullptr ? current_->systems.*slot : nullptr;
    }
    // Puts `value` in the current run's slot for its role (null empties it) and remembers that run in
    // `bound`, so the value's destructor can empty the slot again (Release) without touching a run
    // that has ended.
    template <class T>
    static void Install(T* Systems::*slot, T* value, std::weak_ptr<RunContext*>* bound) {
        if (current_ == nullptr) return;
        current_->systems.*slot = value;
        if (bound != nullptr) *bound = current_->Liveness();
    }
    template <class T>
    static void Release(T* Systems::*slot, const T* self, const std::weak_ptr<RunContext*>& bound) {
        if (auto alive = bound.lock()) {
            if ((*alive)->systems.*slot == self) (*alive)->systems.*slot = nullptr;
        }
    }

    // A system made outside the builder (a test's own scheduler, say) takes the current run's empty
    // slot for its role while it lives, and gives it back when it ends first. Never dangles: a context
    // that ends first simply forgets it.
    template <class T>
    class SlotBinding {
    public:
        SlotBinding(T* Systems::*slot, T* self) : slot_(slot), self_(self) {
            RunContext* context = Current();
            if (context != nullptr && context->systems.*slot_ == nullptr) {
                context->systems.*slot_ = self_;
                context_ = context->Liveness();
            }
        }
        ~SlotBinding() {
            if (auto alive = context_.lock()) {
                RunContext* context = *alive;
                if (context->systems.*slot_ == self_) context->systems.*slot_ = nullptr;
            }
        }
        SlotBinding(const SlotBinding&) = delete;
        SlotBinding& operator=(const SlotBinding&) = delete;

    private:
        T* Systems::*slot_;
        T* self_;
        std::weak_ptr<RunContext*> context_;
    };

private:
    struct BoxBase {
        virtual ~BoxBase() = default;
    };
    template <class T>
    struct Box final : BoxBase {
        T value{};
    };
    static std::size_t NextTypeIndex();
    template <class T>
    static std::size_t TypeIndex() {
        static const std::size_t index = NextTypeIndex();
        return index;
    }

    static inline RunContext* current_ = nullptr;
    std::vector<std::unique_ptr<BoxBase>> states_;
    std::vector<std::size_t> order_;
    std::shared_ptr<RunContext*> alive_;
    std::weak_ptr<RunContext*> previous_;

protected:
    // Destroys every per-run state now, the last made first (owners call it while their systems still
    // live, so a state's destructor may still reach them).
    void ClearStates();
};

// A value each run keeps for itself, spelled like a static member (`static inline PerRun<bool, Tag>
// Flag;` reads and assigns as `Owner::Flag`). The object holds nothing: the value lives in the current
// run's state and starts as T{} in every run. With no run, reads give T{} and writes are dropped.
template <class T, class Tag>
class PerRun {
public:
    T* Find() const {
        RunContext* run = RunContext::Current();
        return run != nullptr ? &run->State<Slot>().value : nullptr;
    }
    T Value() const {
        const T* value = Find();
        return value != nullptr ? *value : T{};
    }
    operator T() const { return Value(); }
    const PerRun& operator=(T value) const {
        if (T* slot = Find()) *slot = std::move(value);
        return *this;
    }
    // For counters.
    const PerRun& operator+=(T value) const {
        if (T* slot = Find()) *slot += value;
        return *this;
    }
    const PerRun& operator++() const { return *this += T{1}; }
    explicit operator bool() const requires(!std::is_same_v<T, bool>) { return static_cast<bool>(Value()); }
    // For callable values (hooks): calls the run's value.
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        return Value()(std::forward<Args>(args)...);
    }
    // For pointer values.
    T operator->() const requires std::is_pointer_v<T> { return Value(); }

private:
    struct Slot {
        T value{};
    };
};

}  // namespace eng
