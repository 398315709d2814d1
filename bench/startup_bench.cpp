// Start-up and hitch measures of the real binary in a real window, each against the bare-window probe
// (bare_window_probe, built beside this program) measured in the same run, one process after another.
// Needs a display: run it as   scripts/with-display build/release/bench/startup_bench
//
// One round runs, interleaved so machine load hits both sides alike:
//   probe                   -> the bare window's first frame and its peak memory
//   brawl --frames 1        -> the game's first presented frame (fresh data folder)
//   brawl --frames 500      -> 10 s of level 0 played by the bot (fresh data folder): when the level is
//                              playable on screen, its longest and median frame, peak memory
//   probe --frames 200      -> the frame floor: a clear + swap with as many samples as the game's own
//                              frame (its "renderer:" line: none on a software rasteriser), with a resolve
//                              blit when multisampled, so the ratio compares like with like
//   brawl --frames 500      -> the same with an empty shader cache: a player's very first launch
// Times run from fork() to the moment the child's line reaches us, so loading and linking count as they
// do for a player. Memory is the child's peak resident set (ru_maxrss) and, sampled from /proc while it
// runs, its peak anonymous memory (heap, stacks, driver buffers: what is not a page of a mapped file).
// Mesa keeps the programs its software rasteriser compiled in a disk cache, and the game its linked
// programs in its cache folder: every run here but the first-launch one uses caches of this benchmark's
// own, warmed by unmeasured runs until they stop growing (two or three launches), so the numbers do not
// depend on what earlier programs left in the user's caches.
// Rounds: BRAWL_STARTUP_ROUNDS (default 5); the game's multisampling: BRAWL_STARTUP_MSAA (default: the
// game's own); samples of the floor: BRAWL_STARTUP_SAMPLES (default: the game's); frames of each played run:
// BRAWL_STARTUP_FRAMES (default 500; the test suite's smoke pass plays fewer, the figures are then rough).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path BuildDir() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    return std::filesystem::path(std::string(self, static_cast<std::size_t>(n))).parent_path().parent_path();
}

// What one child process said, and when.
struct RunResult {
    bool ok = false;
    double peakMb = 0.0;
    double peakAnonMb = 0.0;
    std::vector<std::pair<double, std::string>> lines;  // ms after fork, line

    std::optional<double> TimeOf(const std::string& prefix) const {
        for (const auto& [ms, line] : lines)
            if (line.rfind(prefix, 0) == 0) return ms;
        return std::nullopt;
    }
    std::optional<std::string> Line(const std::string& prefix) const {
        for (const auto& [ms, line] : lines)
            if (line.rfind(prefix, 0) == 0) return line;
        return std::nullopt;
    }
};

// The samples of the game's 3D frame, from its "renderer: ..., samples N, ..." line (4 when it gave none).
int GameSamples(const RunResult& run) {
    const auto line = run.Line("renderer: ");
    if (!line) return 4;
    const std::size_t at = line->find(", samples ");
    return at == std::string::npos ? 4 : std::atoi(line->c_str() + at + 10);
}

// The anonymous resident memory of a running process, in KiB (0 once it has exited).
long RssAnonKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Files in a folder and its subfolders (0 when it does not exist).
std::size_t CountFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        n += it->is_regular_file(ec) ? 1 : 0;
    return n;
}

