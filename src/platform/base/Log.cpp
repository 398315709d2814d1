#include "platform/base/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <execinfo.h>
#include <signal.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/base/RegularFile.h"

namespace eng {
namespace {

// The process's start, as near as a static gets to it: every line in the file says how long after it.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    std::size_t bytes = 0;  // in the file so far
    std::size_t maxBytes = Debug::DefaultMaxFileBytes;
    bool echo = true;
    Debug::Sink sink;
};

LogState& LogOfRun() {
    static LogState state;
    return state;
}

// The open log file's descriptor for the crash handler, which may take no lock: -1 while none is open.
std::atomic<int> g_logFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

std::string RotatedPath(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    const std::string::size_type slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".1";
    return path.substr(0, dot) + ".1" + path.substr(dot);
}

// Opens `s.path` for appending, first moving a file at its limit aside (replacing the older one). Called
// with the lock held, the crash handler's descriptor following the file.
// The file is never a symbolic link (which could send the log over any file the player may write) nor a
// FIFO or device; `error` says which it was.
bool OpenLocked(LogState& s, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(s.path, ec))) {
        const auto size = std::filesystem::file_size(s.path, ec);
        if (!ec && size >= s.maxBytes) std::filesystem::rename(s.path, RotatedPath(s.path), ec);
    }
    FileHandle handle = regular_file::OpenForAppending(s.path, error);
    if (!handle.IsOpen()) return false;
    s.file = ::fdopen(handle.Fd(), "a");
    if (s.file == nullptr) {
        *error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    handle.Release();
    std::fseek(s.file, 0, SEEK_END);
    s.bytes = static_cast<std::size_t>(std::ftell(s.file));
    g_logFd.store(fileno(s.file));
    return true;
}

void Write(std::string_view prefix, std::string_view line) {
    LogState& s = LogOfRun();
    Debug::Sink sink;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) {
            std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                         static_cast<int>(line.size()), line.data());
        }
        if (s.file) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
            const int written =
                std::fprintf(s.file, "[%9.3f] %.*s%.*s\n", seconds, static_cast<int>(prefix.size()),
                             prefix.data(), static_cast<int>(line.size()), line.data());
            std::fflush(s.file);
            s.bytes += written > 0 ? static_cast<std::size_t>(written) : 0;
            // A long run (the bot through thousands of levels) keeps at most two files' worth.
            if (s.bytes >= s.maxBytes) {
                g_logFd.store(-1);
                std::fclose(s.file);
                s.file = nullptr;
                std::string ignored;
                OpenLocked(s, &ignored);
            }
        }
        sink = s.sink;
    }
    if (sink) {
        if (prefix.empty()) {
            sink(line);
        } else {
            std::string full(prefix);
            full.append(line);
            sink(full);
        }
    }
}

}  // namespace

void Debug::Log(std::string_view line) {
    Write({}, line);
}

void Debug::LogError(std::string_view line) {
    Write("ERROR: ", line);
}

bool Debug::OpenLogFile(const std::string& path, std::size_t maxBytes) {
    bool ok = false;
    std::string why;
    {
        LogState& s = LogOfRun();
        std::lock_guard lock(s.mutex);
        g_logFd.store(-1);
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        s.path = path;
        s.maxBytes = std::max<std::size_t>(maxBytes, 1);
        ok = OpenLocked(s, &why);
    }
    if (!ok) LogError("cannot open log file " + path + ": it " + why + "; this run logs to stderr only");
    return ok;
}

std::string Debug::RotatedLogPath(const std::string& path) {
    return RotatedPath(path);
}

void Debug::CloseLogFile() {
    LogState& s = LogOfRun();
    std::lock_guard lock(s.mutex);
    g_logFd.store(-1);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& s = LogOfRun();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Debug::SetSink(Sink sink) {
    LogState& s = LogOfRun();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

#if defined(__EMSCRIPTEN__)
// A browser has no signals: a trap ends the page's run, and the page reports it with its own stack.
void Debug::InstallCrashHandler(std::string_view) {}
#else
namespace {

// Everything the crash handler needs is made before any crash: it may not allocate, lock or format.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr int kMaxFrames = 64;
char g_crashProgram[128] = "";
struct sigaction g_previous[std::size(kCrashSignals)];
std::atomic<bool> g_crashing{false};
// Its own stack, so a crash from a stack overflow still has room to write its line.
alignas(16) char g_crashStack[64 * 1024];

void WriteAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Appends to a fixed buffer; what does not fit is cut off.
struct LineBuffer {
    char text[2048];
    std::size_t size = 0;
    void Add(const char* s) {
        for (; *s != '\0' && size < sizeof text; ++s) text[size++] = *s;
    }
    void AddNumber(unsigned long long value, unsigned base) {
        char digits[24];
        int n = 0;
        do {
            const unsigned d = static_cast<unsigned>(value % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
            value /= base;
        } while (value != 0 && n < static_cast<int>(sizeof digits));
        while (n > 0 && size < sizeof text) text[size++] = digits[--n];
    }
};

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        default:
            return "?";
    }
}

void OnCrash(int sig) {
    // A second crash while writing (or in another thread) only ends the process.
    if (!g_crashing.exchange(true)) {
        void* frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        LineBuffer line;
        line.Add("CRASH: ");
        line.Add(g_crashProgram);
        line.Add(": signal ");
        line.AddNumber(static_cast<unsigned>(sig), 10);
        line.Add(" (");
        line.Add(SignalName(sig));
        line.Add(") at");
        for (int i = 0; i < count; ++i) {
            line.Add(" 0x");
            line.AddNumber(reinterpret_cast<std::uintptr_t>(frames[i]), 16);
        }
        if (line.size == sizeof line.text) line.size -= 1;
        line.text[line.size++] = '\n';
        for (const int fd : {g_logFd.load(), STDERR_FILENO}) {
            if (fd < 0) continue;
            WriteAll(fd, line.text, line.size);
            backtrace_symbols_fd(frames, count, fd);
        }
    }
    // The way the process would have ended without us: the handler that was there before, or the
    // default action (a core dump where enabled, and the exit status of the signal). Raised here and
    // still blocked, the signal arrives again once this handler returns; a fault returns to the
    // faulting instruction, which faults again.
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        if (kCrashSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
    }
    raise(sig);
}

}  // namespace

void Debug::InstallCrashHandler(std::string_view program) {
    // Once per process: a second install would take our own handler for the one to end with.
    static std::atomic<bool> installed{false};
    const bool again = installed.exchange(true);
    const std::size_t n = std::min(program.size(), sizeof g_crashProgram - 1);
    std::memcpy(g_crashProgram, program.data(), n);
    g_crashProgram[n] = '\0';
    if (again) return;
    // backtrace() loads the unwinder on its first call, which allocates: do that now, not in the handler.
    void* warm[1];
    backtrace(warm, 1);
    // Keep an alternate stack someone else set up (the sanitizers do); otherwise use ours.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = g_crashStack;
        ours.ss_size = sizeof g_crashStack;
        sigaltstack(&ours, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        sigaction(kCrashSignals[i], &action, &g_previous[i]);
    }
}

#endif

}  // namespace eng
