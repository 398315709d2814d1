/*
 * Funnels log lines through one function that writes them to stderr, an optional append-mode file
 * and an optional sink. The outputs live in a single state built on first use, and its mutex
 * guards both the writes and the setters that change them.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = true;
    Debug::Sink sink;
};

LogState& LogOfRun() {
    static LogState state;
    return state;
}

void Write(std::string_view prefix, std::string_view line) {
    LogState& s = LogOfRun();
    // Copied under the lock but called after its release, so a sink can log or call SetSink
    // without deadlocking. A sink just replaced by another thread may still receive one last line.
    Debug::Sink sink;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) {
            std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                         static_cast<int>(line.size()), line.data());
        }
        if (s.file) {
            std::fprintf(s.file, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                         static_cast<int>(line.size()), line.data());
            // Flushed per line so the text has left the process's buffer if the game crashes next.
            std::fflush(s.file);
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

bool Debug::OpenLogFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        // Logged before the lock is taken, since Write locks the same non-recursive mutex. A file
        // already open stays in use.
        LogError("cannot open log file " + path);
        return false;
    }
    LogState& s = LogOfRun();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void Debug::CloseLogFile() {
    LogState& s = LogOfRun();
    std::lock_guard lock(s.mutex);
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

}  // namespace eng
