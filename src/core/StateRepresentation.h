#pragma once
// The run-time record of one state of a state machine: its transitions, its actions and controller, its
// substates, and whether it is active.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Errors.h"
#include "core/IStateController.h"
#include "core/StateAction.h"
#include "core/Transition.h"
#include "platform/base/EnumNames.h"

namespace brawl {

// One alternative of a trigger: the destination and an optional guard (no guard always passes).
template <typename TState>
struct TransitionState {
    TState State;
    std::function<bool()> Condition;
};

// What a state knows and does, as its configuration and its machine use it.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class IStateRepresentation {
public:
    using TransitionList = std::vector<TransitionState<TState>>;
    // Trigger -> alternatives, kept in the order the triggers were first configured.
    using TransitionMap = std::vector<std::pair<TTrigger, TransitionList>>;
    using TransitionType = ITransition<TState, TTrigger>;
    using EntryDataDelegate = StateDataDelegate<TransitionType&>;
    using ExitDataAction = std::function<void(TransitionType&)>;

    virtual ~IStateRepresentation() = default;

    virtual TState state() const = 0;
    virtual IStateRepresentation* superState() const = 0;
    virtual void SetSuperState(IStateRepresentation* superState) = 0;
    virtual const TransitionMap& transitions() const = 0;
    virtual std::vector<TTrigger> permittedTriggers() const = 0;
    virtual IStateController* Controller() const = 0;
    virtual bool CanHandle(TTrigger trigger) const = 0;
    virtual void AddTransition(TTrigger trigger, TransitionState<TState> alternative) = 0;
    // The first alternative whose guard passes, or null when none does. Throws KeyNotFoundError for a
    // trigger without alternatives.
    virtual const TransitionState<TState>* GetTransitionState(TTrigger trigger) const = 0;
    virtual void OnEnter(TransitionType& transition) = 0;
    virtual void OnExit(TransitionType& transition) = 0;
    virtual void AddEntryAction(StateAction action) = 0;
    virtual void AddExitAction(StateAction action) = 0;
    virtual void SetEntryStateData(EntryDataDelegate action) = 0;
    virtual void SetExitData(ExitDataAction action) = 0;
    // True for this state and, recursively, for every substate of it.
    virtual bool Includes(TState state) const = 0;
};

// The one implementation of IStateRepresentation, owned by its state's configuration.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class StateRepresentation final : public IStateRepresentation<TState, TTrigger> {
    using Base = IStateRepresentation<TState, TTrigger>;

public:
    using typename Base::EntryDataDelegate;
    using typename Base::ExitDataAction;
    using typename Base::TransitionMap;
    using typename Base::TransitionType;

    StateRepresentation(TState state, IStateController* controller)
        : state_(state), controller_(controller) {}

    StateRepresentation(const StateRepresentation&) = delete;
    StateRepresentation& operator=(const StateRepresentation&) = delete;

    TState state() const override { return state_; }
    Base* superState() const override { return superState_; }
    void SetSuperState(Base* superState) override { superState_ = superState; }
    const TransitionMap& transitions() const override { return ownTransitions_; }

    std::vector<TTrigger> permittedTriggers() const override {
        std::vector<TTrigger> triggers;
        triggers.reserve(ownTransitions_.size());
        for (const auto& entry : ownTransitions_) triggers.push_back(entry.first);
        return triggers;
    }

    // Null once the bound controller is gone: a destroyed controller is never called.
    IStateController* Controller() const override { return controller_.Get(); }
    bool CanHandle(TTrigger trigger) const override { return Find(trigger) != nullptr; }

    void AddTransition(TTrigger trigger, TransitionState<TState> alternative) override {
        for (auto& entry : ownTransitions_) {
            if (entry.first == trigger) {
                entry.second.push_back(std::move(alternative));
                return;
            }
        }
        ownTransitions_.emplace_back(trigger, typename Base::TransitionList{std::move(alternative)});
    }

    const TransitionState<TState>* GetTransitionState(TTrigger trigger) const override {
        const auto* list = Find(trigger);
        if (list == nullptr) {
            throw KeyNotFoundError("No transition present for trigger " +
                                   std::string(eng::EnumName(trigger)));
        }
        for (const auto& alternative : *list) {
            if (!alternative.Condition || alternative.Condition()) return &alternative;
        }
        return nullptr;
    }

    void OnEnter(TransitionType& transition) override {
        // Outermost superstate first; an already active one (we came from a sibling) is left alone.
        if (superState_ != nullptr) superState_->OnEnter(transition);
        if (isActive_) return;
        for (const auto& action : entryActions_) action();
        std::shared_ptr<EnterDataBase> data = entryDataAction_ ? entryDataAction_(transition) : nullptr;
        transition.SetEnterDataBase(data);
        if (IStateController* controller = controller_.Get()) controller->OnEntered(data.get());
        isActive_ = true;
    }

    void OnExit(TransitionType& transition) override {
        // The initial state was never entered, so its first exit runs nothing.
        if (!isActive_) return;
        // Reentry, or a move into one of our substates: we stay active.
        if (Includes(transition.destination())) return;
        for (const auto& action : exitActions_) action();
        isActive_ = false;
        IStateController* controller = controller_.Get();
        transition.SetExitData(controller != nullptr ? controller->OnExited() : nullptr);
        if (exitDataAction_) exitDataAction_(transition);
        if (superState_ != nullptr) superState_->OnExit(transition);
    }

    void AddEntryAction(StateAction action) override {
        AddAction(entryActions_, std::move(action), "entryActions");
    }
    void AddExitAction(StateAction action) override {
        AddAction(exitActions_, std::move(action), "exitActions");
    }

    void SetEntryStateData(EntryDataDelegate action) override {
        if (!action) throw ArgumentError("Action parameter must not be null", "action");
        entryDataAction_ = std::move(action);
    }

    void SetExitData(ExitDataAction action) override {
        if (!action) throw ArgumentError("Action parameter must not be null", "action");
        exitDataAction_ = std::move(action);
    }

    bool Includes(TState state) const override {
        if (state == state_) return true;
        for (const Base* subState : subStates_) {
            if (subState->Includes(state)) return true;
        }
        return false;
    }

    // Called by the substate's configuration (SubstateOf), together with the substate's SetSuperState.
    void AddSubState(Base* subState) { subStates_.push_back(subState); }

private:
    const typename Base::TransitionList* Find(TTrigger trigger) const {
        for (const auto& entry : ownTransitions_) {
            if (entry.first == trigger) return &entry.second;
        }
        return nullptr;
    }

    static void AddAction(std::vector<StateAction>& actions, StateAction action, const char* listName) {
        if (!action) throw ArgumentError("Action parameter must not be null", "action");
        for (const auto& existing : actions) {
            if (existing.SameAs(action)) {
                throw NotSupportedError("Action " + action.ToString() + " is already added to " + listName);
            }
        }
        actions.push_back(std::move(action));
    }

    TState state_;
    Base* superState_ = nullptr;
    ControllerBinding controller_;
    TransitionMap ownTransitions_;
    bool isActive_ = false;
    std::vector<StateAction> entryActions_;
    std::vector<StateAction> exitActions_;
    EntryDataDelegate entryDataAction_;
    ExitDataAction exitDataAction_;
    std::vector<Base*> subStates_;
};

}  // namespace brawl
