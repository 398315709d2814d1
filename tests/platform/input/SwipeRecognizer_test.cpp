/*
 * Checks when a stroke counts as a swipe, what the swipe reports, and how the recognizer shares a
 * finger with the joystick. A gesture is judged when the finger lifts, from its press to its end,
 * against a minimum distance, a minimum average speed and a maximum duration. Recognize plays a
 * whole gesture within one frame, while SharedFinger spreads it over one frame per event and adds
 * the joystick. Screen points have y down, but reported directions and velocities have y up.
 */
#include "platform/input/SwipeRecognizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/input/InputState.h"
#include "platform/input/Joystick.h"
#include "support/TestEvents.h"

namespace eng {
namespace {

using testinput::EventType;
using testinput::Pointer;
using testinput::Stroke;
using Dir = SwipeRecognizer::Direction;

// At the minimum distance the speed limit allows 50 / 400 = 0.125 s, which the exact-limit cases
// below rely on.
SwipeRecognizer::Settings TestSettings() {
    SwipeRecognizer::Settings s;
    s.minDistance = 50.0f;
    s.minSpeed = 400.0f;
    s.maxDuration = 0.5f;
    return s;
}

// Returns a copy, so the result stays valid when a later BeginFrame empties the recognizer's own
// list.
std::vector<SwipeRecognizer::Swipe> Recognize(SwipeRecognizer& r, const std::vector<InputEvent>& events) {
    r.BeginFrame();
    for (const InputEvent& e : events) r.Feed(e);
    return r.Swipes();
}

struct SwipeCase {
    std::string name;
    float dx, dy;                 // screen units, y down
    double duration;              // seconds
    std::optional<Dir> expected;  // empty: no swipe
};

TEST(SwipeRecognizer, ThresholdsAndDirections) {
    const std::vector<SwipeCase> cases = {
        {"too short though fast", 40, 0, 0.05, std::nullopt},
        {"too slow though long", 100, 0, 0.4, std::nullopt},
        {"exact distance and speed", 50, 0, 0.125, Dir::Right},
        {"just under the speed", 50, 0, 0.126, std::nullopt},
        {"fast but held too long", 600, 0, 0.6, std::nullopt},
        {"mostly right, a bit up", 100, -60, 0.1, Dir::Right},
        {"mostly up, a bit right", 60, -100, 0.1, Dir::Up},
        {"left and slightly down", -100, 99, 0.1, Dir::Left},
        {"down", 10, 100, 0.1, Dir::Down},
        {"exact diagonal goes horizontal", -80, -80, 0.1, Dir::Left},
    };
    // The limits are inclusive: 50 units in 0.125 s is exactly 400 per second and passes, while
    // 0.126 s gives about 397 and fails. 40 units in 0.05 s reach 800 but are too short, 100 in
    // 0.4 s make only 250, and 600 in 0.6 s make 1000 but last longer than 0.5 s.
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeRecognizer r(TestSettings());
        // The stroke starts at time 10, so a duration counted from zero instead of from the press
        // would fail every row.
        const auto swipes = Recognize(r, Stroke(1, 200, 300, 200 + c.dx, 300 + c.dy, 10.0, c.duration));
        if (!c.expected) {
            EXPECT_TRUE(swipes.empty());
            continue;
        }
        ASSERT_EQ(swipes.size(), 1u);
        const auto& s = swipes[0];
        EXPECT_EQ(s.nearest, *c.expected);
        EXPECT_EQ(s.startPoint, glm::vec2(200, 300));
        EXPECT_EQ(s.endPoint, glm::vec2(200 + c.dx, 300 + c.dy));
        // y up: a finger moving up the screen (negative dy) gives a positive y
        const glm::vec2 expectedDir = glm::normalize(glm::vec2(c.dx, -c.dy));
        EXPECT_NEAR(s.direction.x, expectedDir.x, 1e-5);
        EXPECT_NEAR(s.direction.y, expectedDir.y, 1e-5);
        // The velocity has to point the same way as the swipe, within about 2.6 degrees.
        EXPECT_GT(glm::dot(glm::normalize(s.velocity), expectedDir), 0.999f);
        EXPECT_NEAR(s.distance, glm::length(glm::vec2(c.dx, c.dy)), 1e-3);
    }
}

TEST(SwipeRecognizer, EndVelocityIsTheSpeedAtTheEndNotTheAverage) {
    SwipeRecognizer r(TestSettings());
    // Slow start, fast finish: 10 units in the first 0.2 s, then 90 units in the last 0.05 s.
    std::vector<InputEvent> ev = {
        Pointer(EventType::PointerDown, 1, 0, 0, 0.0), Pointer(EventType::PointerMove, 1, 10, 0, 0.2),
        Pointer(EventType::PointerMove, 1, 55, 0, 0.225), Pointer(EventType::PointerUp, 1, 100, 0, 0.25)};
    const auto swipes = Recognize(r, ev);
    ASSERT_EQ(swipes.size(), 1u);
    // The average over the whole stroke: 100 units / 0.25 s, which just meets the minimum speed.
    EXPECT_NEAR(swipes[0].speed, 400.0f, 1e-2);
    // The window (0.08 s) reaches back to the sample at 0.2 s: 90 units / 0.05 s.
    EXPECT_NEAR(swipes[0].velocity.x, 1800.0f, 1.0f);
    EXPECT_NEAR(swipes[0].velocity.y, 0.0f, 1e-3);
}

TEST(SwipeRecognizer, FingerThatStopsBeforeLiftingStillHasAHeading) {
    SwipeRecognizer r(TestSettings());
    std::vector<InputEvent> ev = {
        Pointer(EventType::PointerDown, 1, 0, 0, 0.0), Pointer(EventType::PointerMove, 1, 0, -100, 0.1),
        Pointer(EventType::PointerMove, 1, 0, -100, 0.2), Pointer(EventType::PointerUp, 1, 0, -100, 0.2)};
    // The average is 100 units / 0.2 s = 500, so it is a swipe. The last two samples share both
    // place and time, so a velocity taken from them alone would have neither length nor a usable
    // time span.
    const auto swipes = Recognize(r, ev);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_GT(glm::length(swipes[0].velocity), 0.0f);
    // The finger went from y = 0 to y = -100, up the screen, which is positive here.
    EXPECT_GT(swipes[0].velocity.y, 0.0f);
}

TEST(SwipeRecognizer, OneSwipePerGestureAndCallbackFires) {
    SwipeRecognizer r(TestSettings());
    int calls = 0;
    r.onSwipe = [&](const SwipeRecognizer::Swipe& s) {
        ++calls;
        EXPECT_EQ(s.nearest, Dir::Right);
    };
    // Back and forth flicks inside one gesture: still one swipe, judged from where it started.
    std::vector<InputEvent> ev = {
        Pointer(EventType::PointerDown, 1, 0, 0, 0.0), Pointer(EventType::PointerMove, 1, 100, 0, 0.05),
        Pointer(EventType::PointerMove, 1, 0, 0, 0.1), Pointer(EventType::PointerMove, 1, 150, 0, 0.15),
        Pointer(EventType::PointerUp, 1, 150, 0, 0.16)};
    // The finger is already far and fast enough at 0.05 s, but nothing is decided before the lift.
    // Start to end is 150 units to the right in 0.16 s, which gives a single swipe.
    EXPECT_EQ(Recognize(r, ev).size(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Recognize(r, {}).empty());  // the next frame starts empty
}

TEST(SwipeRecognizer, CancelFocusLossAndDisablingDropTheGesture) {
    SwipeRecognizer r(TestSettings());
    // At 200 units in 0.1 s this stroke passes every limit, so each empty result below comes from
    // the interruption.
    auto flick = Stroke(1, 0, 0, 200, 0, 1.0, 0.1);

    auto cancelled = flick;
    // The last event of the stroke is the lift. Turned into a cancel, it ends the gesture without
    // a swipe.
    cancelled.back().type = EventType::PointerCancel;
    EXPECT_TRUE(Recognize(r, cancelled).empty());

    auto focusLost = flick;
    // Placed just before the lift, so the lift arrives for a gesture that has already been
    // dropped.
    focusLost.insert(focusLost.end() - 1, testinput::Simple(EventType::FocusLost));
    EXPECT_TRUE(Recognize(r, focusLost).empty());

    r.SetEnabled(false);
    EXPECT_TRUE(Recognize(r, flick).empty());

    // Enabled again in the middle of a gesture: that finger went down unseen and does not swipe.
    r.BeginFrame();
    r.Feed(flick[0]);
    // Switching off and on again forgets the press that was just fed.
    r.SetEnabled(false);
    r.SetEnabled(true);
    for (std::size_t i = 1; i < flick.size(); ++i) r.Feed(flick[i]);
    EXPECT_TRUE(r.Swipes().empty());

    // The same stroke works once more, so none of the interruptions has left the recognizer stuck.
    EXPECT_EQ(Recognize(r, flick).size(), 1u);
}

TEST(SwipeRecognizer, MinimumDistanceAsAFractionOfTheShorterSide) {
    SwipeRecognizer::Settings s = TestSettings();
    s.distanceUnit = SwipeRecognizer::DistanceUnit::ShorterSideFraction;
    s.minDistance = 0.1f;
    SwipeRecognizer r(s);
    // The fraction means nothing without a screen size, which the recognizer learns from this
    // event.
    r.Feed(testinput::Simple(EventType::Resized, 800, 400));
    // The shorter side is 400, and 0.1 of it is 40. Strokes of 35 and 45 units lie on either side,
    // both fast enough, so distance alone decides.
    EXPECT_FLOAT_EQ(r.MinDistanceScreenUnits(), 40.0f);
    EXPECT_TRUE(Recognize(r, Stroke(1, 0, 0, 35, 0, 0.0, 0.05)).empty());
    EXPECT_EQ(Recognize(r, Stroke(1, 0, 0, 45, 0, 1.0, 0.05)).size(), 1u);
}

TEST(SwipeRecognizer, MouseFlickWithLeftButtonOnly) {
    SwipeRecognizer r(TestSettings());
    // Pointer id 0 is the mouse.
    EXPECT_EQ(Recognize(r, Stroke(0, 0, 0, 200, 0, 0.0, 0.1)).size(), 1u);
    auto right = Stroke(0, 0, 0, 200, 0, 1.0, 0.1);
    // Press and release both carry the right button, as a real right-button drag would.
    right.front().button = 2;
    right.back().button = 2;
    EXPECT_TRUE(Recognize(r, right).empty());
}

// The game's arrangement: every event goes to the input state, the recognizer and the joystick.
struct SharedFinger {
    InputState input;
    SwipeRecognizer swipes{TestSettings()};
    Joystick stick;

    // Feeds one event per frame, as a 60 Hz window would; returns the largest stick output seen.
    float Play(const std::vector<InputEvent>& events, int& swipeCount) {
        float most = 0.0f;
        for (const InputEvent& e : events) {
            input.BeginFrame();
            swipes.BeginFrame();
            input.Feed(e);
            swipes.Feed(e);
            stick.Feed(e);
            stick.Update(input);
            // Added up frame by frame, because BeginFrame empties the list before each event. The
            // caller's count is added to and never reset here.
            swipeCount += static_cast<int>(swipes.Swipes().size());
            // Keeps the largest value, since the stick is back at zero after a lift.
            most = std::max(most, stick.Magnitude());
        }
        return most;
    }
};

TEST(SwipeRecognizer, SharesAFingerWithTheJoystick) {
    {
        SharedFinger f;
        int count = 0;
        // 150 units in 0.12 s is 1250 per second, well past the limits.
        f.Play(Stroke(1, 300, 300, 300, 150, 0.0, 0.12, 6), count);
        EXPECT_EQ(count, 1) << "a flick leaps";
        EXPECT_FALSE(f.stick.IsInUse()) << "and leaves the stick released";
    }
    {
        SharedFinger f;
        int count = 0;
        auto drag = Stroke(1, 300, 300, 500, 300, 0.0, 1.5, 90);
        // Without the lift at the end, the finger stays down and the stick stays in use.
        drag.pop_back();
        const float most = f.Play(drag, count);
        EXPECT_GT(most, 0.9f) << "a held drag steers";
        EXPECT_TRUE(f.stick.IsInUse());
        EXPECT_GT(f.stick.Direction().x, 0.9f);
        // Lifting the steering finger with a final quick move is still no leap.
        f.Play({Pointer(EventType::PointerMove, 1, 540, 300, 1.52),
                Pointer(EventType::PointerUp, 1, 580, 300, 1.54)},
               count);
        // The whole gesture counts, not its last move: 280 units in 1.54 s is about 182 per second
        // and lasts longer than 0.5 s.
        EXPECT_EQ(count, 0);
        EXPECT_FALSE(f.stick.IsInUse());
    }
    {
        SharedFinger f;
        int count = 0;
        f.Play({Pointer(EventType::PointerDown, 1, 100, 400, 0.0),
                Pointer(EventType::PointerMove, 1, 160, 400, 0.5)},
               count);
        // Finger 2 covers 200 units in 0.1 s while finger 1 is still down. Gestures are tracked
        // per finger, and the flick must neither take over nor release the stick.
        f.Play(Stroke(2, 600, 300, 600, 100, 0.6, 0.1), count);
        EXPECT_EQ(count, 1) << "a second finger flicks while the first steers";
        EXPECT_TRUE(f.stick.IsInUse());
        EXPECT_GT(f.stick.Direction().x, 0.9f);
    }
}

}  // namespace
}  // namespace eng
