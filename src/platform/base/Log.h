#pragma once
// The one debug log of the game: plain lines to stderr and, once opened, to a log file.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Debug {
public:
    // Writes one plain line (no newline needed) to stderr and the log file.
    static void Log(std::string_view line);
    // Same, prefixed with "ERROR: " so it stands out in the file.
    static void LogError(std::string_view line);

    // Appends every later line to this file as well, each led by the seconds since the process started
    // ("[   12.345] "). Once the file holds `maxBytes` it is renamed to RotatedLogPath (replacing the older
    // one) and a new one begun, also at opening, so the log keeps at most two files' worth. Returns false
    // (and logs why) if it cannot be opened, or if `path` is a symbolic link (never followed), a FIFO or a
    // device: the log then goes to stderr only.
    static constexpr std::size_t DefaultMaxFileBytes = 1024 * 1024;  // bytes, default 1 MiB
    static bool OpenLogFile(const std::string& path, std::size_t maxBytes = DefaultMaxFileBytes);
    // "brawl.log" -> "brawl.1.log".
    static std::string RotatedLogPath(const std::string& path);
    static void CloseLogFile();

    // Silences stderr (the file still gets every line); tests use it to keep their output readable.
    static void SetEchoToStderr(bool echo);

    // An extra receiver of every line, for tests that check what was logged. Empty function removes it.
    using Sink = std::function<void(std::string_view)>;
    static void SetSink(Sink sink);

    // Makes a crash (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL) write, to the log file open at that moment
    // and to stderr, one line "CRASH: <program>: signal N (NAME) at <return addresses>", then one line per
    // frame with its symbol, before the process ends of that signal as it would have (a handler installed
    // before this one is called next). `program` names the game and its version; it is copied. Writes only
    // with async-signal-safe calls to the file's descriptor, so a crash inside the log or the heap still
    // gets its line.
    static void InstallCrashHandler(std::string_view program);
};

}  // namespace eng
