/*
 * Turns each reported event into a JSON line at once, queues it in a buffer and tries to append
 * the whole buffer to the log file. Reporting, sending and destruction all go through the same
 * write step, which empties the buffer on success and leaves it for the next call on failure. That
 * step also rotates a file that would grow too large, and gives up for the object's lifetime once
 * the path turns out not to be a regular file.
 */
#include "platform/analytics/LocalEventLog.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/analytics/JsonLine.h"
#include "platform/base/Log.h"
#include "platform/base/RegularFile.h"

namespace eng {

LocalEventLog::LocalEventLog(const std::string& folder) : LocalEventLog(folder, Options{}) {}

LocalEventLog::LocalEventLog(const std::string& folder, Options options, Clock clock)
    : path_((std::filesystem::path(folder) / FileName).string()),
      options_(options),
      clock_(std::move(clock)) {
    // ReportEvent calls the clock unconditionally, and calling an empty std::function throws.
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    if (options_.maxBufferedEvents == 0) options_.maxBufferedEvents = 1;
}

LocalEventLog::~LocalEventLog() {
    // Last attempt: lines that still cannot be written here are lost with the buffer.
    if (!buffer_.empty()) Write();
}

std::string LocalEventLog::RotatedPath() const {
    std::filesystem::path p(path_);
    return (p.parent_path() / "events.1.jsonl").string();
}

std::string LocalEventLog::UtcText(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long long millis = ms % 1000;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and -1
    // ms, which becomes -1 s and 999 ms, printed as 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string LocalEventLog::EventLine(const std::string& name, const AnalyticsParams& parameters,
                                     std::chrono::system_clock::time_point when) {
    JsonLine params;
    for (const auto& [key, value] : parameters) {
        if (const int* i = std::get_if<int>(&value)) {
            params.Add(key, *i);
        } else {
            params.Add(key, std::get<std::string>(value));
        }
    }
    JsonLine line;
    // The parameters are already a JSON object; Add would quote them as a string.
    line.Add("event", name).AddRaw("params", params.Text()).Add("time", UtcText(when));
    return line.Text();
}

void LocalEventLog::ReportEvent(const std::string& name, const AnalyticsParams& parameters) {
    // The time is fixed here, so a line written late still carries the moment it was reported.
    buffer_.push_back(EventLine(name, parameters, clock_()));
    if (Write() || buffer_.size() <= options_.maxBufferedEvents) return;
    // The disk keeps refusing: keep the newest events, never an endless buffer.
    const std::size_t excess = buffer_.size() - options_.maxBufferedEvents + 1;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(excess));
    Debug::LogError("analytics: " + path_ + " cannot be written; dropped the " + std::to_string(excess) +
                    " oldest event(s)");
}

void LocalEventLog::SendBufferedEvents() {
    if (!buffer_.empty()) Write();
}

// True means nothing is left to retry, which includes events discarded because the path was
// refused; false leaves the buffer untouched.
bool LocalEventLog::Write() {
    std::size_t pending = 0;
    for (const std::string& line : buffer_) pending += line.size() + 1;
    if (refused_) {
        buffer_.clear();
        return true;
    }
    std::error_code ec;
    // symlink_status does not follow links, so only a real file is measured and renamed.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, ec))) {
        const auto size = std::filesystem::file_size(path_, ec);
        // With the default limit of 1048576, 1048500 bytes plus 100 pending rotates, while
        // reaching the limit exactly does not. An empty file is never rotated, even for an
        // oversized batch. If the rename fails, the lines still go to the current file.
        if (!ec && size > 0 && size + pending > options_.maxFileBytes) {
            std::filesystem::rename(path_, RotatedPath(), ec);
            if (ec) Debug::LogError("analytics: could not rotate " + path_ + ": " + ec.message());
        }
    }
    std::string why;
    const FileHandle out = regular_file::OpenForAppending(path_, &why);
    if (!out.IsOpen() && !regular_file::NotRegularReason(path_).empty()) {
        // Something put there in place of the log (a link out of the folder, a FIFO): it is left alone and
        // this run keeps no event log, rather than filling the log with a line per event.
        Debug::LogError("analytics: " + path_ + " " + why + "; it is left alone and this run's events are " +
                        "not written");
        refused_ = true;
        buffer_.clear();
        return true;
    }
    std::string text;
    for (const std::string& line : buffer_) text.append(line).append(1, '\n');
    if (!out.IsOpen() || !regular_file::WriteAll(out.Fd(), text.data(), text.size())) {
        if (!failing_) Debug::LogError("analytics: could not write " + path_ + "; the events stay buffered");
        failing_ = true;
        return false;
    }
    failing_ = false;
    buffer_.clear();
    return true;
}

}  // namespace eng
