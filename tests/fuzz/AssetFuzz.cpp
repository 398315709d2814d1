// A mutation driver over the designer data: each case changes one file of a copy of assets/ in one of
// the ways a designer's editor, a merge or a bad disk could, then runs the game binary on it twice —
// the asset check, and (when the check passes) the bot playing three levels headless with a run report.
// It counts three kinds of finding: a crash (a signal, a sanitizer report, an assertion, or memory past
// the cap of one case), a hang (past the time limit), and data the check accepts but the game then fails
// on or gets stuck on (the report must show the three levels played). Every finding is kept as a small
// regression file; the files already kept are replayed first, every run.
//
// Deterministic: the same seed and case count give the same mutations, in the same order.
//
//   brawl_asset_fuzz --binary build/asan/brawl --assets assets --work /tmp/fuzz
//                    [--seed N] [--cases N | --seconds N] [--regressions DIR] [--keep DIR]

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// splitmix64: small, fully specified, the same on every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t state_;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string Repeat(const std::string& piece, std::size_t count) {
    std::string s;
    s.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) s += piece;
    return s;
}

// Positions of the first character of every number in the text (outside strings).
std::vector<std::size_t> Numbers(const std::string& t) {
    std::vector<std::size_t> at;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if ((c == '-' || (c >= '0' && c <= '9')) && (i == 0 || std::strchr(":[, \n", t[i - 1])))
            at.push_back(i);
    }
    return at;
}

std::size_t NumberEnd(const std::string& t, std::size_t at) {
    std::size_t end = at;
    while (end < t.size() && std::strchr("-+.eE0123456789", t[end])) ++end;
    return end;
}

// Positions of every string value (the opening quote), keys included.
std::vector<std::size_t> Strings(const std::string& t) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '"') continue;
        at.push_back(i);
        for (++i; i < t.size() && t[i] != '"'; ++i) {
            if (t[i] == '\\') ++i;
        }
    }
    return at;
}

