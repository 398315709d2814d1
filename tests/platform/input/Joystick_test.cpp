/*
 * Checks the joystick's output for fingers and keys: where the base appears, how far the handle
 * goes, the dead zone, what releases the stick, and which input wins. The fixture sends each event
 * to both an InputState and the Joystick and then calls Update once with that state, so the checks
 * read the result of a finished frame. Tests work on an 800 by 600 screen with y pointing down,
 * while the stick's output has y pointing up.
 */
#include "platform/input/Joystick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputState.h"
#include "support/TestEvents.h"

namespace eng {
namespace {

using testinput::EventType;
using testinput::KeyEvent;
using testinput::Pointer;
using testinput::Simple;

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both objects get the same size, because the activation area is given as fractions of the
        // screen.
        stick.SetScreenSize({800, 600});
        input.SetScreenSize({800, 600});
    }
    void Frame(const std::vector<InputEvent>& events) {
        input.BeginFrame();
        for (const InputEvent& e : events) {
            input.Feed(e);
            stick.Feed(e);
        }
        // Update comes after all the events, so that it works from the state at the end of the
        // frame and not from one halfway through.
        stick.Update(input);
    }
    void ExpectOutput(float x, float y) {
        EXPECT_NEAR(stick.Direction().x, x, 1e-4);
        EXPECT_NEAR(stick.Direction().y, y, 1e-4);
    }

    InputState input;
    Joystick stick;  // radius 60, dead zone 0.1
};

TEST_F(JoystickTest, AppearsUnderTheFingerAndClampsTheHandle) {
    EXPECT_FALSE(stick.IsVisible());
    Frame({Pointer(EventType::PointerDown, 1, 200, 300)});
    EXPECT_TRUE(stick.IsVisible());
    EXPECT_TRUE(stick.IsInUse());
    EXPECT_EQ(stick.BaseCenter(), glm::vec2(200, 300));
    // The finger is exactly on the base, so there is no offset and no output although the stick is
    // in use.
    ExpectOutput(0, 0);

    Frame({Pointer(EventType::PointerMove, 1, 400, 300)});
    // The finger is 200 units to the right, but the handle stops at the radius: 200 + 60 = 260.
    EXPECT_EQ(stick.HandleCenter(), glm::vec2(260, 300));
    ExpectOutput(1, 0);
    EXPECT_FLOAT_EQ(stick.Radius(), 60.0f);

    Frame({Pointer(EventType::PointerMove, 1, 200, 100)});  // up the screen is +y
    ExpectOutput(0, 1);
    EXPECT_EQ(stick.BaseCenter(), glm::vec2(200, 300));
}

TEST_F(JoystickTest, DeadZoneAndRescaledMagnitude) {
    struct Case {
        float dx;
        float magnitude;
    };
    // 6 units is the dead zone's edge; beyond it the output grows from 0 to 1 at the rim.
    const std::vector<Case> cases = {{0, 0}, {5, 0}, {6, 0}, {33, 0.5f}, {60, 1}, {90, 1}};
    // With radius 60, an offset of 33 is 0.55 of the way, and (0.55 - 0.1) / 0.9 = 0.5. An offset
    // of 5 is 0.083, inside the dead zone, and 90 is clamped to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Frame({Pointer(EventType::PointerDown, 1, 200, 300),
               Pointer(EventType::PointerMove, 1, 200 - c.dx, 300)});
        EXPECT_NEAR(stick.Magnitude(), c.magnitude, 1e-4);
        EXPECT_TRUE(stick.IsInUse()) << "held at rest is still in use";
        // The finger moves to the left, so x has to be negative. At zero output there is no
        // heading to check.
        if (c.magnitude > 0) {
            EXPECT_LT(stick.Direction().x, 0.0f);
        }
        // Lifts the finger so that the next row's press sets a new base.
        Frame({Pointer(EventType::PointerUp, 1, 200, 300)});
    }
}

TEST_F(JoystickTest, ReleasedByUpCancelFocusLossAndDisabling) {
    const std::vector<std::pair<std::string, std::vector<InputEvent>>> releases = {
        {"up", {Pointer(EventType::PointerUp, 1, 260, 300)}},
        {"cancel", {Pointer(EventType::PointerCancel, 1, 260, 300)}},
        {"focus lost", {Simple(EventType::FocusLost)}},
        {"minimized", {Simple(EventType::Minimized)}},
    };
    for (const auto& [name, events] : releases) {
        SCOPED_TRACE(name);
        // Pushes the stick fully to the right before each release, so the zero output afterwards
        // is a real change.
        Frame({Pointer(EventType::PointerDown, 1, 200, 300), Pointer(EventType::PointerMove, 1, 260, 300)});
        ASSERT_TRUE(stick.IsInUse());
        Frame(events);
        EXPECT_FALSE(stick.IsInUse());
        EXPECT_FALSE(stick.IsVisible());
        ExpectOutput(0, 0);
        // Focus is given back after each row, so that the press of the next row does not arrive at
        // an unfocused state.
        Frame({Simple(EventType::FocusGained)});
    }
    Frame({Pointer(EventType::PointerDown, 1, 200, 300), Pointer(EventType::PointerMove, 1, 260, 300)});
    // Disabling takes effect at once: the next check runs without a frame in between.
    stick.SetEnabled(false);
    EXPECT_FALSE(stick.IsInUse());
    // The finger is still down and a key is pressed as well, yet neither steers a disabled stick.
    Frame({Pointer(EventType::PointerMove, 1, 200, 360), KeyEvent(EventType::KeyDown, Key::W)});
    ExpectOutput(0, 0);
}

