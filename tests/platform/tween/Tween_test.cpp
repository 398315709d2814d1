#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/TweenTestSupport.h"

namespace eng {
namespace {

using Ease = Tween::Ease;
using Loop = Tween::LoopType;

class TweenTest : public TweenFixture {
protected:
    void SetUp() override { Debug::SetEchoToStderr(false); }
    void TearDown() override { Debug::SetEchoToStderr(true); }
};

struct LoopCase {
    const char* name;
    int loops;
    Loop type;
    Ease ease;
    std::vector<float> steps;  // frame steps, seconds
    float expectX;
    int expectStepCompletes;
    bool expectComplete;
};

TEST_F(TweenTest, LoopsCarryTheOvershootIntoTheNextLoop) {
    // x: 0 -> 10 over 1 s per loop.
    const LoopCase cases[] = {
        {"restart, one step over a loop end", 3, Loop::Restart, Ease::Linear, {1.25f}, 2.5f, 1, false},
        {"restart, one step over two loop ends", 3, Loop::Restart, Ease::Linear, {2.5f}, 5.0f, 2, false},
        {"restart, step past the last loop", 2, Loop::Restart, Ease::Linear, {5.0f}, 10.0f, 1, true},
        {"endless restart", -1, Loop::Restart, Ease::Linear, {3.75f}, 7.5f, 3, false},
        {"yoyo plays back linearly", 2, Loop::Yoyo, Ease::Linear, {1.25f}, 7.5f, 1, false},
        // The return is the forward motion mirrored in time: 0.25 s into it shows OutQuad(0.75) = 0.9375.
        {"yoyo mirrors the ease", 2, Loop::Yoyo, Ease::OutQuad, {1.25f}, 9.375f, 1, false},
        {"yoyo ends where it began", 2, Loop::Yoyo, Ease::OutQuad, {0.9f, 0.9f, 0.9f}, 0.0f, 1, true},
        {"incremental, big step", 3, Loop::Incremental, Ease::Linear, {2.5f}, 25.0f, 2, false},
        {"incremental, finished", 3, Loop::Incremental, Ease::Linear, {1.0f, 1.0f, 1.0f}, 30.0f, 2, true},
        {"incremental eased, second loop", 3, Loop::Incremental, Ease::OutQuad, {1.5f}, 17.5f, 1, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0.0f;
        int stepCompletes = 0;
        int completes = 0;
        Tween t = MoveX(10.0f, 1.0f)
                      .SetEase(c.ease)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++stepCompletes; })
                      .OnComplete([&] { ++completes; });
        for (float dt : c.steps) Frame(dt);
        EXPECT_NEAR(x, c.expectX, 1e-4f);
        EXPECT_EQ(stepCompletes, c.expectStepCompletes);
        EXPECT_EQ(completes, c.expectComplete ? 1 : 0);
        EXPECT_EQ(t.IsActive(), !c.expectComplete);
        t.Kill();
    }
}

TEST_F(TweenTest, EndlessIncrementalLoopsDoNotDrift) {
    int loopsSeen = 0;
    Tween t = MoveX(1.0f, 0.3f).SetLoops(-1, Loop::Incremental).OnStepComplete([&] { ++loopsSeen; });
    // 30 s in frames of 1/60 s: exactly 100 loops of 0.3 s.
    Frames(1800, 1.0f / 60.0f);
    EXPECT_NEAR(x, 100.0f, 1e-2f);
    EXPECT_GE(loopsSeen, 99);
    EXPECT_LE(loopsSeen, 100);
    // The offset of each loop comes from its index: one more loop adds exactly one span.
    const float before = x;
    Frame(0.3f);
    EXPECT_NEAR(x - before, 1.0f, 1e-3f);
    EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    int starts = 0;
    MoveX(10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    Frame(0.3f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(starts, 0);
    x = 4.0f;     // something else moves it while the tween waits
    Frame(0.3f);  // 0.1 s past the delay
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(x, 4.0f + 6.0f * 0.1f, 1e-5f);
    Frame(1.0f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(starts, 1);
}

struct SpeedCase {
    const char* name;
    std::function<Tween(TweenSystem&, glm::vec3&)> make;  // speed-based, linear
    float after1s;  // expected share of the way after 1 s, measured on the driven value
    float seconds;  // expected duration
};

TEST_F(TweenTest, SpeedBasedDurationsComeFromTheDistance) {
    const SpeedCase cases[] = {
        {"float: 10 units at 5 per second",
         [](TweenSystem& s, glm::vec3& v) {
             return s.To<float>(
                 1, [&v] { return v.x; }, [&v](const float& f) { v.x = f; }, 10.0f, 5.0f);
         },
         0.5f, 2.0f},
        {"vec3: 5 units at 2.5 per second",
         [](TweenSystem& s, glm::vec3& v) {
             return s.To<glm::vec3>(
                 1, [&v] { return v; }, [&v](const glm::vec3& p) { v = p; }, glm::vec3(3.0f, 4.0f, 0.0f),
                 2.5f);
         },
         0.5f, 2.0f},
        {"vec3: 5 units at 1 per second",
         [](TweenSystem& s, glm::vec3& v) {
             return s.To<glm::vec3>(
                 1, [&v] { return v; }, [&v](const glm::vec3& p) { v = p; }, glm::vec3(3.0f, 4.0f, 0.0f),
                 1.0f);
         },
         0.2f, 5.0f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 v(0.0f);
        int completes = 0;
        c.make(system, v).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { ++completes; });
        Frame(1.0f);
        const float share = v.x > 0.0f && v.y == 0.0f ? v.x / 10.0f : glm::length(v) / 5.0f;
        EXPECT_NEAR(share, c.after1s, 1e-4f);
        Frame(c.seconds - 1.0f - 0.01f);
        EXPECT_EQ(completes, 0);
        Frame(0.02f);
        EXPECT_EQ(completes, 1);
    }

    // Rotations measure degrees: 90 degrees at 45 per second take 2 s.
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    system
        .To<glm::quat>(
            1, [&] { return q; }, [&](const glm::quat& r) { q = r; },
            glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 45.0f)
        .SetSpeedBased()
        .SetEase(Ease::Linear);
    Frame(1.0f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);

    // The distance is measured from where the value is when the delay ends.
    x = 0.0f;
    MoveX(10.0f, 2.0f).SetSpeedBased().SetDelay(0.5f);
    Frame(0.25f);
    x = 6.0f;  // 4 units left: 2 s at 2 units per second
    Frame(0.25f + 1.0f);
    EXPECT_NEAR(x, 8.0f, 1e-4f);
}

struct EndCase {
    const char* name;
    std::function<void(Tween)> end;
    bool expectOnComplete;
    float expectX;
    bool expectActive;
};

TEST_F(TweenTest, KillAndCompleteDifferInFinalValueAndOnComplete) {
    const EndCase cases[] = {
        {"Kill leaves the value where it is", [](Tween t) { t.Kill(); }, false, 5.0f, false},
        {"Kill(true) finishes first", [](Tween t) { t.Kill(true); }, true, 10.0f, false},
        {"Complete finishes", [](Tween t) { t.Complete(); }, true, 10.0f, false},
        {"Complete without auto-kill keeps it", [](Tween t) { t.SetAutoKill(false).Complete(); }, true, 10.0f,
         true},
        {"Complete of a paused tween",
         [](Tween t) {
             t.Pause();
             t.Complete();
         },
         true, 10.0f, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0.0f;
        int completes = 0;
        int kills = 0;
        Tween t = MoveX(10.0f, 2.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Frame(1.0f);
        c.end(t);
        EXPECT_EQ(completes, c.expectOnComplete ? 1 : 0);
        EXPECT_EQ(x, c.expectX);
        EXPECT_EQ(t.IsActive(), c.expectActive);
        EXPECT_EQ(kills, c.expectActive ? 0 : 1);
        EXPECT_EQ(t.IsComplete(), c.expectActive);
        // Nothing moves or fires afterwards.
        x = -1.0f;
        Frame(1.0f);
        EXPECT_EQ(x, -1.0f);
        EXPECT_EQ(completes, c.expectOnComplete ? 1 : 0);
        t.Kill();
    }
}

TEST_F(TweenTest, CompleteOfAnEndlessTweenEndsItsCurrentLoop) {
    int completes = 0;
    Tween t = MoveX(10.0f, 1.0f).SetLoops(-1, Loop::Yoyo).OnComplete([&] { ++completes; });
    Frame(1.5f);  // halfway back
    t.Complete();
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PauseAtAFractionAndResume) {
    Tween t = MoveX(10.0f, 2.0f);
    Frame(0.5f);
    EXPECT_NEAR(x, 2.5f, 1e-5f);
    t.Pause();
    Frame(1.0f);
    EXPECT_NEAR(x, 2.5f, 1e-5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Goto(0.75f);
    EXPECT_NEAR(x, 7.5f, 1e-5f);
    EXPECT_NEAR(t.ElapsedPercentage(), 0.75f, 1e-6f);
    EXPECT_FALSE(t.IsPlaying());  // Goto keeps the play state
    t.Goto(0.25f);                // backwards too
    EXPECT_NEAR(x, 2.5f, 1e-5f);
    t.Play();
    Frame(0.25f);
    EXPECT_NEAR(x, 3.75f, 1e-5f);
    EXPECT_NEAR(t.ElapsedPercentage(), 0.375f, 1e-6f);
    int completes = 0;
    t.OnComplete([&] { ++completes; });
    t.Goto(1.0f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, GotoCoversAllLoopsAndSkipsTheCallbacksBetween) {
    int stepCompletes = 0;
    Tween t = MoveX(10.0f, 1.0f).SetLoops(2, Loop::Yoyo).OnStepComplete([&] { ++stepCompletes; });
    t.Goto(0.75f);  // 1.5 loops: halfway back
    EXPECT_NEAR(x, 5.0f, 1e-5f);
    EXPECT_EQ(stepCompletes, 0);
    EXPECT_EQ(t.CompletedLoops(), 1);
    Frame(0.25f);
    EXPECT_NEAR(x, 2.5f, 1e-5f);
}

TEST_F(TweenTest, ValueKindsEasesAndEndValueForms) {
    // Default ease is OutQuad: halfway in time is three quarters of the way.
    x = 0.0f;
    system.To<float>(
        1, [&] { return x; }, [&](const float& v) { x = v; }, 10.0f, 1.0f);
    Frame(0.5f);
    EXPECT_NEAR(x, 7.5f, 1e-5f);

    // Colours tween every channel.
    glm::vec4 colour(1.0f, 0.0f, 0.0f, 0.0f);
    system
        .To<glm::vec4>(
            1, [&] { return colour; }, [&](const glm::vec4& c) { colour = c; },
            glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), 1.0f)
        .SetEase(Ease::Linear);
    glm::vec2 size(0.0f);
    system
        .To<glm::vec2>(
            1, [&] { return size; }, [&](const glm::vec2& s) { size = s; }, glm::vec2(4.0f, 8.0f), 1.0f)
        .SetEase(Ease::InQuad);
    Frame(0.5f);
    EXPECT_NEAR(colour.x, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.y, 0.5f, 1e-5f);
    EXPECT_NEAR(colour.w, 0.5f, 1e-5f);
    EXPECT_NEAR(size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(size.y, 2.0f, 1e-5f);

    // Rotations take the shortest way: +270 degrees about Y is -90, so halfway is -45.
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    system
        .To<glm::quat>(
            1, [&] { return q; }, [&](const glm::quat& r) { q = r; },
            glm::angleAxis(glm::radians(270.0f), glm::vec3(0, 1, 0)), 1.0f)
        .SetEase(Ease::Linear);
    Frame(0.5f);
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);

    // Relative: the end is an offset from the start read at start. From: plays towards the current value.
    x = 2.0f;
    MoveX(3.0f, 1.0f).SetRelative();
    Frame(1.0f);
    EXPECT_EQ(x, 5.0f);
    x = 2.0f;
    MoveX(10.0f, 1.0f).From();
    Frame(0.25f);
    EXPECT_NEAR(x, 8.0f, 1e-5f);
    Frame(1.0f);
    EXPECT_EQ(x, 2.0f);

    // A curve as the ease: its value is the progress, so a curve ending at 0 brings the value back.
    const AnimationCurve pulse(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    x = 0.0f;
    MoveX(10.0f, 2.0f).SetEase(pulse);
    Frame(1.0f);
    EXPECT_NEAR(x, 10.0f, 1e-5f);
    Frame(1.5f);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
}

TEST_F(TweenTest, StaleAndEmptyHandlesAreInert) {
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.SetEase(Ease::InQuad).SetLoops(3).OnComplete([] { FAIL(); }).Kill(true);
    empty.Complete();
    empty.Goto(0.5f);
    EXPECT_EQ(empty.ElapsedPercentage(), 0.0f);

    Tween t = MoveX(10.0f, 1.0f);
    Tween copy = t;
    t.Kill();
    EXPECT_FALSE(copy.IsActive());
    copy.OnUpdate([] { FAIL(); }).Play();
    copy.Complete();
    Frame(1.0f);
    EXPECT_EQ(x, 0.0f);
    // A new tween in the freed slot is not reachable through the old handle.
    Tween next = MoveX(5.0f, 1.0f);
    EXPECT_FALSE(copy.IsActive());
    copy.Kill();
    EXPECT_TRUE(next.IsActive());

    // A handle that outlives its system stays inert.
    Tween orphan;
    {
        TweenSystem other;
        orphan = other.To<float>(
            1, [] { return 0.0f; }, [](const float&) {}, 1.0f, 1.0f);
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.Kill(true);
}

TEST_F(TweenTest, TimingSettingsAreIgnoredOnceStarted) {
    Tween t = MoveX(10.0f, 1.0f);
    Frame(0.5f);
    t.SetDelay(5.0f).SetLoops(4);
    Frame(0.5f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ControlsFromInsideOwnCallbacksRunAfterTheStep) {
    // Complete from OnUpdate: the step finishes, then the tween completes once.
    int completes = 0;
    Tween t;
    t = MoveX(10.0f, 1.0f).OnUpdate([&] { t.Complete(); }).OnComplete([&] { ++completes; });
    Frame(0.1f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());

    // Kill from OnStepComplete takes effect at once: the rest of a big step is not played.
    x = 0.0f;
    int updates = 0;
    Tween k;
    k = MoveX(10.0f, 1.0f).SetLoops(5).OnStepComplete([&] { k.Kill(); }).OnUpdate([&] { ++updates; });
    Frame(3.5f);
    EXPECT_EQ(x, 10.0f);  // the end of the first loop, shown before it reported
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(k.IsActive());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(TweenTest, EndsOnTheFrameItsDurationIsReachedDespiteFloatSteps) {
    // Fifty float steps of 0.02 s add up to a hair under one second.
    int completes = 0;
    int stepCompletes = 0;
    MoveX(10.0f, 1.0f).OnComplete([&] { ++completes; });
    MoveX(10.0f, 0.2f).SetLoops(5).OnStepComplete([&] { ++stepCompletes; });
    Frames(49, 0.02f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(stepCompletes, 4);
    Frame(0.02f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(x, 10.0f);
}

}  // namespace
}  // namespace eng
