#pragma once
// The trigger-driven state machine every controller of the game is built on. A machine is configured once
// (states, the triggers each accepts and where they lead, actions, controllers, superstates), then
// triggers are fired at it.
//
// Firing from inside a callback is safe: the trigger is queued and carried out after the running
// transition has finished and currentState has moved on, in the order fired. A trigger the current state
// does not accept is logged and dropped; one whose guards all fail is dropped silently.
//
// One transition from A to B: the transition callback; A's exit actions, A's controller OnExited (its
// result becomes the transition's ExitData), A's exit-data callback; the superstates of A that do not
// contain B, innermost first; the superstates of B not yet active, outermost first; B's entry actions,
// B's data delegate, B's controller OnEntered; then currentState becomes B and "CURRENT STATE B" is
// logged. Until then currentState still reads A. The initial state counts as never entered: leaving it
// the first time runs none of its exit steps.
//
// Errors (configuration mistakes) are thrown with fixed texts; see core/Errors.h for their what() form.
// If a callback throws while a trigger is carried out, the exception leaves Fire and the queue is
// emptied (the failed trigger and anything queued behind it are dropped), so the next Fire runs normally.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/IStateController.h"
#include "core/StateConfiguration.h"
#include "core/StateRepresentation.h"
#include "core/Transition.h"
#include "platform/base/EnumNames.h"
#include "platform/base/Log.h"

namespace brawl {

// What the owner of a machine and its callbacks use.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class IStateMachine {
public:
    using Configuration = IStateConfiguration<TState, TTrigger>;
    using RepresentationType = IStateRepresentation<TState, TTrigger>;

    virtual ~IStateMachine() = default;

    virtual TState currentState() const = 0;
    // The current state's own triggers, in the order first configured (superstates are not consulted).
    virtual std::vector<TTrigger> permittedTriggers() const = 0;
    // Configuring a state again returns its first configuration; `controller` is then ignored.
    virtual Configuration& Configure(TState state, IStateController* controller = nullptr) = 0;
    virtual void Fire(TTrigger trigger) = 0;
    // Plain equality: being in a substate does not count as being in its superstate.
    virtual bool IsInState(TState state) const = 0;
    // True when the current state has the trigger configured; guards are not asked.
    virtual bool CanFire(TTrigger trigger) const = 0;
    // The one callback called on every transition carried out; replaces the earlier one.
    virtual void OnTransitioned(std::function<void()> action) = 0;
    virtual RepresentationType& GetStateRepresentation(TState state) const = 0;
    // "Current state: <state> | Permitted triggers: <trigger>, <trigger>, "
    virtual std::string ToString() const = 0;
};

// The state machine (see the top of this file).
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class StateMachine final : public IStateMachine<TState, TTrigger> {
    using Base = IStateMachine<TState, TTrigger>;
    using ConfigurationImpl = StateConfiguration<TState, TTrigger>;
    using Representation = StateRepresentation<TState, TTrigger>;

public:
    using typename Base::Configuration;
    using typename Base::RepresentationType;

    explicit StateMachine(TState initialState) : currentState_(initialState) {}

    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    TState currentState() const override { return currentState_; }
    std::vector<TTrigger> permittedTriggers() const override {
        return RepresentationOf(currentState_).permittedTriggers();
    }

    Configuration& Configure(TState state, IStateController* controller = nullptr) override {
        auto it = stateConfigurations_.find(state);
        if (it == stateConfigurations_.end()) {
            it = stateConfigurations_
                     .emplace(state, std::make_unique<ConfigurationImpl>(*this, state, controller))
                     .first;
        }
        return *it->second;
    }

    void Fire(TTrigger trigger) override {
        bool wasEmpty = fireQueue_.empty();
        fireQueue_.push_back(trigger);
        // A trigger is being carried out further up the stack; it will get to this one.
        if (!wasEmpty) return;
        try {
            while (!fireQueue_.empty()) {
                FireTrigger(fireQueue_.front());
                fireQueue_.pop_front();
            }
        } catch (...) {
            // Left in place, the failed trigger would make every later Fire think it is nested and return.
            fireQueue_.clear();
            throw;
        }
    }

    bool IsInState(TState state) const override { return currentState_ == state; }
    bool CanFire(TTrigger trigger) const override {
        return RepresentationOf(currentState_).CanHandle(trigger);
    }

    void OnTransitioned(std::function<void()> action) override {
        if (!action) throw ArgumentError("Action parameter must not be null.", "action");
        onTransition_ = std::move(action);
    }

    RepresentationType& GetStateRepresentation(TState state) const override {
        return RepresentationOf(state);
    }

    std::string ToString() const override {
        std::string text = "Current state: ";
        text += eng::EnumName(currentState_);
        text += " | Permitted triggers: ";
        for (TTrigger trigger : permittedTriggers()) {
            text += eng::EnumName(trigger);
            text += ", ";
        }
        return text;
    }

private:
    friend class StateConfiguration<TState, TTrigger>;

    Representation& RepresentationOf(TState state) const {
        auto it = stateConfigurations_.find(state);
        if (it == stateConfigurations_.end()) {
            throw NotSupportedError("State " + std::string(eng::EnumName(state)) +
                                    " is not configured yet so no representation exists for it!");
        }
        return it->second->representation();
    }

    void FireTrigger(TTrigger trigger) {
        Representation& source = RepresentationOf(currentState_);
        if (!source.CanHandle(trigger)) {
            eng::Debug::Log("'" + std::string(eng::EnumName(trigger)) + "' trigger is not configured for '" +
                            std::string(eng::EnumName(currentState_)) + "' state.");
            return;
        }
        const TransitionState<TState>* chosen = source.GetTransitionState(trigger);
        if (chosen == nullptr) return;
        const TState destinationState = chosen->State;
        Representation& destination = RepresentationOf(destinationState);

        if (onTransition_) onTransition_();
        Transition<TState, TTrigger> transition(currentState_, destinationState, trigger);
        source.OnExit(transition);
        destination.OnEnter(transition);
        currentState_ = destinationState;
        eng::Debug::Log("CURRENT STATE " + std::string(eng::EnumName(currentState_)));
    }

    std::map<TState, std::unique_ptr<ConfigurationImpl>> stateConfigurations_;
    std::function<void()> onTransition_;
    std::deque<TTrigger> fireQueue_;
    TState currentState_;
};

}  // namespace brawl