TEST_F(JoystickTest, ActivationAreaAndOnlyTheFirstFingerSteers) {
    Joystick::Settings s;
    s.activationArea = {0.0f, 0.0f, 0.5f, 1.0f};  // left half
    stick.SetSettings(s);
    // Half of 800 is 400, so a press at x = 600 falls outside the area and is not taken.
    Frame({Pointer(EventType::PointerDown, 1, 600, 300)});
    EXPECT_FALSE(stick.IsInUse());
    // Finger 2 takes the stick. Finger 3 lands inside too but comes second, and finger 1 slides
    // into the area after going down outside it, so neither moves the handle.
    Frame({Pointer(EventType::PointerDown, 2, 100, 300), Pointer(EventType::PointerDown, 3, 150, 300),
           Pointer(EventType::PointerMove, 3, 150, 200), Pointer(EventType::PointerMove, 1, 100, 500)});
    EXPECT_EQ(stick.BaseCenter(), glm::vec2(100, 300));
    ExpectOutput(0, 0);
    // Lifting a finger that does not steer must not release the stick.
    Frame({Pointer(EventType::PointerUp, 3, 150, 200)});
    EXPECT_TRUE(stick.IsInUse());
    Frame({Pointer(EventType::PointerMove, 2, 40, 300)});
    ExpectOutput(-1, 0);
}

TEST_F(JoystickTest, FixedModeKeepsItsBaseAndStaysVisible) {
    Joystick::Settings s;
    s.fixed = true;
    s.fixedCenter = {120, 480};
    stick.SetSettings(s);
    // A fixed stick shows before any touch, with its handle resting on the base.
    EXPECT_TRUE(stick.IsVisible());
    EXPECT_EQ(stick.HandleCenter(), glm::vec2(120, 480));
    Frame({Pointer(EventType::PointerDown, 1, 150, 480)});
    EXPECT_EQ(stick.BaseCenter(), glm::vec2(120, 480));
    EXPECT_EQ(stick.HandleCenter(), glm::vec2(150, 480));
    // The press is 30 units from the center, half the radius, which the dead zone rescales to 0.4
    // / 0.9, about 0.444.
    EXPECT_NEAR(stick.Magnitude(), (0.5f - 0.1f) / 0.9f, 1e-4);
    Frame({Pointer(EventType::PointerUp, 1, 150, 480)});
    EXPECT_TRUE(stick.IsVisible());
    EXPECT_EQ(stick.HandleCenter(), glm::vec2(120, 480));
}

TEST_F(JoystickTest, KeyboardDrivesTheSameOutputWhenNoFingerIsDown) {
    struct Case {
        std::vector<Key> keys;
        float x, y;
        bool inUse;
    };
    // Each part of a diagonal of length 1, so two keys together push no harder than one.
    const float d = 0.70710678f;
    const std::vector<Case> cases = {
        {{}, 0, 0, false},
        {{Key::W}, 0, 1, true},
        {{Key::Down}, 0, -1, true},
        {{Key::A}, -1, 0, true},
        {{Key::Right}, 1, 0, true},
        {{Key::W, Key::D}, d, d, true},
        {{Key::Up, Key::Left}, -d, d, true},
        {{Key::A, Key::D}, 0, 0, true},  // opposite keys cancel but the player is still steering
        {{Key::W, Key::Up}, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        std::vector<InputEvent> down, up;
        for (Key k : c.keys) {
            down.push_back(KeyEvent(EventType::KeyDown, k));
            up.push_back(KeyEvent(EventType::KeyUp, k));
        }
        Frame(down);
        ExpectOutput(c.x, c.y);
        EXPECT_EQ(stick.IsInUse(), c.inUse);
        // Releasing the row's keys brings the output back to zero and keeps them out of the next
        // row.
        Frame(up);
        ExpectOutput(0, 0);
    }

    // A finger takes over from the keys, and the keys come back when it lifts.
    Frame({KeyEvent(EventType::KeyDown, Key::D), Pointer(EventType::PointerDown, 1, 300, 300),
           Pointer(EventType::PointerMove, 1, 300, 360)});
    // D is held, but the finger decides: 60 units down the screen is a full push to y = -1.
    ExpectOutput(0, -1);
    Frame({Pointer(EventType::PointerUp, 1, 300, 360)});
    // D was never released, so it steers again as soon as the finger is gone.
    ExpectOutput(1, 0);
    // No key-up is sent here. Losing focus alone has to release the held D.
    Frame({Simple(EventType::FocusLost)});
    ExpectOutput(0, 0);
    EXPECT_FALSE(stick.IsInUse());
}

}  // namespace
}  // namespace eng
