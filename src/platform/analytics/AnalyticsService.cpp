#include "platform/analytics/AnalyticsService.h"

#include "platform/base/Log.h"
#include "platform/base/RunContext.h"

namespace eng {
namespace {

// Stands in when start-up installed nothing: says so once and drops the events.
class DroppingService final : public AnalyticsService {
public:
    void ReportEvent(const std::string& name, const AnalyticsParams&) override {
        if (warned_) return;
        warned_ = true;
        Debug::LogError("analytics: no event log was installed at start-up; '" + name +
                        "' and later events are dropped");
    }
    void SendBufferedEvents() override {}

private:
    bool warned_ = false;
};

// Each run has its own event log (the app's, a test's); it ends with the run.
struct CurrentService {
    std::unique_ptr<AnalyticsService> service;
};

std::unique_ptr<AnalyticsService>* ServiceSlot() {
    RunContext* run = RunContext::Current();
    return run != nullptr ? &run->State<CurrentService>().service : nullptr;
}

}  // namespace

std::string AnalyticsService::ValueText(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

AnalyticsService& AnalyticsService::Current() {
    std::unique_ptr<AnalyticsService>* slot = ServiceSlot();
    if (slot == nullptr) {
        // No run at all (a tool between runs): events have nowhere to go.
        static DroppingService outsideAnyRun;
        return outsideAnyRun;
    }
    if (!*slot) *slot = std::make_unique<DroppingService>();
    return **slot;
}

std::unique_ptr<AnalyticsService> AnalyticsService::InstallCurrent(
    std::unique_ptr<AnalyticsService> service) {
    std::unique_ptr<AnalyticsService>* slot = ServiceSlot();
    if (slot == nullptr) return service;  // no run to install into: handed back unused
    std::unique_ptr<AnalyticsService> previous = std::move(*slot);
    *slot = std::move(service);
    return previous;
}

}  // namespace eng
