/*
 * Gives a widget test a fresh scene and clock. SetUp resets time, writes empty UI settings, then
 * builds the camera and canvas; the test adds rectangles with Rect and advances the game with
 * Frames. TearDown unloads the scenes before the settings, which are shared beyond a single test
 * and so have to be dropped between tests.
 */
#pragma once
// A headless stage for the HUD widgets: the game's templates, a UI settings file the test writes, the
// routine and tween systems, a camera and a 1080x1920 canvas.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hud/RegisterHudTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "settings/MenuSettings.h"
#include "settings/UISettings.h"
#include "support/RuntimeFixture.h"

namespace hud_test {

class HudWidgetsTest : public test_support::RuntimeFixture {
protected:
    static constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

    void SetUp() override {
        // gtest builds a new fixture for each test, but type registration is process-wide, so the
        // static initialiser runs it on the first SetUp and skips it afterwards.
        static bool registered = [] {
            eng::RegisterEngineTypes();
            brawl::RegisterHudTypes();
            return true;
        }();
        (void)registered;
        eng::Debug::SetEchoToStderr(false);
        eng::Time::Reset();
        eng::Time::SetTimeScale(1.0f);
        assets.CopyShipped("templates");
        WriteUISettings("{}");
        eng::Canvas::SetScreenSize(kScreen);
        engine.SetHeadless(true);
        scene = &engine.CreateScene("Main");
        eng::GameObject* cam = scene->CreateObject("Camera");
        cam->AddComponent<eng::Camera>();
        cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
        canvas = scene->CreateObject("UI");
        canvas->AddComponent<eng::Canvas>();
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        brawl::UISettings::Unload();
        brawl::MenuSettings::Unload();
    }
    // The file is written first and the loaded settings are dropped after it, so values from
    // earlier JSON do not outlive the call. A test may call this again after SetUp to replace the
    // "{}" written there.
    void WriteUISettings(const std::string& json) {
        Write("settings/UISettings.json", json);
        brawl::UISettings::Unload();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }
    // A rectangle under `parent` (the canvas by default).
    eng::UIRect* Rect(const std::string& name, glm::vec2 size, eng::GameObject* parent = nullptr) {
        // A null parent falls back to the canvas, so SetUp must have run before the first call.
        eng::GameObject* object =
            scene->CreateObject(name, &(parent != nullptr ? parent : canvas)->transform());
        auto* rect = object->AddComponent<eng::UIRect>();
        rect->SetSizeDelta(size);
        return rect;
    }

    eng::Scene* scene = nullptr;
    eng::GameObject* canvas = nullptr;
};

}  // namespace hud_test
