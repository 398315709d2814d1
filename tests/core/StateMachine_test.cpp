/*
 * Drives a trigger-based state machine and compares what it does with one ordered list of events.
 * States are configured with transitions, actions, data callbacks and a controller; Fire then
 * looks up the trigger in the current state, runs the transition and logs the new state. A trigger
 * fired during a transition waits in a queue until that transition is complete. Exit data made by
 * the state being left travels to the data callback of the state being entered, and from there
 * enter data goes to its controller. The current state changes after the entry steps have run, and
 * several tests rest on that.
 */
#include "core/StateMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace brawl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The enumerators' names matter, since they appear in the expected log lines and error texts.
// Unconfigured is never passed to Configure, so it can stand for a state the machine does not
// know.
BRAWL_ENUM(S, Idle, Walk, Run, Menu, Super, Sub1, Sub2, Outer, Unconfigured);
BRAWL_ENUM(T, Go, Back, Stay, Next, Leave, InitLevel, A, B, C);

using Machine = StateMachine<S, T>;
using TransitionRef = ITransition<S, T>&;

std::string Name(S s) {
    return std::string(eng::EnumName(s));
}

// Every controller call, action, data callback and log line lands in one ordered list of events.
struct Events {
    std::vector<std::string> list;
    void Add(std::string event) { list.push_back(std::move(event)); }
};

// Carries the name of the state that was left, so a later callback can report whose exit data
// reached it.
struct TestExitData : ExitDataBase {
    explicit TestExitData(std::string from) : from(std::move(from)) {}
    std::string from;
};

struct TestEnterData : EnterDataBase {
    explicit TestEnterData(std::string text) : text(std::move(text)) {}
    std::string text;
};

class RecordingController : public IStateController {
public:
    RecordingController(std::string name, Events& events) : name_(std::move(name)), events_(events) {}

    void OnEntered(EnterDataBase* data) override {
        // The cast yields null both for no data and for data of another type, and the event is
        // then recorded without a text.
        auto* enter = dynamic_cast<TestEnterData*>(data);
        events_.Add(name_ + ".OnEntered" + (enter ? "(" + enter->text + ")" : ""));
        if (whileEntered) whileEntered();
        // The "done" event is added when a hook is set, so tests without one do not have to list
        // it.
        if (whileEntered) events_.Add(name_ + ".OnEntered done");
    }

    std::shared_ptr<ExitDataBase> OnExited() override {
        events_.Add(name_ + ".OnExited");
        return std::make_shared<TestExitData>(name_);
    }

    std::function<void()> whileEntered;  // extra work inside OnEntered (e.g. firing a trigger)

private:
    std::string name_;
    // The list is borrowed and must outlive the controller.
    Events& events_;
};

