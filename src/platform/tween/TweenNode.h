#pragma once
// The record behind one tween or sequence: settings, play state and what it drives. Only the tween module
// sees it; everyone else holds Tween handles.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/EngineSystem.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"

namespace eng {

struct TweenNode {
    // What a tween (not a sequence) drives: reads its start value when the tween starts and writes values.
    class Driver {
    public:
        virtual ~Driver() = default;
        virtual void Capture(bool relative, bool from) = 0;
        // Distance travelled, for speed-based durations: scene units, or degrees for rotations.
        virtual double Length() const = 0;
        // Writes the value at eased progress `eased` of a loop; `increment` is the loop index of
        // incremental loops, else 0.
        virtual void Apply(float eased, int increment) = 0;
        // Point reached by the last Apply, for paths (0 = the start); -1 for everything else.
        virtual int WaypointIndex() const { return -1; }
    };

    enum class Kind { Tweener, Sequence };

    // One entry of a sequence: a nested tween (by slot and generation) or a callback.
    struct Item {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
        std::function<void()> callback;  // set for callbacks
        double start = 0.0;              // seconds into the sequence
        double length = 0.0;             // seconds the nested tween takes, delay and loops included
    };

    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // Identity. The generation changes when the tween ends, which is what makes old handles stale.
    std::uint32_t slot = 0;
    std::uint32_t generation = 1;
    bool alive = false;
    Kind kind = Kind::Tweener;
    OwnerId owner = 0;
    std::uint64_t target = 0;
    bool nested = false;
    std::uint32_t parentIndex = 0;
    std::uint32_t parentGeneration = 0;

    // Settings.
    double delay = 0.0;        // seconds
    double durationArg = 0.0;  // seconds per loop, or units per second when speed-based
    double duration = 0.0;     // seconds per loop (known once started for speed-based tweens)
    int loops = 1;             // -1 = endless
    Tween::LoopType loopType = Tween::LoopType::Restart;
    Tween::Ease ease = Tween::kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve;  // replaces `ease` when set
    Tween::UpdateType update = Tween::UpdateType::Frame;
    bool unscaled = false;
    bool speedBased = false;
    bool relative = false;
    bool from = false;
    bool autoKill = true;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::function<void(int)> onWaypointChange;

    // Play state. `elapsed` counts from creation, delay included.
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool completeFired = false;  // OnComplete ran for the current completion
    bool fresh = false;          // a sequence whose items at the current inner time have not fired yet
    bool driving = false;
    double elapsed = 0.0;
    int completedLoops = 0;
    int lastWaypoint = -1;
    bool pendingComplete = false;
    bool pendingKill = false;
    bool hasPendingGoto = false;
    float pendingGoto = 0.0f;

    std::unique_ptr<Driver> driver;  // tweens
    std::vector<Item> items;         // sequences
    double lastItemStart = 0.0;      // where Join inserts

    double Total() const { return loops < 0 ? kInfinity : delay + duration * loops; }
};

}  // namespace eng
