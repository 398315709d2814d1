#pragma once
// The analytics service the game reports its events to: an event name with an ordered map of named
// parameters, and a request to send what is buffered now. The shipped desktop form is LocalEventLog (a
// JSON-lines file in the data folder); tests install their own.
//
// One service is the process's current one. Start-up installs it; when none was installed events are
// dropped with one log line, so a missing start-up step costs the run's analytics, never the game.
// Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// A parameter value: an integer or a string (booleans and enumerations arrive as their names).
using AnalyticsValue = std::variant<int, std::string>;
// Parameters in the order they are sent.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void ReportEvent(const std::string& name, const AnalyticsParams& parameters) = 0;
    // Delivers the buffered events at once.
    virtual void SendBufferedEvents() = 0;

    // The value as text, the way log lines and the event log write it.
    static std::string ValueText(const AnalyticsValue& value);

    static AnalyticsService& Current();
    // Makes `service` current and hands back the previous one (empty if none was installed).
    static std::unique_ptr<AnalyticsService> InstallCurrent(std::unique_ptr<AnalyticsService> service);
};

}  // namespace eng
