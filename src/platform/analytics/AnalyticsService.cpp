#include "platform/analytics/AnalyticsService.h"

#include "platform/base/Log.h"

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

std::unique_ptr<AnalyticsService>& CurrentSlot() {
    static std::unique_ptr<AnalyticsService> current;
    return current;
}

}  // namespace

std::string AnalyticsService::ValueText(const AnalyticsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

AnalyticsService& AnalyticsService::Current() {
    std::unique_ptr<AnalyticsService>& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<DroppingService>();
    return *slot;
}

std::unique_ptr<AnalyticsService> AnalyticsService::InstallCurrent(
    std::unique_ptr<AnalyticsService> service) {
    std::unique_ptr<AnalyticsService> previous = std::move(CurrentSlot());
    CurrentSlot() = std::move(service);
    return previous;
}

}  // namespace eng
