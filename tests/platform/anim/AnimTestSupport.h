/*
 * Builds the stage on which animation tests play: SetUp registers the types, writes five shared
 * clips into the assets folder and starts collecting log lines. A test then calls MakeHero with
 * the JSON of a controller, which builds the figure, loads the controller and fills the pointers
 * to the figure's parts. Frames advances the engine, after which the test reads the transforms,
 * the blend shapes or the collected lines. MakeHero has to come before any use of those pointers.
 */
#pragma once
// A small assets folder with clips and controllers written by each test, a live headless engine and a
// primitive figure (Hero with Body, Body/Head, Body/ArmL and a Board carrying blend shapes).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/BlendShapeMesh.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "support/RuntimeFixture.h"

namespace animtest {

// Clips shared by the tests. Poses hold one value; Slide moves Body 10 units along x per second.
inline const char* kSlide = R"({"duration": 1, "loop": true, "tracks": [
    {"node": "Body", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]})";
// Animates the same two properties as PoseB, so a blend between the poses has a start and an end
// for both.
inline const char* kPoseA = R"({"tracks": [
    {"node": "Body", "property": "LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]},
    {"node": "Body/Head", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})";
// A yaw of 270 is the same orientation as -90, so the short way from PoseA passes 315 at its
// middle and the long way 135.
inline const char* kPoseB = R"({"tracks": [
    {"node": "Body", "property": "LocalPosition", "keys": [{"time": 0, "value": [10, 0, 0]}]},
    {"node": "Body/Head", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 270, 0]}]}]})";
inline const char* kSwing = R"({"duration": 1, "tracks": [
    {"node": "Body/ArmL", "property": "LocalRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [90, 0, 0]}]}]})";
// An index counts the shapes in the order MakeHero lists them. Shape 1 climbs from 0 to 100 in
// half a second, so it is at 50 after 0.25 s; shape 0 is a Step track that stays at 0 and jumps to
// 100 at that moment.
inline const char* kFill = R"({"duration": 0.5, "tracks": [
    {"node": "Board", "property": "BlendShape", "index": 1, "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 100}]},
    {"node": "Board", "property": "BlendShape", "index": 0, "interpolation": "Step",
     "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 100}]}]})";

class AnimFixture : public test_support::RuntimeFixture {
protected:
    AnimFixture() : RuntimeFixture(EngineOnly()) {}

    void SetUp() override {
        eng::AnimTypes::Register();
        eng::SceneFiles::RegisterAssetKinds();
        scene = &engine.CreateScene("Test");
        Write("animations/Slide.json", kSlide);
        Write("animations/PoseA.json", kPoseA);
        Write("animations/PoseB.json", kPoseB);
        Write("animations/Swing.json", kSwing);
        Write("animations/Fill.json", kFill);
        eng::Debug::SetEchoToStderr(false);
        eng::Debug::SetSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    // The sink captures this fixture, so it has to be gone before the fixture is destroyed. Both
    // settings are static and would otherwise carry over into the next test.
    void TearDown() override {
        eng::Debug::SetSink({});
        eng::Debug::SetEchoToStderr(true);
    }

    // The figure with an animator playing animators/<name>.json (written from `controllerJson`).
    eng::Animator* MakeHero(const std::string& controllerJson, const std::string& name = "Hero") {
        // The file has to be on disk before the Load below, which throws AssetError for a bad
        // controller.
        Write("animators/" + name + ".json", controllerJson);
        // A second call builds another figure and points the members at it; the first stays in the
        // scene.
        hero = scene->CreateObject("Hero");
        body = &scene->CreateObject("Body", &hero->transform())->transform();
        head = &scene->CreateObject("Head", body)->transform();
        arm = &scene->CreateObject("ArmL", body)->transform();
        eng::GameObject* boardObject = scene->CreateObject("Board", &hero->transform());
        board = boardObject->AddComponent<eng::BlendShapeMesh>();
        board->shapes = {{"Fill", 0.0f, {}}, {"Pop", 0.0f, {}}};
        // Added once the whole figure stands, so paths such as Body/Head exist whenever the
        // animator looks for them.
        auto* animator = hero->AddComponent<eng::Animator>();
        animator->controller = db->Load<eng::AnimatorController>("animators/" + name);
        return animator;
    }

    // Fifty frames of the default step make one second, the length of Slide.
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    // Counts lines, not occurrences, over everything logged since SetUp.
    int LinesContaining(const std::string& text) const {
        int n = 0;
        for (const std::string& line : logged) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    static float HeadYaw(const eng::Transform& t) { return eng::Math::QuatToEuler(t.LocalRotation()).y; }

    eng::Scene* scene = nullptr;
    std::vector<std::string> logged;
    eng::GameObject* hero = nullptr;
    eng::Transform* body = nullptr;
    eng::Transform* head = nullptr;
    eng::Transform* arm = nullptr;
    eng::BlendShapeMesh* board = nullptr;
};

}  // namespace animtest
