#pragma once
// A headless engine with the standard systems, a scene, a camera object with a brain, and helpers to
// place nodes and run frames, for the virtual-camera tests.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Runtime.h"
#include "platform/time/Time.h"

namespace vcamtest {

inline void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Angle in degrees between two rotations; atan2 of the relative rotation keeps small angles exact, where
// acos of a dot product near 1 cannot tell anything under about 0.04 degrees apart.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const glm::quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

class VcamTest : public ::testing::Test {
protected:
    VcamTest() {
        engine.SetHeadless(true);
        eng::Time::SetTimeScale(1.0f);
        scene = &engine.CreateScene("Test");
        cameraObject = scene->CreateObject("Main Camera");
        camera = cameraObject->AddComponent<eng::Camera>();
        brain = cameraObject->AddComponent<eng::CameraBrain>();
        brain->aspect = 16.0f / 9.0f;
    }
    ~VcamTest() override { eng::Time::SetTimeScale(1.0f); }

    eng::Transform& Node(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                         glm::vec3 euler = glm::vec3(0.0f), bool active = true) {
        eng::GameObject* o = scene->CreateObject(name);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        o->SetActive(active);
        return o->transform();
    }
    eng::VirtualCamera& Vcam(const std::string& name, int priority, glm::vec3 position = glm::vec3(0.0f),
                             glm::vec3 euler = glm::vec3(0.0f), bool active = true) {
        eng::Transform& node = Node(name, position, euler, active);
        auto* v = node.gameObject().AddComponent<eng::VirtualCamera>();
        v->priority = priority;
        return *v;
    }
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    eng::Pose View() const { return camera->GetPose(); }

    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    eng::Scene* scene = nullptr;
    eng::GameObject* cameraObject = nullptr;
    eng::Camera* camera = nullptr;
    eng::CameraBrain* brain = nullptr;
};

}  // namespace vcamtest