class StateMachineTest : public ::testing::Test {
protected:
    // Log lines go into the same list as the callbacks, which lets a test check their order
    // against each other.
    void SetUp() override {
        eng::Debug::SetEchoToStderr(false);
        eng::Debug::SetSink([this](std::string_view line) { events.Add("log: " + std::string(line)); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is.
        eng::Debug::SetSink({});
        eng::Debug::SetEchoToStderr(true);
    }

    RecordingController& Controller(S s) {
        // Controllers are held by pointer, so a returned reference stays valid when the vector
        // grows. They are stored in the order of the calls, which tests use to pick one by index.
        controllers.push_back(std::make_unique<RecordingController>(Name(s), events));
        return *controllers.back();
    }

    // A state with a controller, one entry and one exit action and both data callbacks, all recording.
    // The data delegate reports which ExitData it was handed.
    Machine::Configuration& Recorded(Machine& m, S s) {
        auto& config = m.Configure(s, &Controller(s));
        config.OnEnter([this, s] { events.Add("enter " + Name(s)); })
            .OnExit([this, s] { events.Add("exit " + Name(s)); })
            .OnGetStateData([this, s](TransitionRef t) -> std::shared_ptr<EnterDataBase> {
                // Exit data is null when no state was exited before, as on the way out of an
                // initial state; the event then says "none".
                auto* exit = dynamic_cast<TestExitData*>(t.ExitData().get());
                events.Add("data " + Name(s) + " from " + (exit ? exit->from : "none"));
                // Without enter data the controllers record a plain OnEntered.
                return nullptr;
            })
            .OnExitData([this, s](TransitionRef t) {
                events.Add("exitdata " + Name(s) + (t.ExitData() ? "" : " none"));
            });
        return config;
    }

    void TransitionCallback(Machine& m) {
        m.OnTransitioned([this] { events.Add("transitioned"); });
    }

    // Declared before the controllers, so it is destroyed after them; they keep a reference to it.
    Events events;
    std::vector<std::unique_ptr<RecordingController>> controllers;
};

// CanFire and permittedTriggers follow the same rule as Fire and count the state's own triggers.
// Back is permitted on Super and still refused in Sub1; the refusal is a log line, not an
// exception.
TEST_F(StateMachineTest, UnpermittedTriggerIsLoggedAndDropped) {
    Machine m(S::Sub1);
    m.Configure(S::Super).Permit(T::Back, S::Idle);
    m.Configure(S::Idle);
    m.Configure(S::Sub1).SubstateOf(S::Super).Permit(T::Go, S::Idle);

    m.Fire(T::Back);  // only the superstate accepts it: superstates are not consulted

    EXPECT_EQ(m.currentState(), S::Sub1);
    EXPECT_THAT(events.list, ElementsAre("log: 'Back' trigger is not configured for 'Sub1' state."));
    EXPECT_FALSE(m.CanFire(T::Back));
    EXPECT_TRUE(m.CanFire(T::Go));
    EXPECT_THAT(m.permittedTriggers(), ElementsAre(T::Go));
}

struct Alternative {
    S destination;
    std::optional<bool> guard;  // nothing: Permit without a guard
};

// The last field holds the indexes of the guards in the order they were called, so a case also
// fails if a guard is asked needlessly.
struct GuardCase {
    const char* name;
    std::vector<Alternative> alternatives;
    std::optional<S> expected;  // nothing: the machine stays in Idle, silently
    std::vector<int> guardsAsked;
};

TEST_F(StateMachineTest, FirstAlternativeWhoseGuardPassesWins) {
    const GuardCase cases[] = {
        {"second passes", {{S::Walk, false}, {S::Run, true}}, S::Run, {0, 1}},
        {"first passes, later not asked", {{S::Walk, true}, {S::Run, true}}, S::Walk, {0}},
        {"unguarded first shadows the rest", {{S::Walk, {}}, {S::Run, true}}, S::Walk, {}},
        {"guarded before unguarded", {{S::Walk, false}, {S::Run, {}}}, S::Run, {0}},
        {"all fail", {{S::Walk, false}, {S::Run, false}}, std::nullopt, {0, 1}},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.list.clear();
        std::vector<int> asked;
        Machine m(S::Idle);
        TransitionCallback(m);
        auto& idle = m.Configure(S::Idle);
        m.Configure(S::Walk);
        m.Configure(S::Run);
        for (int i = 0; i < static_cast<int>(c.alternatives.size()); ++i) {
            const Alternative& a = c.alternatives[i];
            if (!a.guard) {
                idle.Permit(T::Go, a.destination);
            } else {
                // The index and the result are captured by value because the guard runs after the
                // loop has moved on.
                idle.PermitIf(T::Go, a.destination, [&asked, i, pass = *a.guard] {
                    asked.push_back(i);
                    return pass;
                });
            }
        }

        EXPECT_TRUE(m.CanFire(T::Go));  // guards are not asked here
        EXPECT_TRUE(asked.empty());

        m.Fire(T::Go);

        // In "second passes", guard 0 says no and guard 1 says yes, giving {0, 1} and Run. In the
        // unguarded case the first alternative wins before any guard is reached, giving an empty
        // list.
        EXPECT_EQ(asked, c.guardsAsked);
        if (c.expected) {
            EXPECT_EQ(m.currentState(), *c.expected);
            EXPECT_THAT(events.list, ElementsAre("transitioned", "log: CURRENT STATE " + Name(*c.expected)));
        } else {
            EXPECT_EQ(m.currentState(), S::Idle);
            // When every guard refuses, nothing is logged, unlike a trigger that has no transition
            // at all.
            EXPECT_TRUE(events.list.empty());
        }
    }
}

// Unlike PermitIf, this guard decides during configuration whether the trigger is registered. A
// refusal leaves the trigger unknown to the state, so CanFire is false for Back, and firing Stay
// twice does not raise the count of 2.
TEST_F(StateMachineTest, PermitReentryIfAsksItsGuardOnceWhenConfigured) {
    int asked = 0;
    Machine m(S::Idle);
    m.Configure(S::Idle)
        .PermitReentryIf(T::Stay,
                         [&] {
                             ++asked;
                             return true;
                         })
        .PermitReentryIf(T::Back, [&] {
            ++asked;
            return false;
        });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(m.CanFire(T::Stay));
    EXPECT_FALSE(m.CanFire(T::Back));
    m.Fire(T::Stay);
    m.Fire(T::Stay);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m.currentState(), S::Idle);
}

TEST_F(StateMachineTest, TriggerFiredWhileEnteringRunsAfterTheTransitionCompleted) {
    Machine m(S::Idle);
    TransitionCallback(m);
    m.Configure(S::Idle).Permit(T::Go, S::Walk);
    Recorded(m, S::Walk).Permit(T::Go, S::Run);
    Recorded(m, S::Run);
    std::vector<S> stateSeen;
    // Index 0 is Walk's controller, because Walk was the first state set up through Recorded.
    controllers[0]->whileEntered = [&] {
        m.Fire(T::Go);
        stateSeen.push_back(m.currentState());
    };
    // Configuring Run again returns its existing configuration, so this action is added behind the
    // recording one.
    m.Configure(S::Run).OnEnter([&] { stateSeen.push_back(m.currentState()); });

    m.Fire(T::Go);

    // Entering runs the entry actions, then the data callback, then the controller; leaving runs
    // the exit actions, then the controller, then the exit data callback. Walk's log line comes
    // before the second transition starts, which shows the queued Go waited for the first to
    // finish.
    EXPECT_THAT(events.list,
                ElementsAre("transitioned", "enter Walk", "data Walk from none", "Walk.OnEntered",
                            "Walk.OnEntered done", "log: CURRENT STATE Walk",  //
                            "transitioned", "exit Walk", "Walk.OnExited", "exitdata Walk", "enter Run",
                            "data Run from Walk", "Run.OnEntered", "log: CURRENT STATE Run"));
    // Inside Walk's OnEntered the queued trigger has not run; while entering Run the machine reads Walk.
    EXPECT_THAT(stateSeen, ElementsAre(S::Idle, S::Walk));
    EXPECT_EQ(m.currentState(), S::Run);
}

TEST_F(StateMachineTest, TriggersFiredInsideOneTransitionRunInTheOrderFired) {
    Machine m(S::Idle);
    m.Configure(S::Idle).Permit(T::Go, S::Walk);
    // Each state accepts only its own trigger, so any other order would be logged and dropped.
    m.Configure(S::Walk).Permit(T::A, S::Run).OnEnter([&] {
        m.Fire(T::A);
        m.Fire(T::B);
        m.Fire(T::C);
    });
    m.Configure(S::Run).Permit(T::B, S::Menu);
    m.Configure(S::Menu).Permit(T::C, S::Idle);

    m.Fire(T::Go);

    EXPECT_THAT(events.list, ElementsAre("log: CURRENT STATE Walk", "log: CURRENT STATE Run",
                                         "log: CURRENT STATE Menu", "log: CURRENT STATE Idle"));
}

// The starting state was never entered, so there is nothing to undo: no exit action, no controller
// call and no exit data for Walk. The trip back through Back enters Idle properly, and from then
// on it exits like any other state.
TEST_F(StateMachineTest, FirstExitOfTheInitialStateRunsNothingOfIt) {
    Machine m(S::Idle);
    Recorded(m, S::Idle).Permit(T::Go, S::Walk);
    Recorded(m, S::Walk).Permit(T::Back, S::Idle);

    m.Fire(T::Go);
    EXPECT_THAT(events.list, ElementsAre("enter Walk", "data Walk from none", "Walk.OnEntered",
                                         "log: CURRENT STATE Walk"));

    // Once entered through a transition, the former initial state exits in full.
    m.Fire(T::Back);
    events.list.clear();
    m.Fire(T::Go);
    EXPECT_THAT(events.list, ElementsAre("exit Idle", "Idle.OnExited", "exitdata Idle", "enter Walk",
                                         "data Walk from Idle", "Walk.OnEntered", "log: CURRENT STATE Walk"));
}

TEST_F(StateMachineTest, ReentryOfAnActiveStateOnlyCallsBackAndLogs) {
    Machine m(S::Idle);
    m.OnTransitioned([&] { events.Add("replaced callback"); });
    TransitionCallback(m);  // one slot: replaces the first
    m.Configure(S::Idle).Permit(T::Go, S::Walk);
    // Next is an ordinary transition whose destination is the state itself, and it must act just
    // like the declared reentry.
    Recorded(m, S::Walk).PermitReentry(T::Stay).Permit(T::Next, S::Walk);
    m.Fire(T::Go);

    for (T trigger : {T::Stay, T::Next}) {
        SCOPED_TRACE(std::string(eng::EnumName(trigger)));
        events.list.clear();
        m.Fire(trigger);
        EXPECT_THAT(events.list, ElementsAre("transitioned", "log: CURRENT STATE Walk"));
        EXPECT_EQ(m.currentState(), S::Walk);
    }
}

// The initial state is current but not yet entered. The first Stay therefore runs its entry steps,
// with no exit before them; the second finds the state entered and is left with the callback and
// the log line.
TEST_F(StateMachineTest, ReentryOfTheInitialStateEntersItInFull) {
    Machine m(S::Idle);
    TransitionCallback(m);
    Recorded(m, S::Idle).PermitReentry(T::Stay);

    m.Fire(T::Stay);
    EXPECT_THAT(events.list, ElementsAre("transitioned", "enter Idle", "data Idle from none",
                                         "Idle.OnEntered", "log: CURRENT STATE Idle"));

    events.list.clear();
    m.Fire(T::Stay);
    EXPECT_THAT(events.list, ElementsAre("transitioned", "log: CURRENT STATE Idle"));
}

TEST_F(StateMachineTest, SubstatesEnterOutsideInAndExitInsideOut) {
    Machine m(S::Outer);
    Recorded(m, S::Outer).Permit(T::Go, S::Sub1);
    // Super is configured before the substates, because SubstateOf refuses a superstate that has
    // no configuration yet.
    Recorded(m, S::Super);
    Recorded(m, S::Sub1).SubstateOf(S::Super).Permit(T::Next, S::Sub2);
    Recorded(m, S::Sub2).SubstateOf(S::Super).Permit(T::Leave, S::Outer);

    m.Fire(T::Go);
    EXPECT_THAT(events.list, ElementsAre("enter Super", "data Super from none", "Super.OnEntered",  //
                                         "enter Sub1", "data Sub1 from none", "Sub1.OnEntered",
                                         "log: CURRENT STATE Sub1"));
    EXPECT_TRUE(m.IsInState(S::Sub1));
    // IsInState compares with the exact current state, so it is false for Super although Super has
    // been entered. Includes, checked at the end, is the question that covers substates.
    EXPECT_FALSE(m.IsInState(S::Super));

    events.list.clear();
    // Both substates share Super, so the move between them neither leaves nor enters it.
    m.Fire(T::Next);
    EXPECT_THAT(events.list, ElementsAre("exit Sub1", "Sub1.OnExited", "exitdata Sub1",  //
                                         "enter Sub2", "data Sub2 from Sub1", "Sub2.OnEntered",
                                         "log: CURRENT STATE Sub2"));

    events.list.clear();
    m.Fire(T::Leave);
    EXPECT_THAT(events.list, ElementsAre("exit Sub2", "Sub2.OnExited", "exitdata Sub2",     //
                                         "exit Super", "Super.OnExited", "exitdata Super",  //
                                         "enter Outer", "data Outer from Super", "Outer.OnEntered",
                                         "log: CURRENT STATE Outer"));

    EXPECT_TRUE(m.GetStateRepresentation(S::Super).Includes(S::Sub2));
    EXPECT_FALSE(m.GetStateRepresentation(S::Sub1).Includes(S::Super));
    EXPECT_EQ(m.GetStateRepresentation(S::Sub1).superState(), &m.GetStateRepresentation(S::Super));
}

TEST_F(StateMachineTest, ExitDataIsHandedToTheNextStatesDataAndNothingOutlivesTheTransition) {
    Machine m(S::Idle);
    m.Configure(S::Idle).Permit(T::Go, S::Walk);
    Recorded(m, S::Walk).Permit(T::Go, S::Run);
    // Weak pointers watch the data without keeping it alive, so they can show when the machine
    // lets go of it.
    std::weak_ptr<ExitDataBase> exitSeen;
    std::weak_ptr<EnterDataBase> enterMade;
    EnterDataBase* enterStored = nullptr;
    m.Configure(S::Run, &Controller(S::Run)).OnGetStateData([&](TransitionRef t) {
        exitSeen = t.ExitData();
        auto* exit = dynamic_cast<TestExitData*>(t.ExitData().get());
        auto data = std::make_shared<TestEnterData>("left " + (exit ? exit->from : "?"));
        enterMade = data;
        return data;
    });
    m.Configure(S::Run).OnEnter([&] { events.Add("enter Run"); });
    // The back of the list is Run's controller, created last. The pointer read inside OnEntered is
    // non-null only if the enter data is still held at that moment; it is compared with null later
    // and never dereferenced.
    controllers.back()->whileEntered = [&] { enterStored = enterMade.lock().get(); };
    m.Fire(T::Go);
    events.list.clear();

    m.Fire(T::Go);

    EXPECT_THAT(events.list,
                ElementsAre("exit Walk", "Walk.OnExited", "exitdata Walk", "enter Run",
                            "Run.OnEntered(left Walk)", "Run.OnEntered done", "log: CURRENT STATE Run"));
    EXPECT_NE(enterStored, nullptr);
    // The machine keeps neither object once Fire has returned. A callback that needs the data
    // longer has to hold its own shared pointer.
    EXPECT_TRUE(exitSeen.expired());
    EXPECT_TRUE(enterMade.expired());
}

// The second call changes nothing: the first controller stays, the second is ignored, and the
// Permit made in between is kept.
TEST_F(StateMachineTest, ConfiguringAStateTwiceReturnsTheFirstConfiguration) {
    Machine m(S::Idle);
    RecordingController& first = Controller(S::Idle);
    RecordingController& second = Controller(S::Idle);
    auto& a = m.Configure(S::Idle, &first);
    a.Permit(T::Go, S::Walk);
    auto& b = m.Configure(S::Idle, &second);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(m.GetStateRepresentation(S::Idle).Controller(), &first);
    EXPECT_TRUE(m.CanFire(T::Go));
    EXPECT_EQ(b.state(), S::Idle);
    EXPECT_EQ(&b.machine(), &m);
    EXPECT_EQ(&b.stateRepresentation(), &m.GetStateRepresentation(S::Idle));
}

TEST_F(StateMachineTest, ToStringListsEachPermittedTriggerWithATrailingSeparator) {
    Machine m(S::Idle);
    m.Configure(S::Idle).Permit(T::InitLevel, S::Walk);
    // Back is permitted twice, towards Idle and Run, yet ToString lists it once, since it prints
    // triggers and not transitions.
    m.Configure(S::Walk).Permit(T::Back, S::Idle).Permit(T::Next, S::Run).Permit(T::Back, S::Run);
    m.Configure(S::Run);
    EXPECT_EQ(m.ToString(), "Current state: Idle | Permitted triggers: InitLevel, ");
    m.Fire(T::InitLevel);
    EXPECT_EQ(m.ToString(), "Current state: Walk | Permitted triggers: Back, Next, ");
    m.Fire(T::Next);
    // With no trigger to list, the text ends right after the colon and its space.
    EXPECT_EQ(m.ToString(), "Current state: Run | Permitted triggers: ");
}

TEST_F(StateMachineTest, ExceptionFromACallbackLeavesTheQueueEmpty) {
    Machine m(S::Idle);
    bool fail = true;
    m.Configure(S::Idle).Permit(T::Go, S::Walk);
    m.Configure(S::Run);
    m.Configure(S::Walk)
        .Permit(T::Back, S::Run)
        .OnEnter([&] { m.Fire(T::Back); })  // queued behind the failing trigger
        .OnEnter([&] {
            if (fail) throw std::runtime_error("broken entry action");
        });

    EXPECT_THROW(m.Fire(T::Go), std::runtime_error);
    // The exception comes before the state would change, so the machine still reads Idle and has
    // logged no new state.
    EXPECT_EQ(m.currentState(), S::Idle);
    EXPECT_TRUE(events.list.empty());

    // Without the queue emptied, this Fire would find the dead trigger still queued and do nothing.
    fail = false;
    m.Fire(T::Go);
    // On the second try Walk is entered in full, and the Back fired by its first action then leads
    // on to Run.
    EXPECT_THAT(events.list, ElementsAre("log: CURRENT STATE Walk", "log: CURRENT STATE Run"));
    EXPECT_EQ(m.currentState(), S::Run);
}

// ---- actions and their identity -------------------------------------------------------------------

struct Door {
    void Open() { ++opened; }
    void Close() {}
    int opened = 0;
};

TEST_F(StateMachineTest, EntryActionsRunInOrderAddedAndEachKindOfIdentityRefusesItsDuplicate) {
    Door door;
    Door otherDoor;
    // The action is kept in a variable because a copy of it counts as the same action, while two
    // separately written lambdas count as different ones.
    StateAction lambda([&] { events.Add("lambda"); });
    Machine m(S::Idle);
    // The machine starts in Idle without entering it, so the first Stay is what makes the entry
    // actions below run.
    m.Configure(S::Idle).PermitReentry(T::Stay);
    auto& idle = m.Configure(S::Idle)
                     .OnEnter(lambda)
                     .OnEnter([&] { events.Add("another lambda"); })
                     .OnEnter(BRAWL_STATE_METHOD(&door, Door::Open))
                     .OnEnter(BRAWL_STATE_METHOD(&otherDoor, Door::Open))
                     .OnEnter(BRAWL_STATE_METHOD(&door, Door::Close))
                     .OnEnter(StateAction("count", [&] { events.Add("count"); }));

    m.Fire(T::Stay);
    EXPECT_THAT(events.list, ElementsAre("lambda", "another lambda", "count", "log: CURRENT STATE Idle"));
    EXPECT_EQ(door.opened, 1);
    EXPECT_EQ(otherDoor.opened, 1);

    struct Duplicate {
        StateAction action;
        std::string printed;
    };
    // Identity is the lambda's number, the object together with its method, or the given name. The
    // third row is refused despite its new label because door and Open match, and the fourth
    // despite its different body because the name matches. The same method on otherDoor was
    // accepted above.
    const Duplicate duplicates[] = {
        {lambda, lambda.ToString()},
        {BRAWL_STATE_METHOD(&door, Door::Open), "Door::Open"},
        {StateAction(&door, &Door::Open, "another name"), "another name"},
        {StateAction("count", [] {}), "count"},
    };
    for (const Duplicate& d : duplicates) {
        SCOPED_TRACE(d.printed);
        try {
            idle.OnEnter(d.action);
            ADD_FAILURE() << "duplicate accepted";
        } catch (const NotSupportedError& e) {
            // The message names the action being added, not the one already there, so the third
            // row reads "another name".
            EXPECT_EQ(std::string(e.what()), "Action " + d.printed + " is already added to entryActions");
        }
    }
    EXPECT_THAT(lambda.ToString(), ::testing::MatchesRegex("lambda #[0-9]+"));

    auto& exits = m.Configure(S::Walk).OnExit(BRAWL_STATE_METHOD(&door, Door::Open));
    // The same action may serve both entry and exit, since duplicates are looked for within one
    // list.
    EXPECT_NO_THROW(exits.OnEnter(BRAWL_STATE_METHOD(&door, Door::Open)));  // the lists are separate
    try {
        exits.OnExit(BRAWL_STATE_METHOD(&door, Door::Open));
        ADD_FAILURE() << "duplicate accepted";
    } catch (const NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "Action Door::Open is already added to exitActions");
    }
}