std::size_t StringEnd(const std::string& t, std::size_t at) {
    for (std::size_t i = at + 1; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return t.size();
}

// One mutation of a JSON text; `names` are asset paths of the folder, for references to other files.
std::string Mutate(std::string t, Rng& rng, const std::vector<std::string>& names, std::string& what) {
    static const char* const kNumbers[] = {
        "1e309", "-1e309", "-1",  "0", "-0",  "2147483647",       "-2147483648", "4294967296", "1e30",
        "-1e30", "1e-30",  "0.5", "3", "1e6", "9007199254740993", "100000",      "-100000"};
    static const char* const kValues[] = {"null", "true", "{}",         "[]",
                                          "\"\"", "[[]]", "{\"x\": 1}", "[1, 2, 3]"};
    if (t.empty()) t = "{}";
    switch (rng.Below(10)) {
        case 0: {  // a number replaced by an awkward one
            const auto nums = Numbers(t);
            if (nums.empty()) break;
            const std::size_t at = nums[rng.Below(nums.size())];
            const char* v = kNumbers[rng.Below(std::size(kNumbers))];
            t.replace(at, NumberEnd(t, at) - at, v);
            what = std::string("number -> ") + v;
            return t;
        }
        case 1: {  // a string replaced: another asset's path, empty, or a path leaving the folder
            const auto strs = Strings(t);
            if (strs.empty()) break;
            const std::size_t at = strs[rng.Below(strs.size())];
            std::string v;
            switch (rng.Below(4)) {
                case 0:
                    v = "\"\"";
                    break;
                case 1:
                    v = "\"../../etc/passwd\"";
                    break;
                default: {
                    std::string n = names[rng.Below(names.size())];
                    if (n.size() > 5) n.resize(n.size() - 5);  // without ".json", as data files write them
                    v = "\"" + n + "\"";
                }
            }
            t.replace(at, StringEnd(t, at) - at, v);
            what = "string -> " + v;
            return t;
        }
        case 2: {  // any value replaced by one of another kind
            const auto nums = Numbers(t);
            if (nums.empty()) break;
            const std::size_t at = nums[rng.Below(nums.size())];
            const char* v = kValues[rng.Below(std::size(kValues))];
            t.replace(at, NumberEnd(t, at) - at, v);
            what = std::string("value -> ") + v;
            return t;
        }
        case 3: {  // deep nesting in place of a value
            const auto nums = Numbers(t);
            if (nums.empty()) break;
            const std::size_t at = nums[rng.Below(nums.size())];
            const std::size_t depth = std::size_t{1} << (2 + rng.Below(14));  // 4 .. 32768
            const bool objects = rng.Below(2) == 0;
            const std::string deep = objects ? Repeat("{\"a\":", depth) + "1" + Repeat("}", depth)
                                             : Repeat("[", depth) + "1" + Repeat("]", depth);
            t.replace(at, NumberEnd(t, at) - at, deep);
            what = "nesting " + std::to_string(depth);
            return t;
        }
        case 4: {  // a byte changed
            const std::size_t at = rng.Below(t.size());
            static const char kBytes[] = "{}[]\":,0-9e.\\ \x01\xff";
            t[at] = kBytes[rng.Below(sizeof kBytes - 1)];
            what = "byte at " + std::to_string(at);
            return t;
        }
        case 5: {  // a range deleted
            const std::size_t at = rng.Below(t.size());
            const std::size_t n = 1 + rng.Below(std::min<std::size_t>(200, t.size() - at));
            t.erase(at, n);
            what = "deleted " + std::to_string(n) + " bytes";
            return t;
        }
        case 6: {  // a range repeated many times (long lists, many components)
            const std::size_t at = rng.Below(t.size());
            const std::size_t n = 1 + rng.Below(std::min<std::size_t>(120, t.size() - at));
            const std::size_t times = 1 + rng.Below(rng.Below(4) == 0 ? 20000 : 20);
            t.insert(at, Repeat(t.substr(at, n), times));
            what = "repeated " + std::to_string(n) + " bytes x" + std::to_string(times);
            return t;
        }
        case 7: {  // truncated
            t.resize(rng.Below(t.size()));
            what = "truncated";
            return t;
        }
        case 8: {  // the whole record emptied
            t = rng.Below(2) == 0 ? "{}" : "";
            what = "emptied";
            return t;
        }
        default: {  // a list element duplicated or an array emptied
            const auto open = t.find('[', rng.Below(t.size()));
            if (open == std::string::npos) break;
            const auto close = t.find(']', open);
            if (close == std::string::npos) break;
            t.replace(open, close - open + 1, "[]");
            what = "array emptied";
            return t;
        }
    }
    what = "appended garbage";
    return t + ",}";
}

struct Outcome {
    enum class Kind { Exited, Crashed, Hung } kind = Kind::Exited;
    int code = 0;
    std::string output;
};

// The memory one run may take, MB: data that makes the game's memory grow without bound is a finding, not
// a machine brought to its knees. A sanitized game is held to it by its own RSS watchdog (its shadow
// memory would trip an address-space limit at once), any other by an address-space limit.
constexpr long kCaseMemoryMb = 3072;

// The environment of a run: this process's, with the sanitizer's memory limit added.
std::vector<std::string> RunEnvironment() {
    std::vector<std::string> env;
    bool asan = false;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string v = *e;
        if (v.rfind("ASAN_OPTIONS=", 0) == 0) {
            v += ":hard_rss_limit_mb=" + std::to_string(kCaseMemoryMb);
            asan = true;
        }
        env.push_back(std::move(v));
    }
    if (!asan) env.push_back("ASAN_OPTIONS=hard_rss_limit_mb=" + std::to_string(kCaseMemoryMb));
    return env;
}

// Runs the binary with a time limit; its output goes to a file in `work` (kept for a finding).
Outcome Run(const std::string& binary, const std::vector<std::string>& args, const fs::path& log,
            int seconds) {
    std::vector<char*> argv;
    std::string bin = binary;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> envText = RunEnvironment();
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Outcome out;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        // Not a finding: the binary went away (rebuilt under the run?). Counting on would only lie.
        std::fprintf(stderr, "fuzz: cannot start %s; stopping\n", binary.c_str());
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
#ifndef __SANITIZE_ADDRESS__
    const rlimit cap{static_cast<rlim_t>(kCaseMemoryMb) << 20, static_cast<rlim_t>(kCaseMemoryMb) << 20};
    prlimit(pid, RLIMIT_AS, &cap, nullptr);
#endif
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            out.kind = Outcome::Kind::Hung;
            out.output = ReadText(log);
            return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out.output = ReadText(log);
    if (WIFSIGNALED(status)) {
        out.kind = Outcome::Kind::Crashed;
        out.code = WTERMSIG(status);
    } else {
        out.code = WEXITSTATUS(status);
        // 0 good, 1 bad data said clearly; anything else is not an answer the game gives.
        if (out.code != 0 && out.code != 1) out.kind = Outcome::Kind::Crashed;
    }
    return out;
}

