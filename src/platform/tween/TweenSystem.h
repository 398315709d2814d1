#pragma once
// The engine's tween engine: value tweens through getters and setters, sequences, paths and shakes, advanced
// after the components' updates each frame (or on physics steps) and bound to owners like routines, so a
// destroyed owner's setter is never called again. It knows nothing of scene objects; transform and UI
// helpers build on To/Path/ShakeRotation.
//
// Guarantees the game relies on:
// - A start value is read when the tween starts (after its delay), not when it is created.
// - A big step carries its overshoot into the next loop or sequence item and fires every callback it
//   crosses, in time order, at any depth of nesting while playing forwards. While a sequence plays a yoyo
//   return, its own callbacks fire in reverse order; nested tweens then only replay their values.
// - Callbacks may create or kill tweens, KillAll included: the update walks the tweens that existed when it
//   began and frees ended ones afterwards. Tweens created during an update first move on the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"
#include "platform/tween/Tween.h"

namespace eng {

struct TweenNode;

class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;  // ends every tween silently
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The current run's system, which the game's helpers use (the Runtime builds it). SetCurrent puts
    // another in the current run's slot (a test's own); it gives the slot back when it ends.
    static TweenSystem* Current();
    static void SetCurrent(TweenSystem* system);

    int Priority() const override { return static_cast<int>(SystemPriority::Tweens); }
    void OnFixedStep(const FrameTime& time) override;
    void OnFrame(const FrameTime& time) override;
    // Ends the owner's tweens silently: no callback runs and no setter is called again.
    void OnOwnerDestroyed(OwnerId owner) override;

    // A tween of one value from the value read at start to endValue over `duration` seconds.
    // T: float, glm::vec2, glm::vec3, glm::vec4 (colours) or glm::quat (shortest way).
    template <class T>
    Tween To(OwnerId owner, std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                          std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> ||
                          std::is_same_v<T, glm::quat>,
                      "tweens drive float, glm::vec2/3/4 or glm::quat");
        return MakeValue<T>(owner, std::move(getter), std::move(setter), endValue, duration);
    }

    // An empty sequence; fill it before it first plays.
    Tween Sequence(OwnerId owner);

    // Straight segments from the position read at start through every waypoint (full 3D), at constant speed
    // along the path; the ease shapes progress over the whole path.
    Tween Path(OwnerId owner, std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
               std::vector<glm::vec3> waypoints, float duration);

    // Shakes a rotation about the one read at start and returns to it. The getter and setter are the
    // rotation itself (a quaternion); offsets are Euler degrees in the object's local axes, drawn from
    // eng::Random when the shake starts. strength: degrees per axis; vibrato: impulses per second;
    // randomness: degrees (0..180) of freedom away from straight back-and-forth; fadeOut: impulses shrink
    // to nothing by the end. Plays linearly unless given an ease.
    Tween ShakeRotation(OwnerId owner, std::function<glm::quat()> getter,
                        std::function<void(const glm::quat&)> setter, float duration, glm::vec3 strength,
                        int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

    // Ends every top-level tween (nested ones end with their sequence); with complete each first plays to
    // its end. Tweens created by the callbacks this fires survive.
    void KillAll(bool complete = false);
    // Ends the top-level tweens set to this target key; returns how many. Key 0 names no target.
    int Kill(std::uint64_t targetKey, bool complete = false);

    // Living tweens and sequences, nested ones included.
    int ActiveCount() const;

private:
    std::weak_ptr<RunContext*> installedIn_;  // the run whose slot SetCurrent put this in
    friend class Tween;
    class BusyScope;

    // Defined (and made for the five value types To accepts) beside the tween nodes it fills.
    template <class T>
    Tween MakeValue(OwnerId owner, std::function<T()> g, std::function<void(const T&)> s, T end,
                    float duration);

    static TweenSystem* FromId(std::uint32_t id);
    TweenNode* Get(std::uint32_t index, std::uint32_t generation) const;
    TweenNode* Resolve(const Tween& handle) const;
    Tween HandleOf(const TweenNode& node) const;
    TweenNode& Allocate(OwnerId owner);
    TweenNode* Parent(const TweenNode& node) const;
    const TweenNode& Root(const TweenNode& node) const;

    // Handle operations (Tween forwards here).
    Tween AddItem(const Tween& seq, const Tween* child, std::function<void()> callback, double atTime,
                  int mode);
    Tween AddInterval(const Tween& seq, double seconds, bool prepend);
    void RequestKill(TweenNode& node, bool complete);
    void RequestComplete(TweenNode& node);
    void RequestGoto(TweenNode& node, float fraction);
    float ElapsedPercentage(const TweenNode& node) const;
    bool IsPlaying(const TweenNode& node) const;
    bool CanChangeTiming(const TweenNode& node, const char* what) const;

    // Playing.
    void Tick(Tween::UpdateType type, const FrameTime& time);
    void AfterRootDrive(TweenNode& node);
    void CompleteNow(TweenNode& node);
    void GotoNow(TweenNode& node, float fraction);
    void Drive(TweenNode& node, double to, bool events);
    void DriveTweenerForward(TweenNode& node, double to, bool events);
    void DriveSequenceForward(TweenNode& node, double to, bool events);
    void DriveInnerForward(TweenNode& node, double from, double to, bool events);
    void DriveInnerBackward(TweenNode& node, double from, double to, bool events);
    void SeekBackward(TweenNode& node, double to);
    void SeekChildren(TweenNode& node, double innerTime, bool reverseOrder);
    bool Start(TweenNode& node);
    void ApplyAt(TweenNode& node, int loop, double u);
    double NextEvent(const TweenNode& node, double localTime) const;
    double NextInnerEvent(const TweenNode& node, double innerTime) const;
    void Fire(TweenNode& node, std::function<void()> TweenNode::*callback);
    void FireComplete(TweenNode& node);
    void KillNode(TweenNode& node, bool withCallbacks);
    void Purge();

    struct RootRef {
        std::uint32_t index;
        std::uint32_t generation;
    };

    std::uint32_t id_ = 0;
    std::vector<std::unique_ptr<TweenNode>> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> endedSlots_;  // freed once nothing is iterating
    std::vector<RootRef> roots_;             // top-level tweens in creation order
    int busy_ = 0;
    bool rootsDirty_ = false;
    int liveCount_ = 0;
};

}  // namespace eng
