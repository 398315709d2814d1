// Time from process start to the first presented frame of the real binary, in a real window.
// Needs a display: run it as   scripts/with-display build/release/bench/startup_bench
// Each iteration starts `brawl --frames 1` on a fresh data folder and reads the time the game logs
// when its first frame is on screen ("first frame presented N ms after start").

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string GameBinary() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "brawl";
    return (std::filesystem::path(std::string(self, static_cast<std::size_t>(n)))
                .parent_path()
                .parent_path() /
            "brawl")
        .string();
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const std::string binary = GameBinary();
    const auto data = std::filesystem::temp_directory_path() / "brawl_startup_bench";
    double totalMs = 0.0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const std::string cmd = binary + " --frames 1 --seed 1 --data-dir " + data.string() + " 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (pipe == nullptr) {
            state.SkipWithError("cannot start the game");
            return;
        }
        char line[512];
        int ms = -1;
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            int value = 0;
            if (std::sscanf(line, "first frame presented %d ms after start", &value) == 1) ms = value;
        }
        if (pclose(pipe) != 0 || ms < 0) {
            state.SkipWithError("the game did not present a frame (is a display available?)");
            return;
        }
        totalMs += ms;
        ++runs;
    }
    state.counters["first_frame_ms"] = runs > 0 ? totalMs / runs : 0.0;
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
