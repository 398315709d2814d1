#pragma once
// A headless scene with real physics, input, routines and the game's real hero template: flat ground, a
// camera, a stand-in gameplay root that only hands out the joystick, and helpers that steer the hero
// through input events as a finger would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gameplay/GameRoot.h"
#include "gameplay/RegisterGameplayTypes.h"
#include "hud/RegisterHudTypes.h"
#include "levelobjects/RegisterLevelObjectTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/time/Time.h"
#include "platform/ui/OnScreenJoystick.h"
#include "player/Player.h"
#include "player/RegisterPlayerTypes.h"
#include "settings/GameSettings.h"
#include "support/RuntimeFixture.h"
#include "support/TestEvents.h"
#include "weapons/RegisterWeaponTypes.h"

namespace player_test {

using brawl::Player;
using States = Player::States;
using Triggers = Player::PlayerTriggers;

// Player settings written for every test unless it writes its own: a flat leap curve (speed factor 1).
inline const char* kPlayerSettings = R"({"MoveSpeed": 5, "JumpSpeed": 20, "JumpTime": 0.5,
    "JumpSensitive": 100, "JumpSpeedCurveByTime": [{"time": 0, "value": 1}, {"time": 1, "value": 1}]})";

class PlayerTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        static bool registered = [] {
            eng::RegisterEngineTypes();
            brawl::RegisterGameplayTypes();
            brawl::RegisterPlayerTypes();
            brawl::RegisterHudTypes();          // the weapons' aim marker
            brawl::RegisterLevelObjectTypes();  // their rockets' collision notifiers
            brawl::RegisterWeaponTypes();       // the heavy weapons the shipped hero carries
            return true;
        }();
        (void)registered;
        eng::Debug::SetEchoToStderr(false);
        eng::Time::SetTimeScale(1.0f);
        for (const char* dir : {"templates", "animators", "animations", "materials"}) assets.CopyShipped(dir);
        WriteSettings(kPlayerSettings);

        scene = &engine.CreateScene("Main");
        input.MutableState().SetScreenSize({800.0f, 600.0f});

        eng::GameObject* ground = scene->CreateObject("Ground");
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<eng::BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});

        camera = scene->CreateObject("Main Camera");
        camera->AddComponent<eng::Camera>();
        SetCameraYaw(0.0f);

        joystickObject = scene->CreateObject("Joystick");
        joystick = joystickObject->AddComponent<eng::OnScreenJoystick>();
        joystick->keyboard = false;
        // The gameplay root only hands out the joystick here: its object stays inactive, so its flow
        // never starts.
        eng::GameObject* rootObject = scene->CreateObject("Root", nullptr, false);
        rootObject->SetActive(false);
        scene->Place(*rootObject);
        flowRoot = rootObject->AddComponent<brawl::GameRoot>();
        flowRoot->JoystickScript = joystickObject;
        brawl::GameRoot::SetInstance(flowRoot);
    }

    void TearDown() override { eng::Debug::SetSink(nullptr); }

    // Replaces GameSettings.PlayerSettings; read again on next use.
    void WriteSettings(const std::string& playerSettings) {
        Write("settings/GameSettings.json", R"({"PlayerSettings": )" + playerSettings + "}");
        brawl::GameSettings::Unload();
    }

    // The game's hero template, spawned and started (one frame).
    Player& SpawnHero(glm::vec3 at = glm::vec3(0.0f)) {
        auto hero = db->Load<eng::Template>("templates/characters/Hero");
        eng::GameObject* object = eng::Instantiate(*hero, at, glm::quat(1, 0, 0, 0));
        EXPECT_NE(object, nullptr);
        Player* player = object->GetComponent<Player>();
        EXPECT_NE(player, nullptr);
        heroRef = player;
        Frames(1);
        return *player;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }

    void SetCameraYaw(float degrees) {
        // Looking down at the arena as the game's camera does; only the yaw steers.
        camera->transform().SetRotation(eng::Math::EulerToQuat({35.0f, degrees, 0.0f}));
    }

    void Queue(eng::InputEvent::Type type, int finger, glm::vec2 at, double secondsFromNow = 0.0) {
        eng::InputEvent e =
            eng::testinput::Pointer(type, finger, at.x, at.y, eng::Time::UnscaledTime() + secondsFromNow);
        e.isTouch = true;  // every finger here is a touch, whatever its number
        input.Queue(e);
    }
    // A quick flick of 120 screen units in 0.1 s, `direction` y-up (screen up is +y), read next frame.
    void Flick(glm::vec2 direction, int finger = 7) {
        const glm::vec2 start{400.0f, 300.0f};
        const glm::vec2 d = glm::normalize(direction) * glm::vec2(1.0f, -1.0f);  // to y-down screen units
        Queue(eng::InputEvent::Type::PointerDown, finger, start);
        Queue(eng::InputEvent::Type::PointerMove, finger, start + d * 60.0f, 0.05);
        Queue(eng::InputEvent::Type::PointerUp, finger, start + d * 120.0f, 0.1);
    }
    // Puts a finger down at the screen's centre and drags it by `offset` (screen units, y-up).
    void HoldStick(glm::vec2 offset, int finger = 1) {
        const glm::vec2 base{200.0f, 400.0f};
        Queue(eng::InputEvent::Type::PointerDown, finger, base);
        if (offset != glm::vec2(0.0f))
            Queue(eng::InputEvent::Type::PointerMove, finger, base + offset * glm::vec2(1.0f, -1.0f));
        stickBase = base;
    }
    void MoveStick(glm::vec2 offset, int finger = 1) {
        Queue(eng::InputEvent::Type::PointerMove, finger, stickBase + offset * glm::vec2(1.0f, -1.0f));
    }
    void ReleaseStick(int finger = 1) { Queue(eng::InputEvent::Type::PointerUp, finger, stickBase); }

    Player* Hero() const { return heroRef.Get(); }
    static glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

    eng::PhysicsSystem& physics = *runtime.physics();
    eng::InputSystem& input = *runtime.input();
    eng::Scene* scene = nullptr;
    eng::GameObject* camera = nullptr;
    eng::GameObject* joystickObject = nullptr;
    eng::OnScreenJoystick* joystick = nullptr;
    brawl::GameRoot* flowRoot = nullptr;
    eng::Ref<Player> heroRef;
    glm::vec2 stickBase{0.0f};
};

}  // namespace player_test
