#include "platform/base/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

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

std::string RotatedPath(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    const std::string::size_type slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".1";
    return path.substr(0, dot) + ".1" + path.substr(dot);
}

// Opens `s.path` for appending, first moving a file at its limit aside (replacing the older one). Called
// with the lock held.
bool OpenLocked(LogState& s) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(s.path, ec);
    if (!ec && size >= s.maxBytes) std::filesystem::rename(s.path, RotatedPath(s.path), ec);
    s.file = std::fopen(s.path.c_str(), "a");
    if (s.file == nullptr) return false;
    s.bytes = static_cast<std::size_t>(std::ftell(s.file));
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
                std::fclose(s.file);
                s.file = nullptr;
                OpenLocked(s);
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
    {
        LogState& s = LogOfRun();
        std::lock_guard lock(s.mutex);
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        s.path = path;
        s.maxBytes = std::max<std::size_t>(maxBytes, 1);
        ok = OpenLocked(s);
    }
    if (!ok) LogError("cannot open log file " + path);
    return ok;
}

std::string Debug::RotatedLogPath(const std::string& path) {
    return RotatedPath(path);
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
