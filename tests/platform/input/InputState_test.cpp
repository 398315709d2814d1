/*
 * Checks how a stream of raw events becomes answers that hold for one frame: press and release
 * edges, held states, the pointer list, wheel and text. The Frame helper opens a frame and then
 * feeds its events, so successive calls in a test stand for successive frames, and the queries
 * between them see the frame just fed. State carries over from call to call within a test, so the
 * order of the calls and of the table rows matters.
 */
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestEvents.h"

namespace eng {
namespace {

using T = InputEvent::Type;
using testinput::KeyEvent;
using testinput::Simple;

// Leaves the event time at the helper's default, since no check here measures time.
InputEvent PointerAt(T type, int id, float x, float y) {
    return testinput::Pointer(type, id, x, y);
}

// BeginFrame has to come before the events: it drops the edges, wheel and text of the frame
// before, and called afterwards it would drop the new ones.
void Frame(InputState& input, const std::vector<InputEvent>& events) {
    input.BeginFrame();
    for (const InputEvent& e : events) input.Feed(e);
}

struct KeyFrame {
    std::vector<InputEvent> events;
    // down and up are edges seen during the frame, while held is the state at its end. A tap
    // inside one frame therefore gives down and up without held.
    bool down, held, up;
};

TEST(InputState, KeyDownHeldUpAcrossFrames) {
    const std::vector<KeyFrame> frames = {
        {{KeyEvent(T::KeyDown, Key::Space)}, true, true, false},
        {{KeyEvent(T::KeyDown, Key::Space, true)}, false, true, false},  // auto-repeat is no new press
        {{}, false, true, false},
        {{KeyEvent(T::KeyUp, Key::Space)}, false, false, true},
        {{}, false, false, false},
        // pressed and released between two frames: both edges are seen, nothing stays held
        {{KeyEvent(T::KeyDown, Key::Space), KeyEvent(T::KeyUp, Key::Space)}, true, false, true},
        {{KeyEvent(T::KeyUp, Key::Space)}, false, false, false},  // a stray up is not news
    };
    // One state serves the whole table, so a row relies on those above it: the third row has no
    // events and is held only because the first pressed the key.
    InputState input;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Frame(input, frames[i].events);
        SCOPED_TRACE(i);
        EXPECT_EQ(input.GetKeyDown(Key::Space), frames[i].down);
        EXPECT_EQ(input.GetKey(Key::Space), frames[i].held);
        EXPECT_EQ(input.GetKeyUp(Key::Space), frames[i].up);
        EXPECT_FALSE(input.GetKey(Key::Enter));
    }
}

TEST(InputState, FocusLossReleasesKeysAndPointersWithoutStuckKeys) {
    InputState input;
    Frame(input, {KeyEvent(T::KeyDown, Key::W), PointerAt(T::PointerDown, 1, 10, 20),
                  PointerAt(T::PointerDown, 0, 5, 5)});
    ASSERT_TRUE(input.GetKey(Key::W));
    // The finger with id 1 and the mouse with id 0 both count as pressed.
    ASSERT_EQ(input.PointerCount(), 2);

    Frame(input, {Simple(T::FocusLost)});
    EXPECT_FALSE(input.HasFocus());
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_EQ(input.PointerCount(), 0);
    // A pointer that ended stays listed for the rest of that frame, so readers can still see the
    // release and tell a cancelled one from a normal one.
    const InputState::Pointer* touch = input.GetPointer(1);
    ASSERT_NE(touch, nullptr);
    EXPECT_TRUE(touch->upThisFrame);
    EXPECT_TRUE(touch->cancelled);
    EXPECT_FALSE(input.GetMouseButton(0));

    // Back in focus the OS keeps auto-repeating the physically held key and later sends its up:
    // neither may press it again or report a second release.
    Frame(input, {Simple(T::FocusGained), KeyEvent(T::KeyDown, Key::W, true)});
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    Frame(input, {KeyEvent(T::KeyUp, Key::W)});
    EXPECT_FALSE(input.GetKeyUp(Key::W));
    EXPECT_EQ(input.GetPointer(1), nullptr);
    // A press without the repeat flag counts again, so the focus loss has not blocked the key for
    // good.
    Frame(input, {KeyEvent(T::KeyDown, Key::W)});
    EXPECT_TRUE(input.GetKeyDown(Key::W));
}

TEST(InputState, PointersTrackTouchesAndTheMouseWithAPrimary) {
    InputState input;
    Frame(input, {PointerAt(T::PointerMove, 0, 50, 60)});  // hovering mouse: listed, not pressed
    EXPECT_EQ(input.PointerCount(), 0);
    ASSERT_TRUE(input.PrimaryPointer().has_value());
    EXPECT_EQ(input.PrimaryPointer()->id, 0);

    Frame(input, {PointerAt(T::PointerDown, 2, 100, 100), PointerAt(T::PointerDown, 1, 300, 100)});
    // The mouse that hovered in the frame before is not pressed and adds nothing to the count. It
    // also gives up the primary place to a pressed finger.
    EXPECT_EQ(input.PointerCount(), 2);
    EXPECT_EQ(input.PrimaryPointer()->id, 2);  // the earliest finger, whatever its id
    EXPECT_TRUE(input.GetPointer(1)->downThisFrame);

    // The move and the lift fall in one frame. The position ends at the lift's (120, 80), while
    // downPosition keeps the (100, 100) of the press.
    Frame(input, {PointerAt(T::PointerMove, 2, 110, 90), PointerAt(T::PointerUp, 2, 120, 80)});
    const InputState::Pointer* p2 = input.GetPointer(2);
    ASSERT_NE(p2, nullptr);
    EXPECT_TRUE(p2->upThisFrame);
    EXPECT_FALSE(p2->held);
    EXPECT_FALSE(p2->cancelled);
    EXPECT_EQ(p2->position, glm::vec2(120, 80));
    EXPECT_EQ(p2->downPosition, glm::vec2(100, 100));
    EXPECT_EQ(input.PointerCount(), 1);

    Frame(input, {});
    EXPECT_EQ(input.GetPointer(2), nullptr);
    // With finger 2 gone from the list, the remaining finger becomes primary.
    EXPECT_EQ(input.PrimaryPointer()->id, 1);
    EXPECT_FALSE(input.GetPointer(1)->downThisFrame);
}

TEST(InputState, TapBetweenFramesAndRightButtonDoNotConfusePointerState) {
    InputState input;
    InputEvent right = PointerAt(T::PointerDown, 0, 5, 5);
    // The button is tracked on its own, so GetMouseButton(2) is true although the mouse pointer
    // does not count as pressed.
    right.button = 2;
    Frame(input, {right});
    EXPECT_TRUE(input.GetMouseButton(2));
    EXPECT_EQ(input.PointerCount(), 0);  // only the left button presses the mouse pointer

    // Press and lift arrive before anyone can look. The pointer has to stay listed with both edges
    // set, or the tap would be lost.
    Frame(input, {PointerAt(T::PointerDown, 3, 1, 1), PointerAt(T::PointerUp, 3, 2, 2)});
    const InputState::Pointer* tap = input.GetPointer(3);
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->downThisFrame);
    EXPECT_TRUE(tap->upThisFrame);
    EXPECT_EQ(input.PointerCount(), 0);
}

TEST(InputState, ResizeQuitWheelAndText) {
    InputState input;
    InputEvent resize = Simple(T::Resized);
    resize.x = 800;
    resize.y = 450;
    InputEvent wheel = Simple(T::Wheel);
    wheel.wheelY = 1.5f;
    InputEvent text = Simple(T::Text);
    text.text = "h\xC3\xA9";
    // The same wheel event is fed twice and the deltas add up within the frame: 1.5 + 1.5 = 3.
    Frame(input, {resize, wheel, wheel, text, Simple(T::Quit)});
    EXPECT_EQ(input.ScreenSize(), glm::vec2(800, 450));
    EXPECT_FLOAT_EQ(input.WheelDelta(), 3.0f);
    // The text contains a character of two UTF-8 bytes and has to come through byte for byte.
    EXPECT_EQ(input.TypedText(), "h\xC3\xA9");
    EXPECT_TRUE(input.QuitRequested());
    // Wheel and text belong to one frame, so an empty frame resets them.
    Frame(input, {});
    EXPECT_FLOAT_EQ(input.WheelDelta(), 0.0f);
    EXPECT_TRUE(input.TypedText().empty());
}

}  // namespace
}  // namespace eng
