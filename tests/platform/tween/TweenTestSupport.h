#pragma once
// A tween system fed by hand-made frames, and a float the tests tween.

#include <gtest/gtest.h>

#include "platform/base/EngineSystem.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

class TweenFixture : public ::testing::Test {
protected:
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // made first, ended last
protected:
    static constexpr OwnerId kOwner = 1;

    void Frame(float dt, float timeScale = 1.0f) {
        FrameTime ft;
        ft.deltaTime = dt * timeScale;
        ft.unscaledDeltaTime = dt;
        ft.timeScale = timeScale;
        system.OnFrame(ft);
    }
    void FixedStep(float dt = 0.02f) {
        FrameTime ft;
        ft.deltaTime = dt;
        ft.unscaledDeltaTime = dt;
        system.OnFixedStep(ft);
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    // x from its value at start to `end` over `duration`, linear unless the test says otherwise.
    Tween MoveX(float end, float duration, OwnerId owner = kOwner) {
        return system
            .To<float>(
                owner, [this] { return x; }, [this](const float& v) { x = v; }, end, duration)
            .SetEase(Tween::Ease::Linear);
    }

    TweenSystem system;
    float x = 0.0f;
};

}  // namespace eng
