#pragma once
// The frame's input as the engine's first phase sees it: the runner queues the window's events, the
// input phase feeds them to the run's InputState, and game code polls that state (keys this frame,
// held keys, pointers) through InputSystem::Current().

#include <vector>

#include "platform/base/EngineSystem.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputState.h"

namespace eng {

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The run's input; null when none runs (tests without input). Set by the constructor.
    static InputSystem* Current();

    int Priority() const override { return 50; }
    void OnInput(const FrameTime& time) override;

    // Events for the next frame's input phase (the window runner, the bot, tests).
    void Queue(const InputEvent& event) { pending_.push_back(event); }
    const InputState& State() const { return state_; }
    InputState& MutableState() { return state_; }
    // This frame's events, for recognizers that want them raw (swipes, UI).
    const std::vector<InputEvent>& FrameEvents() const { return frame_; }

private:
    InputState state_;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> frame_;
    InputSystem* previous_;
};

}  // namespace eng