struct Options {
    std::string binary, assets, work, regressions, keep;
    std::uint64_t seed = 1;
    long cases = 20;
    long seconds = 0;
    int timeout = 60;
};

// "levels/Level_01.json" <-> "levels__Level_01.json"
std::string Flatten(const std::string& assetPath) {
    std::string s = assetPath;
    for (std::size_t at; (at = s.find('/')) != std::string::npos;) s.replace(at, 1, "__");
    return s;
}
std::string Unflatten(std::string name) {
    for (std::size_t at; (at = name.find("__")) != std::string::npos;) name.replace(at, 2, "/");
    return name;
}

struct Totals {
    long cases = 0, runs = 0, crashes = 0, hangs = 0, gaps = 0, checkedOk = 0;
    long refusedInPlay = 0;  // refused by the check only once its bot had played the levels
};

class Driver {
public:
    explicit Driver(Options o) : opt_(std::move(o)), rng_(opt_.seed) {}

    int Main() {
        const fs::path work = opt_.work;
        fs::remove_all(work);
        fs::create_directories(work);
        tree_ = work / "assets";
        fs::copy(opt_.assets, tree_, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(tree_)) {
            if (e.is_regular_file() && e.path().extension() == ".json")
                files_.push_back(fs::relative(e.path(), tree_).generic_string());
        }
        std::sort(files_.begin(), files_.end());
        if (files_.empty()) {
            std::fprintf(stderr, "fuzz: no data files under %s\n", opt_.assets.c_str());
            return 2;
        }

        // Every finding ever kept, first.
        std::vector<fs::path> kept;
        if (!opt_.regressions.empty() && fs::is_directory(opt_.regressions)) {
            for (const auto& e : fs::directory_iterator(opt_.regressions))
                if (e.is_regular_file() && e.path().extension() == ".json") kept.push_back(e.path());
        }
        std::sort(kept.begin(), kept.end());
        for (const fs::path& k : kept) {
            // "<flattened asset path>.<tag>.json": the tag keeps several findings per file apart.
            std::string name = k.filename().string();
            name.resize(name.size() - 5);
            const auto dot = name.rfind('.');
            const std::string target =
                Unflatten(name.substr(0, dot == std::string::npos ? name.size() : dot));
            if (std::find(files_.begin(), files_.end(), target) == files_.end()) {
                std::fprintf(stderr, "fuzz: %s names no data file (%s)\n", k.c_str(), target.c_str());
                ++totals_.crashes;
                continue;
            }
            Case(target, ReadText(k), "regression " + k.filename().string(), false);
        }

        const auto end = Clock::now() + std::chrono::seconds(opt_.seconds);
        for (long n = 0; opt_.seconds > 0 ? Clock::now() < end : n < opt_.cases; ++n) {
            const std::string& target = files_[rng_.Below(files_.size())];
            const std::string original = ReadText(tree_ / target);
            std::string what;
            std::string text = Mutate(original, rng_, files_, what);
            if (rng_.Below(3) == 0) {  // now and then two changes at once
                std::string more;
                text = Mutate(text, rng_, files_, more);
                what += " + " + more;
            }
            Case(target, text, "case " + std::to_string(n) + ": " + target + ": " + what, true);
        }
        std::printf(
            "fuzz: seed %llu, %ld cases, %ld runs, %ld accepted by the check (%ld more refused by its bot "
            "pass); %ld crashes, %ld hangs, %ld accepted but failed in the game\n",
            static_cast<unsigned long long>(opt_.seed), totals_.cases, totals_.runs, totals_.checkedOk,
            totals_.refusedInPlay, totals_.crashes, totals_.hangs, totals_.gaps);
        return totals_.crashes + totals_.hangs + totals_.gaps == 0 ? 0 : 1;
    }

private:
    void Case(const std::string& target, const std::string& text, const std::string& label, bool keep) {
        ++totals_.cases;
        const std::string original = ReadText(tree_ / target);
        WriteText(tree_ / target, text);
        const fs::path log = fs::path(opt_.work) / "last-run.log";
        Outcome check = Run(opt_.binary, {"--check-assets", "--assets", tree_.string()}, log, opt_.timeout);
        ++totals_.runs;
        std::string finding;
        if (check.kind == Outcome::Kind::Crashed) finding = "crash in the asset check";
        if (check.kind == Outcome::Kind::Hung) finding = "hang in the asset check";
        if (finding.empty() && check.code == 1 &&
            check.output.find(": played by the bot, ") != std::string::npos)
            ++totals_.refusedInPlay;
        if (finding.empty() && check.code == 0) {
            ++totals_.checkedOk;
            const fs::path data = fs::path(opt_.work) / "data";
            fs::remove_all(data);
            // A changed level record is played from its own level; any other change from a drawn one.
            const std::string level =
                std::to_string(LevelOf(target).value_or(static_cast<int>(rng_.Below(10))));
            // The bot plays three levels from there, as a player would; a level that cannot end runs out
            // its game-time budget and is reported unfinished.
            const fs::path report = fs::path(opt_.work) / "report.json";
            fs::remove(report);
            Outcome game =
                Run(opt_.binary,
                    {"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--level", level, "--report",
                     report.string(), "--assets", tree_.string(), "--data-dir", data.string()},
                    log, opt_.timeout);
            ++totals_.runs;
            if (game.kind == Outcome::Kind::Crashed)
                finding = "crash in the game";
            else if (game.kind == Outcome::Kind::Hung)
                finding = "hang in the game";
            else if (game.code != 0)
                finding = "accepted by the check but failed in the game";
            else if (ReadText(report).find("\"levelsPlayed\":3,") == std::string::npos)
                finding = "accepted by the check but the game got stuck (fewer than 3 levels played)";
            check = game;
        }
        WriteText(tree_ / target, original);
        if (finding.empty()) return;
        if (finding.rfind("crash", 0) == 0)
            ++totals_.crashes;
        else if (finding.rfind("hang", 0) == 0)
            ++totals_.hangs;
        else
            ++totals_.gaps;
        std::string tail =
            check.output.size() > 1500 ? check.output.substr(check.output.size() - 1500) : check.output;
        std::fprintf(stderr, "fuzz: %s: %s\n%s\n", label.c_str(), finding.c_str(), tail.c_str());
        if (keep && !opt_.keep.empty()) {
            fs::create_directories(opt_.keep);
            const fs::path file = fs::path(opt_.keep) / (Flatten(target) + "." + std::to_string(opt_.seed) +
                                                         "-" + std::to_string(totals_.cases) + ".json");
            WriteText(file, text);
            std::fprintf(stderr, "fuzz: kept as %s\n", file.c_str());
        }
    }

