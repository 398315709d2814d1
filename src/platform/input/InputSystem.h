#pragma once
// The frame's input as the engine's first phase sees it: the runner queues the window's events, the
// input phase feeds them to the run's InputState, and game code polls that state (keys this frame,
// held keys, pointers) through InputSystem::Current().

#include <vector>

#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputState.h"

namespace eng {

// Something that reads the frame's raw events in the input phase, before any update (gesture
// recognizers, the on-screen joystick), so the updates of the same frame see their results.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnInputFrame(const std::vector<InputEvent>& events, const InputState& state) = 0;
};

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current run's input; null when it has none (tests without input).
    static InputSystem* Current();

    // After the UI input, so listeners can tell which pointers a widget took.
    int Priority() const override { return static_cast<int>(SystemPriority::Input); }
    void OnInput(const FrameTime& time) override;

    // Events for the next frame's input phase (the window runner, the bot, tests).
    void Queue(const InputEvent& event) { pending_.push_back(event); }
    const InputState& State() const { return state_; }
    InputState& MutableState() { return state_; }
    // This frame's events, for recognizers that want them raw (swipes, UI).
    const std::vector<InputEvent>& FrameEvents() const { return frame_; }

    // While blocked the game sees no keys, pointers or text (a screen over the game, an ad, has them): what
    // is held is released once, as on a focus loss, and new presses are dropped; window events still arrive.
    // The UI router is fed on its own, so the covering screen's buttons keep working.
    void SetGameInputBlocked(bool blocked);
    bool GameInputBlocked() const { return blocked_; }

    // Listeners are called in the order added; removing one during the call is safe.
    void AddListener(InputListener& listener);
    void RemoveListener(InputListener& listener);

private:
    InputState state_;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> frame_;
    std::vector<InputListener*> listeners_;
    RunContext::SlotBinding<InputSystem> binding_;
    bool blocked_ = false;
    bool releasePending_ = false;
};

}  // namespace eng
