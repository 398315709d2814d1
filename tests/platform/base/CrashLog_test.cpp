// A crash leaves its line in the log: a probe process (CrashProbe.cpp) with the game's log and crash
// handler crashes in each way the handler covers; the log then holds what was logged before, one crash
// line with the version, the signal and the return addresses, and the symbolised frames, and the process
// still ended of its signal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the probe; returns its wait status. The sanitizers' own fault handlers are switched off in the
// child so that the handler under test is the one the signal meets, as in a shipped build.
int RunProbe(const fs::path& log, const std::string& how) {
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            asan = entry + ":";
        } else {
            env.push_back(entry);
        }
    }
    env.push_back(asan + "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:handle_sigill=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = BRAWL_CRASH_PROBE, logArg = log.string(), howArg = how;
    char* argv[] = {binary.data(), logArg.data(), howArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(CrashLog, EachCrashLeavesOneLineWithTheVersionAndItsFramesAndEndsOfItsSignal) {
    const fs::path dir = fs::path(BRAWL_TEST_BINARY_DIR) / "crash-log";
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* how;
        int sig;
        const char* name;
    };
    const Case cases[] = {
        {"SIGSEGV", SIGSEGV, "SIGSEGV"}, {"fault", SIGSEGV, "SIGSEGV"}, {"SIGABRT", SIGABRT, "SIGABRT"},
        {"abort", SIGABRT, "SIGABRT"},   {"SIGFPE", SIGFPE, "SIGFPE"},  {"SIGBUS", SIGBUS, "SIGBUS"},
        {"SIGILL", SIGILL, "SIGILL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const fs::path log = dir / (std::string(c.how) + ".log");
        const int status = RunProbe(log, c.how);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the process ends of the signal, status " << status;
        EXPECT_EQ(WTERMSIG(status), c.sig);

        const std::vector<std::string> lines = Lines(log);
        ASSERT_GE(lines.size(), 3u) << "the line logged before, the crash line, at least one frame";
        // The log's own lines carry the seconds since start; the crash handler writes raw ones.
        const std::string before = "] probe running";
        EXPECT_TRUE(lines[0].size() >= before.size() &&
                    lines[0].compare(lines[0].size() - before.size(), before.size(), before) == 0)
            << lines[0];
        const std::string expected =
            "CRASH: brawl " BRAWL_VERSION ": signal " + std::to_string(c.sig) + " (" + c.name + ") at 0x";
        EXPECT_EQ(lines[1].rfind(expected, 0), 0u) << lines[1];
        std::size_t frames = 0, probeFrames = 0;
        for (std::size_t i = 2; i < lines.size(); ++i) {
            frames += lines[i].find("[0x") != std::string::npos ? 1 : 0;
            probeFrames += lines[i].find("brawl_crash_probe") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(frames, lines.size() - 2) << "every line after the crash line is a frame";
        EXPECT_GE(probeFrames, 1u) << "the frames reach into the crashed program itself";
    }
    fs::remove_all(dir);
}

}  // namespace