    // The level number whose record `target` is, from the copy's level list ("levels/Level_03" as its
    // third entry is level 2); none for any other file.
    std::optional<int> LevelOf(const std::string& target) const {
        if (target.rfind("levels/", 0) != 0 || target == "levels/Levels.json") return std::nullopt;
        const std::string list = ReadText(tree_ / "levels" / "Levels.json");
        const std::string name = "\"" + target.substr(0, target.size() - 5) + "\"";  // without ".json"
        const std::size_t at = list.find(name);
        if (at == std::string::npos) return std::nullopt;
        const std::size_t open = list.find('[');
        if (open == std::string::npos || open > at) return std::nullopt;
        // Two quotes for each entry before this one.
        return static_cast<int>(std::count(list.begin() + static_cast<std::ptrdiff_t>(open),
                                           list.begin() + static_cast<std::ptrdiff_t>(at), '"') /
                                2);
    }

    Options opt_;
    Rng rng_;
    fs::path tree_;
    std::vector<std::string> files_;
    Totals totals_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "fuzz: %s expects a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--binary")
            o.binary = value();
        else if (a == "--assets")
            o.assets = value();
        else if (a == "--work")
            o.work = value();
        else if (a == "--regressions")
            o.regressions = value();
        else if (a == "--keep")
            o.keep = value();
        else if (a == "--seed")
            o.seed = std::stoull(value());
        else if (a == "--cases")
            o.cases = std::stol(value());
        else if (a == "--seconds")
            o.seconds = std::stol(value());
        else if (a == "--timeout")
            o.timeout = std::stoi(value());
        else {
            std::fprintf(stderr, "fuzz: unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    if (o.binary.empty() || o.assets.empty() || o.work.empty()) {
        std::fprintf(stderr,
                     "usage: brawl_asset_fuzz --binary BRAWL --assets DIR --work DIR [--seed N] "
                     "[--cases N | --seconds N] [--regressions DIR] [--keep DIR] [--timeout S]\n");
        return 2;
    }
    // A sanitizer report must end the process with a signal, never with the game's own exit code 1.
    setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1", 0);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:abort_on_error=1:print_stacktrace=1", 0);
    return Driver(std::move(o)).Main();
}
