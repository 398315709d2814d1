#pragma once
// The desktop analytics transport: each event becomes one JSON object on one line of events.jsonl in the
// data folder, {"event": name, "params": {key: value, ... in order}, "time": UTC wall clock}.
//
// Each event is appended to the file as it is reported, so a game swiped away or killed between two
// levels keeps every event it sent (an event is a line of a few hundred bytes, a few a second at most).
// "Send now" has nothing left to do unless writes failed. Before a write would take the file past its
// size limit the file is renamed to events.1.jsonl (replacing the older one), so the log keeps at most
// two files' worth. A failed write keeps the events buffered for the next try (up to the buffer's limit;
// beyond it the oldest are dropped, and the log says how many). A symbolic link, FIFO or device found as
// events.jsonl is never followed or written: one log line says so and the run keeps no event log.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"

namespace eng {

class LocalEventLog final : public AnalyticsService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    struct Options {
        std::size_t maxFileBytes = 1024 * 1024;  // bytes before the file is rotated, default 1 MiB
        std::size_t maxBufferedEvents = 64;      // events kept while the file cannot be written, default 64
    };

    // `folder` is the data folder; an empty clock means the system clock.
    explicit LocalEventLog(const std::string& folder);
    LocalEventLog(const std::string& folder, Options options, Clock clock = {});
    ~LocalEventLog() override;

    void ReportEvent(const std::string& name, const AnalyticsParams& parameters) override;
    void SendBufferedEvents() override;

    const std::string& Path() const { return path_; }
    std::string RotatedPath() const;
    std::size_t BufferedCount() const { return buffer_.size(); }

    // One event as its line (no line end): what ReportEvent appends.
    static std::string EventLine(const std::string& name, const AnalyticsParams& parameters,
                                 std::chrono::system_clock::time_point when);
    // "2026-12-24T19:05:54.123Z".
    static std::string UtcText(std::chrono::system_clock::time_point when);

    static constexpr const char* FileName = "events.jsonl";

private:
    bool Write();

    std::string path_;
    Options options_;
    Clock clock_;
    std::vector<std::string> buffer_;
    bool failing_ = false;  // the last write failed (said once until one succeeds)
    bool refused_ = false;  // the file is not a regular one (a symbolic link, a FIFO): never written
};

}  // namespace eng