// ---- every error text ----------------------------------------------------------------------------

enum class Kind { Argument, NotSupported, KeyNotFound };

struct ErrorCase {
    const char* name;
    std::function<void(Machine&)> act;
    Kind kind;
    // The full message is compared, including the "(Parameter ...)" suffix of argument errors.
    std::string what;
    std::string paramName;  // for Kind::Argument
};

TEST_F(StateMachineTest, ErrorsCarryTheirFixedTexts) {
    // Reaches the representation behind the configuration, so that its own null checks are tested
    // too. The return type is spelled out because a deduced one would drop the reference.
    auto rep = [](Machine& m) -> IStateRepresentation<S, T>& { return m.GetStateRepresentation(S::Idle); };
    // The two layers differ in the first letter of their message, and OnTransitioned adds a full
    // stop, so three spellings must be kept apart.
    const std::string lower = "action parameter must not be null (Parameter 'action')";
    const std::string upper = "Action parameter must not be null (Parameter 'action')";
    const ErrorCase cases[] = {
        {"OnEnter null", [](Machine& m) { m.Configure(S::Idle).OnEnter(nullptr); }, Kind::Argument, lower,
         "action"},
        {"OnEnter empty function", [](Machine& m) { m.Configure(S::Idle).OnEnter(std::function<void()>{}); },
         Kind::Argument, lower, "action"},
        {"OnGetStateData null", [](Machine& m) { m.Configure(S::Idle).OnGetStateData(nullptr); },
         Kind::Argument, lower, "action"},
        {"OnExit null", [](Machine& m) { m.Configure(S::Idle).OnExit(nullptr); }, Kind::Argument, lower,
         "action"},
        {"OnExitData null", [](Machine& m) { m.Configure(S::Idle).OnExitData(nullptr); }, Kind::Argument,
         lower, "action"},
        {"AddEntryAction null", [&](Machine& m) { rep(m).AddEntryAction(nullptr); }, Kind::Argument, upper,
         "action"},
        {"SetEntryStateData null", [&](Machine& m) { rep(m).SetEntryStateData(nullptr); }, Kind::Argument,
         upper, "action"},
        {"AddExitAction null", [&](Machine& m) { rep(m).AddExitAction(nullptr); }, Kind::Argument, upper,
         "action"},
        {"SetExitData null", [&](Machine& m) { rep(m).SetExitData(nullptr); }, Kind::Argument, upper,
         "action"},
        {"OnTransitioned null", [](Machine& m) { m.OnTransitioned(nullptr); }, Kind::Argument,
         "Action parameter must not be null. (Parameter 'action')", "action"},
        {"representation of an unconfigured state",
         [](Machine& m) { m.GetStateRepresentation(S::Unconfigured); }, Kind::NotSupported,
         "State Unconfigured is not configured yet so no representation exists for it!", ""},
        {"fire towards an unconfigured state", [](Machine& m) { m.Fire(T::Leave); }, Kind::NotSupported,
         "State Unconfigured is not configured yet so no representation exists for it!", ""},
        {"fire in an unconfigured state",
         [](Machine&) {
             // A machine can be constructed in a state it does not know; the error comes with the
             // first Fire.
             Machine other(S::Unconfigured);
             other.Fire(T::Go);
         },
         Kind::NotSupported, "State Unconfigured is not configured yet so no representation exists for it!",
         ""},
        {"transition state of an unknown trigger", [&](Machine& m) { rep(m).GetTransitionState(T::C); },
         Kind::KeyNotFound, "No transition present for trigger C", ""},
        {"substate of itself", [](Machine& m) { m.Configure(S::Sub1).SubstateOf(S::Sub1); }, Kind::Argument,
         "Configuring Sub1 as a substate of Sub1 creates an illegal cyclic configuration.", ""},
        {"substate of its own substate",
         [](Machine& m) {
             // The chain puts Sub2 under Sub1 and Sub1 under Super. Placing Super under Sub2 would
             // close the loop, and the last call must notice this through two levels, not just for
             // a direct parent.
             m.Configure(S::Sub1).SubstateOf(S::Super);
             m.Configure(S::Sub2).SubstateOf(S::Sub1);
             m.Configure(S::Super).SubstateOf(S::Sub2);
         },
         Kind::Argument, "Configuring Super as a substate of Sub2 creates an illegal cyclic configuration.",
         ""},
        {"substate of an unconfigured state", [](Machine& m) { m.Configure(S::Sub1).SubstateOf(S::Outer); },
         Kind::NotSupported, "State Outer is not configured yet so no representation exists for it!", ""},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(S::Idle);
        // Permitting a transition to an unknown state is accepted, as the destination may be
        // configured later. It fails once the trigger is fired.
        m.Configure(S::Idle).Permit(T::Leave, S::Unconfigured);
        m.Configure(S::Super);
        try {
            c.act(m);
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.what);
            switch (c.kind) {
                case Kind::Argument: {
                    auto* argument = dynamic_cast<const ArgumentError*>(&e);
                    // A failed cast gives null here, and ASSERT stops the test before the pointer
                    // is used below.
                    ASSERT_NE(argument, nullptr);
                    // Argument errors also count as std::invalid_argument, and NotSupportedError
                    // as std::logic_error, so handlers for the standard types catch them.
                    EXPECT_NE(dynamic_cast<const std::invalid_argument*>(&e), nullptr);
                    EXPECT_EQ(argument->ParamName(), c.paramName);
                    break;
                }
                case Kind::NotSupported:
                    EXPECT_NE(dynamic_cast<const NotSupportedError*>(&e), nullptr);
                    EXPECT_NE(dynamic_cast<const std::logic_error*>(&e), nullptr);
                    break;
                case Kind::KeyNotFound:
                    EXPECT_NE(dynamic_cast<const KeyNotFoundError*>(&e), nullptr);
                    break;
            }
        }
    }
}

