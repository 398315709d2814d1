#pragma once
// The fluent configuration handle of one state: its transitions, actions, data hand-off and superstate.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/Errors.h"
#include "core/IStateController.h"
#include "core/StateAction.h"
#include "core/StateRepresentation.h"
#include "platform/base/EnumNames.h"

namespace brawl {

template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class IStateMachine;
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class StateMachine;

// How a state is configured; every operation returns the same configuration so calls chain.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class IStateConfiguration {
public:
    using Guard = std::function<bool()>;
    using RepresentationType = IStateRepresentation<TState, TTrigger>;
    using EntryDataDelegate = typename RepresentationType::EntryDataDelegate;
    using ExitDataAction = typename RepresentationType::ExitDataAction;

    virtual ~IStateConfiguration() = default;

    virtual IStateMachine<TState, TTrigger>& machine() const = 0;
    virtual RepresentationType& stateRepresentation() const = 0;
    virtual TState state() const = 0;
    // Alternatives of one trigger are tried in the order configured; the first that passes wins.
    virtual IStateConfiguration& Permit(TTrigger trigger, TState destination) = 0;
    // The guard is asked every time the trigger is fired.
    virtual IStateConfiguration& PermitIf(TTrigger trigger, TState destination, Guard guard) = 0;
    virtual IStateConfiguration& PermitReentry(TTrigger trigger) = 0;
    // The guard is asked once, now: the reentry is configured only if it says yes.
    virtual IStateConfiguration& PermitReentryIf(TTrigger trigger, Guard guard) = 0;
    virtual IStateConfiguration& OnEnter(StateAction action) = 0;
    virtual IStateConfiguration& OnGetStateData(EntryDataDelegate action) = 0;
    virtual IStateConfiguration& OnExit(StateAction action) = 0;
    virtual IStateConfiguration& OnExitData(ExitDataAction action) = 0;
    // The superstate must be configured already.
    virtual IStateConfiguration& SubstateOf(TState superState) = 0;
};

// The one implementation of IStateConfiguration; owned by its machine, owns its state's representation.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class StateConfiguration final : public IStateConfiguration<TState, TTrigger> {
    using Base = IStateConfiguration<TState, TTrigger>;
    using Representation = StateRepresentation<TState, TTrigger>;

public:
    using typename Base::EntryDataDelegate;
    using typename Base::ExitDataAction;
    using typename Base::Guard;
    using typename Base::RepresentationType;

    StateConfiguration(StateMachine<TState, TTrigger>& machine, TState state, IStateController* controller)
        : machine_(machine), stateRepresentation_(std::make_unique<Representation>(state, controller)) {}

    StateConfiguration(const StateConfiguration&) = delete;
    StateConfiguration& operator=(const StateConfiguration&) = delete;

    IStateMachine<TState, TTrigger>& machine() const override { return machine_; }
    RepresentationType& stateRepresentation() const override { return *stateRepresentation_; }
    TState state() const override { return stateRepresentation_->state(); }

    Base& Permit(TTrigger trigger, TState destination) override {
        stateRepresentation_->AddTransition(trigger, {destination, nullptr});
        return *this;
    }

    Base& PermitIf(TTrigger trigger, TState destination, Guard guard) override {
        stateRepresentation_->AddTransition(trigger, {destination, std::move(guard)});
        return *this;
    }

    Base& PermitReentry(TTrigger trigger) override { return Permit(trigger, state()); }

    Base& PermitReentryIf(TTrigger trigger, Guard guard) override {
        // An empty guard counts as no guard, as it does for PermitIf.
        if (!guard || guard()) PermitReentry(trigger);
        return *this;
    }

    Base& OnEnter(StateAction action) override {
        if (!action) throw ArgumentError("action parameter must not be null", "action");
        stateRepresentation_->AddEntryAction(std::move(action));
        return *this;
    }

    Base& OnGetStateData(EntryDataDelegate action) override {
        if (!action) throw ArgumentError("action parameter must not be null", "action");
        stateRepresentation_->SetEntryStateData(std::move(action));
        return *this;
    }

    Base& OnExit(StateAction action) override {
        if (!action) throw ArgumentError("action parameter must not be null", "action");
        stateRepresentation_->AddExitAction(std::move(action));
        return *this;
    }

    Base& OnExitData(ExitDataAction action) override {
        if (!action) throw ArgumentError("action parameter must not be null", "action");
        stateRepresentation_->SetExitData(std::move(action));
        return *this;
    }

    Base& SubstateOf(TState superState) override {
        if (superState == state()) throw CyclicError(superState);
        Representation& super = machine_.RepresentationOf(superState);
        // A longer cycle (A in B, then B in A) would recurse without end on the first entry, so it is
        // refused with the same error as the direct one.
        for (const RepresentationType* outer = &super; outer != nullptr; outer = outer->superState()) {
            if (outer == stateRepresentation_.get()) throw CyclicError(superState);
        }
        stateRepresentation_->SetSuperState(&super);
        super.AddSubState(stateRepresentation_.get());
        return *this;
    }

    Representation& representation() const { return *stateRepresentation_; }

private:
    ArgumentError CyclicError(TState superState) const {
        return ArgumentError("Configuring " + std::string(eng::EnumName(state())) + " as a substate of " +
                             std::string(eng::EnumName(superState)) +
                             " creates an illegal cyclic configuration.");
    }

    StateMachine<TState, TTrigger>& machine_;
    std::unique_ptr<Representation> stateRepresentation_;
};

}  // namespace brawl
