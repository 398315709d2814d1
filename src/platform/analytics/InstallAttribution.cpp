#include "platform/analytics/InstallAttribution.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/assets/FieldCodec.h"
#include "platform/base/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace eng {

void InstallAttribution::DeclareFields(Fields<InstallAttribution>& f) {
    f.Add("source", &InstallAttribution::source);
}

bool InstallAttribution::IsRecorded() {
    return KeyValueStore::Current().GetInt(RecordedKey, 0) != 0;
}

void InstallAttribution::OnEnable() {
    if (IsRecorded()) return;
    // Saved first: a run that dies between the two costs one install record, never a second one.
    if (!KeyValueStore::Current().SetInt(RecordedKey, 1)) {
        Debug::LogError("install attribution: the install could not be marked; not recorded this run");
        return;
    }
    AnalyticsService& service = AnalyticsService::Current();
    service.ReportEvent("install", {{"source", source}});
    service.SendBufferedEvents();
    Debug::Log("install attribution: install recorded");
}

}  // namespace eng