// A scene component that runs a state, for the binding test below.
class ComponentController : public eng::Component, public IStateController {
public:
    // Must be set before the state is entered, since both callbacks write through it without a
    // check.
    std::vector<std::string>* log = nullptr;
    void OnEntered(EnterDataBase*) override { log->push_back("component entered"); }
    std::shared_ptr<ExitDataBase> OnExited() override {
        log->push_back("component exited");
        return nullptr;
    }
};

// The machine is given plain controller pointers and does not own them, so it has to find out on
// its own that one is gone. The transitions themselves go on as usual; the controller calls are
// what drops out.
TEST_F(StateMachineTest, AControllerThatIsGoneIsNeverCalledAgain) {
    // A plain controller freed while its state is current, and one freed before its state is entered.
    Machine m(S::Idle);
    auto walk = std::make_unique<RecordingController>("Walk", events);
    auto run = std::make_unique<RecordingController>("Run", events);
    m.Configure(S::Idle).Permit(T::Go, S::Walk);
    m.Configure(S::Walk, walk.get()).Permit(T::Go, S::Run);
    m.Configure(S::Run, run.get()).Permit(T::Back, S::Walk);
    m.Fire(T::Go);
    // Walk is the current state here, so the next Fire has to leave a state whose controller no
    // longer exists.
    walk.reset();
    run.reset();
    events.list.clear();
    m.Fire(T::Go);  // leaves Walk (gone), enters Run (gone)
    m.Fire(T::Back);
    EXPECT_EQ(m.currentState(), S::Walk);
    // "OnE" occurs in both OnEntered and OnExited, so one search covers the two calls.
    for (const std::string& e : events.list) EXPECT_EQ(e.find("OnE"), std::string::npos) << e;

    // A scene component is gone as soon as it is destroyed, before the end of the frame frees it.
    eng::Runtime runtime;
    std::vector<std::string> log;
    auto* controller =
        runtime.engine().CreateScene("S").CreateObject("c")->AddComponent<ComponentController>();
    controller->log = &log;
    Machine scene(S::Idle);
    scene.Configure(S::Idle).Permit(T::Go, S::Walk);
    scene.Configure(S::Walk, controller).Permit(T::Back, S::Idle);
    scene.Fire(T::Go);
    // Destroy marks the component at once, while its memory stays until the frame ends. Back must
    // already skip OnExited in that gap.
    eng::Destroy(controller);
    scene.Fire(T::Back);
    EXPECT_EQ(log, std::vector<std::string>{"component entered"});
    // The frame frees the component. Entering Walk again must then still leave the log at its
    // single entry.
    runtime.engine().Frame(0.02f);
    scene.Fire(T::Go);
    EXPECT_EQ(log, std::vector<std::string>{"component entered"});
}

}  // namespace
}  // namespace brawl
