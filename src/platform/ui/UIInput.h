#pragma once
// Routes the frame's pointer, key and text events to the UI. A press goes to the topmost raycast-target
// graphic under the pointer (canvases front to back by sort order, then each tree in reverse draw order:
// later siblings first, children above their parent); the nearest object at or above it with pointer
// handlers receives it. A graphic without handlers (a panel background, a full-screen blocker) still
// takes the press, so nothing beneath it sees it. The game's joystick and swipes ask IsPointerConsumed /
// IsOverUI to ignore touches that land on the UI.
//
// Runs in the input phase before the gesture recognizers (priority 50), so a touch is known to be the
// UI's before they see it. The window runner hands every event to Feed(); tests call Process().

#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/base/EngineSystem.h"
#include "platform/base/Object.h"
#include "platform/base/RunContext.h"
#include "platform/input/InputEvent.h"

namespace eng {

class GameObject;
class UIPointerHandler;
struct PointerEvent;

// The UI's input router (one per run, registered with the engine).
class UIInput final : public EngineSystem {
public:
    UIInput();
    ~UIInput() override;
    UIInput(const UIInput&) = delete;
    UIInput& operator=(const UIInput&) = delete;

    // The router made last and still alive, or null.
    static UIInput* Current();

    int Priority() const override { return static_cast<int>(SystemPriority::UIInput); }
    void OnInput(const FrameTime& time) override;

    // Queues an event for this frame's input phase.
    void Feed(const InputEvent& event) { queued_.push_back(event); }
    // Handles an event at once.
    void Process(const InputEvent& event);

    // True when this pointer's current (or last) press landed on the UI.
    bool IsPointerConsumed(std::int32_t pointerId) const;
    // True when a raycast-target graphic lies under the screen point.
    bool IsOverUI(glm::vec2 screenPoint) const;
    // The object that would take a press at the screen point, or null.
    static GameObject* PickObject(glm::vec2 screenPoint);

    // Keyboard focus (text inputs). Setting it tells the old holder it lost focus first.
    UIPointerHandler* Focused() const;
    void SetFocus(UIPointerHandler* handler);

    float dragThreshold = 10.0f;  // screen units a press must move before it becomes a drag, default 10

private:
    struct PointerState {
        Ref<GameObject> pressObject;
        Ref<UIPointerHandler> dragHandler;  // the handler that will take (or took) the drag
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        bool down = false;
        bool dragging = false;
        bool consumed = false;
        bool isTouch = false;
    };

    void PointerDown(const InputEvent& e);
    void PointerMove(const InputEvent& e);
    void PointerUp(const InputEvent& e, bool cancelled);
    PointerEvent MakeEvent(const InputEvent& e, const PointerState& s) const;

    std::vector<InputEvent> queued_;
    std::map<std::int32_t, PointerState> pointers_;
    Ref<UIPointerHandler> focused_;
    RunContext::SlotBinding<UIInput> binding_;
};

}  // namespace eng
