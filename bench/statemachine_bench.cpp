// Cost of carrying out one trigger: a transition between two states with controllers and actions, a
// reentry, and a trigger the state does not accept (which is logged).

#include <benchmark/benchmark.h>

#include <memory>

#include "core/StateMachine.h"
#include "platform/base/Log.h"

namespace {

BRAWL_ENUM(BenchState, Idle, Run);
BRAWL_ENUM(BenchTrigger, Go, Back, Stay, Unused);

class CountingController : public brawl::IStateController {
public:
    void OnEntered(brawl::EnterDataBase*) override { ++entered; }
    std::shared_ptr<brawl::ExitDataBase> OnExited() override { return nullptr; }
    int entered = 0;
};

// The machine is given pointers to `idle` and `run`, and its actions capture `this`, so a
// BenchMachine must stay where it was built. `machine` is declared last and so destroyed first,
// while the controllers still exist.
struct BenchMachine {
    BenchMachine() : machine(BenchState::Idle) {
        // The setting is static and isn't restored here; it keeps log lines, such as those for
        // unaccepted triggers, from being echoed to stderr during timing.
        eng::Debug::SetEchoToStderr(false);
        machine.Configure(BenchState::Idle, &idle)
            .Permit(BenchTrigger::Go, BenchState::Run)
            .PermitReentry(BenchTrigger::Stay)
            .OnEnter([this] { ++actions; });
        machine.Configure(BenchState::Run, &run).Permit(BenchTrigger::Back, BenchState::Idle).OnExit([this] {
            ++actions;
        });
    }
    CountingController idle, run;
    int actions = 0;
    brawl::StateMachine<BenchState, BenchTrigger> machine;
};

// Go leads from Idle to Run and Back returns, so each iteration starts in Idle and counts as two
// items. Both actions belong to the Back leg: Run's exit and Idle's entry.
void BM_TransitionThereAndBack(benchmark::State& state) {
    BenchMachine b;
    for (auto _ : state) {
        b.machine.Fire(BenchTrigger::Go);
        b.machine.Fire(BenchTrigger::Back);
    }
    benchmark::DoNotOptimize(b.actions);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TransitionThereAndBack);

void BM_Reentry(benchmark::State& state) {
    BenchMachine b;
    for (auto _ : state) b.machine.Fire(BenchTrigger::Stay);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Reentry);

// Neither state permits Unused, so the machine stays in Idle and each iteration repeats the same
// refusal.
void BM_UnacceptedTrigger(benchmark::State& state) {
    BenchMachine b;
    for (auto _ : state) b.machine.Fire(BenchTrigger::Unused);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnacceptedTrigger);

}  // namespace
