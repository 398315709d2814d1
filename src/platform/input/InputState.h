#pragma once
// What the keyboard, mouse and fingers are doing this frame, built from the frame's InputEvents. The game
// polls it (developer keys, taps, the primary pointer); gestures and the joystick read the same events.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"

namespace eng {

// Keyboard and pointer state across frames: call BeginFrame() once per frame, then Feed() every event.
class InputState {
public:
    // One mouse or finger as seen this frame. A pointer released this frame is still listed (with
    // upThisFrame) until the next BeginFrame(), so a tap that went down and up between two frames is seen.
    struct Pointer {
        std::int32_t id = 0;  // 0 is the mouse, touches 1 and up
        bool isTouch = false;
        glm::vec2 position{0.0f};  // screen units, origin top-left, y down
        glm::vec2 downPosition{0.0f};
        double downTime = 0.0;  // seconds of unscaled time (event timestamp) when it went down
        bool held = false;      // pressed now (mouse: left button)
        bool downThisFrame = false;
        bool upThisFrame = false;
        bool cancelled = false;       // taken away by the platform or by focus loss: an up that is no click
        std::uint64_t downOrder = 0;  // grows with every press; the earliest held touch is the primary
    };

    void BeginFrame();
    void Feed(const InputEvent& event);

    // Held now.
    bool GetKey(Key key) const;
    // Went down this frame (auto-repeat does not count).
    bool GetKeyDown(Key key) const;
    // Went up this frame, including keys released because the window lost focus.
    bool GetKeyUp(Key key) const;
    bool AnyKeyDown() const { return anyKeyDown; }

    // Pointers currently pressed (mouse with the left button held counts as one).
    int PointerCount() const;
    // Pressed now, or released this frame; the mouse is listed while it hovers as well.
    const std::vector<Pointer>& Pointers() const { return pointers; }
    const Pointer* GetPointer(std::int32_t id) const;
    // The pointer a single-pointer UI follows: the earliest touch still held (or released this frame);
    // otherwise the mouse. Empty before any pointer was seen.
    std::optional<Pointer> PrimaryPointer() const;

    // Mouse buttons 0 left, 1 middle, 2 right.
    bool GetMouseButton(int button) const;
    float WheelDelta() const { return wheelY; }
    // UTF-8 typed this frame.
    const std::string& TypedText() const { return typed; }

    bool HasFocus() const { return focused; }
    bool QuitRequested() const { return quit; }
    // Screen units; zero until the window reports its size.
    glm::vec2 ScreenSize() const { return screenSize; }
    void SetScreenSize(glm::vec2 size) { screenSize = size; }

private:
    Pointer* Find(std::int32_t id);
    Pointer& FindOrAdd(std::int32_t id, bool isTouch);
    void ReleaseEverything();

    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeyCount> keyHeld{};
    std::array<bool, kKeyCount> keyDown{};
    std::array<bool, kKeyCount> keyUp{};
    bool anyKeyDown = false;
    std::array<bool, 3> mouseButtons{};
    std::vector<Pointer> pointers;
    std::uint64_t pressCount = 0;
    float wheelY = 0.0f;
    std::string typed;
    bool focused = true;
    bool quit = false;
    glm::vec2 screenSize{0.0f};
};

}  // namespace eng