// Runs `argv` to its end; `shaderCache` is the shader cache folder it gets: Mesa's, and the game's own
// cache folder (its compiled programs) inside it.
RunResult Run(const std::vector<std::string>& argv, const std::filesystem::path& shaderCache) {
    RunResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
        setenv("XDG_CACHE_HOME", shaderCache.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    // Peak anonymous memory: sampled every few milliseconds until the child is gone (the kernel keeps
    // only the peak of the whole resident set).
    std::atomic<bool> running{true};
    std::atomic<long> peakAnonKb{0};
    std::thread sampler([&] {
        while (running.load()) {
            peakAnonKb.store(std::max(peakAnonKb.load(), RssAnonKb(pid)));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    FILE* in = fdopen(fds[0], "r");
    char line[1024];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // The game's log lines carry a time stamp prefix; keep the message part for matching.
        const std::size_t at = text.find("] ");
        if (at != std::string::npos && !text.empty() && text[0] == '[') text = text.substr(at + 2);
        result.lines.emplace_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                                  text);
    }
    fclose(in);
    // The pipe closes as the child exits; one last sample while it may still be there.
    peakAnonKb.store(std::max(peakAnonKb.load(), RssAnonKb(pid)));
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    running.store(false);
    sampler.join();
    result.peakAnonMb = static_cast<double>(peakAnonKb.load()) / 1024.0;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    return result;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Number(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return -1.0;
    return std::atof(line.c_str() + at + key.size());
}

void BM_StartupTable(benchmark::State& state) {
    const std::filesystem::path build = BuildDir();
    const std::string game = (build / "brawl").string();
    const std::string probe = (build / "bench" / "bare_window_probe").string();
    const auto data =
        std::filesystem::temp_directory_path() / ("brawl_startup_bench_" + std::to_string(getpid()));
    const char* roundsEnv = std::getenv("BRAWL_STARTUP_ROUNDS");
    const int rounds = std::max(1, roundsEnv ? std::atoi(roundsEnv) : 5);
    const char* samplesEnv = std::getenv("BRAWL_STARTUP_SAMPLES");
    const char* msaaEnv = std::getenv("BRAWL_STARTUP_MSAA");
    const char* framesEnv = std::getenv("BRAWL_STARTUP_FRAMES");
    const std::string playFrames = std::to_string(std::max(2, framesEnv ? std::atoi(framesEnv) : 500));
    auto gameArgs = [&](std::vector<std::string> args) {
        if (msaaEnv != nullptr) {
            args.insert(args.begin() + 1, msaaEnv);
            args.insert(args.begin() + 1, "--msaa");
        }
        return args;
    };

    // This run's own shader caches: one kept warm (every launch after a player's first), and one
    // emptied before each first-launch run.
    const std::filesystem::path warmCache = data.string() + "_shaders";
    const std::filesystem::path coldCache = data.string() + "_shaders_empty";
    std::filesystem::remove_all(warmCache);
    const std::vector<std::string> playArgs =
        gameArgs({game, "--frames", playFrames, "--autoplay", "--seed", "1", "--data-dir", data.string()});

    std::vector<double> probeFirst, gameFirst, levelShown, playable, longest, afterFirst, median, floorFrame,
        probeMb, gameMb, probeAnonMb, gameAnonMb, coldFirst, coldPlayable, coldLongest;
    double worstLongest = 0.0;
    int floorSamples = 0;
    for (auto _ : state) {
        // Not measured: fills the warm cache with what the game and the probe compile. Mesa needs a few
        // launches for that (a launch that finds its compiled shaders in the cache can still build and
        // store a few more), so the game runs until a run adds nothing to the cache.
        Run({probe, "--frames", "2", "--samples", samplesEnv ? samplesEnv : "4"}, warmCache);
        for (std::size_t files = CountFiles(warmCache), warmRuns = 0; warmRuns < 6; ++warmRuns) {
            std::filesystem::remove_all(data);
            Run(playArgs, warmCache);
            const std::size_t now = CountFiles(warmCache);
            if (now == files) break;
            files = now;
        }
        for (int r = 0; r < rounds; ++r) {
            const RunResult p = Run({probe}, warmCache);
            std::filesystem::remove_all(data);
            const RunResult g =
                Run(gameArgs({game, "--frames", "1", "--seed", "1", "--data-dir", data.string()}), warmCache);
            const auto pt = p.TimeOf("first frame presented");
            const auto gt = g.TimeOf("first frame presented");
            if (!p.ok || !g.ok || !pt || !gt) {
                state.SkipWithError(
                    "the game or the probe did not present a frame (is a display available?)");
                return;
            }
            probeFirst.push_back(*pt);
            gameFirst.push_back(*gt);
            probeMb.push_back(p.peakMb);
            probeAnonMb.push_back(p.peakAnonMb);

            std::filesystem::remove_all(data);
            const RunResult play = Run(playArgs, warmCache);
            const auto onScreen = play.TimeOf("level playable on screen");
            const auto shown = play.TimeOf("level on screen");
            const auto summary = play.Line("frame times:");
            if (!play.ok || !onScreen || !summary) {
                state.SkipWithError(("the level never became playable in " + playFrames + " frames").c_str());
                return;
            }
            playable.push_back(*onScreen);
            if (shown) levelShown.push_back(*shown);
            longest.push_back(Number(*summary, "longest "));
            worstLongest = std::max(worstLongest, longest.back());
            afterFirst.push_back(Number(*summary, "longest after the first "));
            median.push_back(Number(*summary, "level median "));
            gameMb.push_back(play.peakMb);
            gameAnonMb.push_back(play.peakAnonMb);
            const std::string samples = samplesEnv ? samplesEnv : std::to_string(GameSamples(play));
            floorSamples = std::atoi(samples.c_str());
            const RunResult f = Run({probe, "--frames", "200", "--samples", samples}, warmCache);
            const auto floorLine = f.Line("frame median ");
            if (!f.ok || !floorLine) {
                state.SkipWithError("the probe's frame loop failed");
                return;
            }
            floorFrame.push_back(Number(*floorLine, "frame median "));

            // A player's first launch: nothing compiled yet.
            std::filesystem::remove_all(data);
            std::filesystem::remove_all(coldCache);
            const RunResult cold = Run(playArgs, coldCache);
            const auto coldScreen = cold.TimeOf("level playable on screen");
            const auto coldFrame = cold.TimeOf("first frame presented");
            const auto coldSummary = cold.Line("frame times:");
            if (!cold.ok || !coldScreen || !coldFrame || !coldSummary) {
                state.SkipWithError(
                    ("the first-launch run never became playable in " + playFrames + " frames").c_str());
                return;
            }
            coldFirst.push_back(*coldFrame);
            coldPlayable.push_back(*coldScreen);
            coldLongest.push_back(Number(*coldSummary, "longest "));
        }
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(warmCache);
    std::filesystem::remove_all(coldCache);

    const double bare = Median(probeFirst);
    auto& c = state.counters;
    c["bare_first_frame_ms"] = bare;
    c["first_frame_ms"] = Median(gameFirst);
    c["first_frame_ratio"] = Median(gameFirst) / bare;
    c["level_shown_ms"] = Median(levelShown);
    c["level_shown_ratio"] = Median(levelShown) / bare;
    c["playable_ms"] = Median(playable);
    c["playable_ratio"] = Median(playable) / bare;
    c["longest_frame_ms"] = Median(longest);
    c["longest_frame_worst_ms"] = worstLongest;
    c["longest_after_first_ms"] = Median(afterFirst);
    c["level_frame_median_ms"] = Median(median);
    c["floor_frame_ms"] = Median(floorFrame);
    c["floor_samples"] = floorSamples;
    c["frame_ratio"] = Median(median) / Median(floorFrame);
    c["bare_peak_mb"] = Median(probeMb);
    c["peak_mb"] = Median(gameMb);
    c["memory_ratio"] = Median(gameMb) / Median(probeMb);
    c["bare_peak_anon_mb"] = Median(probeAnonMb);
    c["peak_anon_mb"] = Median(gameAnonMb);
    c["anon_memory_ratio"] = Median(gameAnonMb) / Median(probeAnonMb);
    c["first_launch_first_frame_ms"] = Median(coldFirst);
    c["first_launch_playable_ms"] = Median(coldPlayable);
    c["first_launch_longest_frame_ms"] = Median(coldLongest);
    std::printf(
        "\n%d interleaved rounds (medians)\n"
        "  first presented frame   %7.1f ms   bare window %7.1f ms   %.2fx  (goal <= 1.5x)\n"
        "  level 0 on screen       %7.1f ms   (built, behind the consent dialog)  %.2fx\n"
        "  level 0 playable        %7.1f ms                           %.2fx  (goal <= 2x)\n"
        "  longest frame, 10 s     %7.1f ms   after the first %7.1f ms   (goal <= 50 ms)\n"
        "                                     worst round     %7.1f ms\n"
        "  level 0 frame median    %7.2f ms   floor %7.2f ms         %.2fx  (goal <= 2.5x; floor %d "
        "samples)\n"
        "  peak memory             %7.1f MB   bare window %7.1f MB   %.2fx  (goal <= 1.5x)\n"
        "    of it anonymous       %7.1f MB   bare window %7.1f MB   %.2fx\n"
        "  first launch (empty shader cache): first frame %.1f ms (%.2fx), playable %.1f ms (%.2fx),\n"
        "                                     longest frame %.1f ms\n",
        rounds, Median(gameFirst), bare, Median(gameFirst) / bare, Median(levelShown),
        Median(levelShown) / bare, Median(playable), Median(playable) / bare, Median(longest),
        Median(afterFirst), worstLongest, Median(median), Median(floorFrame),
        Median(median) / Median(floorFrame), floorSamples, Median(gameMb), Median(probeMb),
        Median(gameMb) / Median(probeMb), Median(gameAnonMb), Median(probeAnonMb),
        Median(gameAnonMb) / Median(probeAnonMb), Median(coldFirst), Median(coldFirst) / bare,
        Median(coldPlayable), Median(coldPlayable) / bare, Median(coldLongest));
}
BENCHMARK(BM_StartupTable)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
