#pragma once
// A handle to one running tween or sequence of the TweenSystem. Handles are cheap to copy; once the tween
// ends (killed, completed and auto-killed, or its owner destroyed) every handle to it goes stale, and a stale
// or empty handle is inert: settings return it unchanged, controls do nothing, queries read as "not active".
//
// Timing settings (delay, loops, speed-based, relative, from) take effect only before the tween
// starts playing; eases and callbacks may change at any time. Controls made from inside one of the tween's
// own callbacks (Complete, Goto) run after the step that fired the callback; Kill takes effect at once.
// A tween put into a sequence is driven by it: its own controls are ignored (control the sequence instead).

#include <cstdint>
#include <functional>

namespace eng {

class AnimationCurve;
class TweenSystem;
struct TweenNode;

class Tween {
public:
    // Easing families as usually defined (Penner's equations). Tweens start with kDefaultEase.
    enum class Ease {
        Linear,
        InSine,
        OutSine,
        InOutSine,
        InQuad,
        OutQuad,
        InOutQuad,
        InCubic,
        OutCubic,
        InOutCubic,
        InQuart,
        OutQuart,
        InOutQuart,
        InQuint,
        OutQuint,
        InOutQuint,
        InExpo,
        OutExpo,
        InOutExpo,
        InCirc,
        OutCirc,
        InOutCirc,
        InBack,
        OutBack,
        InOutBack,
        InElastic,
        OutElastic,
        InOutElastic,
        InBounce,
        OutBounce,
        InOutBounce,
    };
    // The default of value and path tweens: fast start, gentle stop, which is what UI and props want when
    // a designer names no ease. Shakes and sequences play their timeline linearly.
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    // Restart: every loop plays start -> end. Yoyo: odd loops play the same motion backwards in time (the
    // eased curve mirrored, so OutQuad leaves the end slowly and arrives at the start quickly). Incremental:
    // loop k plays start + k * (end - start) -> start + (k + 1) * (end - start); on a sequence it plays as
    // Restart.
    enum class LoopType { Restart, Yoyo, Incremental };
    // Frame: advanced once per frame after the components' updates. Fixed: advanced on every physics step.
    enum class UpdateType { Frame, Fixed };

    Tween() = default;

    // ---- settings (each returns this handle) ----
    Tween SetEase(Ease ease) const;
    // The curve is copied; its value over normalised time 0..1 is the progress (a curve ending at 0 returns
    // the value to its start).
    Tween SetEase(const AnimationCurve& curve) const;
    Tween SetDelay(float seconds) const;  // seconds before the start value is read, default 0
    // count loops (default 1), -1 for endless.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Scaled time stops at time scale 0; unscaled time keeps running.
    Tween SetUpdate(UpdateType type, bool unscaled = false) const;
    // The duration given at creation is read as a speed: scene units (degrees for rotations) per second.
    Tween SetSpeedBased(bool speedBased = true) const;
    // The end value is an offset from the start value read at start (rotations: start * end, local axes).
    Tween SetRelative(bool relative = true) const;
    // Plays from the given value to the value read at start.
    Tween From() const;
    // Key for TweenSystem::Kill(targetKey), e.g. the id of the node a tween moves. 0 = none (default).
    Tween SetTarget(std::uint64_t targetKey) const;
    // When false the tween stays alive after completing (IsComplete reads true, Goto replays it) until
    // killed. Default true.
    Tween SetAutoKill(bool autoKill) const;

    // ---- callbacks ----
    Tween OnStart(std::function<void()> fn) const;         // once, when the start value is read
    Tween OnUpdate(std::function<void()> fn) const;        // after every value written
    Tween OnStepComplete(std::function<void()> fn) const;  // at the end of each loop but the last
    Tween OnComplete(std::function<void()> fn) const;      // at the end of the last loop
    Tween OnKill(std::function<void()> fn) const;          // when it ends, except when its owner is destroyed
    // Path tweens: the index of the point just reached, where 0 is the start and i > 0 is waypoint i - 1,
    // so the index names the waypoint the path is heading for. Every index crossed is reported, in order.
    Tween OnWaypointChange(std::function<void(int)> fn) const;

    // ---- sequences (the handle must be a sequence that has not started; the tween must be unplayed and in
    // no other sequence) ----
    Tween Append(Tween tween) const;                // at the sequence's current end
    Tween Join(Tween tween) const;                  // at the start of the last item added
    Tween Insert(float atTime, Tween tween) const;  // at a time in seconds
    Tween AppendInterval(float seconds) const;
    Tween PrependInterval(float seconds) const;  // shifts everything added so far
    Tween AppendCallback(std::function<void()> fn) const;
    Tween InsertCallback(float atTime, std::function<void()> fn) const;

    // ---- controls ----
    // Ends the tween; with complete it first plays to its end (final value set, callbacks crossed fired).
    void Kill(bool complete = false) const;
    // Plays instantly to the end: every callback crossed fires, the final value is set, OnComplete runs.
    // An endless tween ends at the end of its current loop.
    void Complete() const;
    void Pause() const;
    void Play() const;
    // Jumps to a fraction (0..1) of the whole play (all loops; of the current loop when endless) without
    // firing the callbacks in between; reaching 1 completes the tween. The play state is kept.
    void Goto(float elapsedFraction) const;

    float ElapsedPercentage() const;  // same measure as Goto
    bool IsActive() const;            // alive (not ended)
    bool IsPlaying() const;           // alive, not paused and not complete
    bool IsComplete() const;          // alive and complete (only with SetAutoKill(false))
    int CompletedLoops() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenSystem;
    Tween(std::uint32_t system, std::uint32_t index, std::uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    // The record this handle names, or null when stale; `system` receives its system.
    TweenNode* Node(TweenSystem** system = nullptr) const;

    std::uint32_t system_ = 0;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace eng
