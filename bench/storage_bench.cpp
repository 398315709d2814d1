// Cost of one saved integer write (a durable commit: one WAL sync) and one read, on this machine's disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace {
namespace fs = std::filesystem;

// A save in a fresh folder under the system's temporary directory, removed afterwards.
class BenchSave {
public:
    BenchSave() : folder(fs::temp_directory_path() / ("brawl-storage-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        eng::Debug::SetEchoToStderr(false);
        store = eng::SqliteKeyValueStore::Open(folder.string());
        eng::Debug::SetEchoToStderr(true);
    }
    ~BenchSave() {
        store.reset();
        fs::remove_all(folder);
    }
    fs::path folder;
    std::unique_ptr<eng::SqliteKeyValueStore> store;
};

void BM_SetInt(benchmark::State& state) {
    BenchSave save;
    if (!save.store->IsDurable()) state.SkipWithError("the save store fell back to memory");
    int value = 0;
    for (auto _ : state) {
        if (!save.store->SetInt("Coins", ++value)) state.SkipWithError("write failed");
    }
    state.SetLabel(save.store->JournalMode() + ", synchronous " +
                   std::to_string(save.store->SynchronousLevel()));
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the sync is wall time

void BM_GetInt(benchmark::State& state) {
    BenchSave save;
    if (!save.store->IsDurable() || !save.store->SetInt("Coins", 1234))
        state.SkipWithError("no durable save");
    for (auto _ : state) benchmark::DoNotOptimize(save.store->GetInt("Coins"));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
