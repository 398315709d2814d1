#pragma once
// Lists the interactable objects around the hero every so often, with their distance from it, for the
// magnets and the favor-mode activator. Scanning on a timer instead of every frame keeps the sweep's cost
// off most frames.

#include <unordered_map>

#include "core/ComponentSingleton.h"
#include "levelobjects/InteractableObject.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"

namespace brawl {

// Scan tuning of the object tracker.
struct ObjectTrackerSettings {
    float Frequency = 0.25f;    // seconds of game time between scans, default 0.25 (0 or less: every frame)
    float MaxDistance = 12.0f;  // scan radius around the hero, units, default 12

    static void DeclareFields(eng::Fields<ObjectTrackerSettings>& f) {
        f.Add("Frequency", &ObjectTrackerSettings::Frequency)
            .Add("MaxDistance", &ObjectTrackerSettings::MaxDistance);
    }
};

// The scene's one tracker of interactable objects near the hero (see the top of this file).
class ObjectTracker : public ComponentSingleton<ObjectTracker> {
public:
    using Result = std::unordered_map<eng::Ref<InteractableObject>, float>;

    ObjectTrackerSettings settings;  // set in the scene

    // The last scan: each interactable object with a body that it touched, with its distance from the
    // hero, replaced as a whole by every scan. Null before the first scan (no report yet).
    const Result* Current() const { return hasResult_ ? &result : nullptr; }

    // One scan now (the timer calls it); publishes an empty map when nothing is found. Without a hero
    // there is nothing to scan around and the last report stays.
    void Scan();

    void Start() override;

    static void DeclareFields(eng::Fields<ObjectTracker>& f) {
        DeclareSingletonFields(f);
        f.Add("settings", &ObjectTracker::settings);
    }

private:
    eng::Co ScanLoop();

    Result result;
    bool hasResult_ = false;
};

}  // namespace brawl
