// The camera components as designer data names them: a template with a framed group, a follow camera and
// a camera rig is read, copied into a scene and drives the view.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/RegisterCameraTypes.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VcamTestSupport.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeFixture.h"

namespace {

// Takes camera components from JSON text to a working view. The first test writes this template to
// a file, loads it through the asset database, instantiates it in a scene, compares the
// components' fields with the text and then runs frames to see the brain drive the camera. The
// second loads a template with an unknown mode name and reads the error's text. Both depend on the
// fixture having registered the engine and camera types before a template is loaded.
const char* kArena = R"({
  "name": "Arena Cameras",
  "children": [
    {"name": "Player", "position": [2, 0, 0]},
    {"name": "Boss", "position": [-3, 0, 10]},
    {"name": "Group", "components": [{"type": "TargetGroup", "members": [
        {"target": "Player"}, {"target": "Boss", "weight": 2, "radius": 1.5}]}]},
    {"name": "Follow Camera", "components": [{"type": "VirtualCamera", "priority": 15, "follow": "Group",
        "followOffset": [0, 4, -8], "followSpace": "TargetYaw", "positionDamping": 0, "lookAt": "Boss",
        "lookAtOffset": [0, 1, 0], "aimDamping": 0.1, "fieldOfView": 50, "framing": "Group",
        "framingMargin": 0.2, "blendTime": 0.3}]},
    {"name": "Camera Rig", "components": [{"type": "CameraShake"}], "children": [
        {"name": "Main Camera", "components": [{"type": "Camera", "nearClip": 0.5},
            {"type": "CameraBrain", "defaultBlendTime": 0.25, "ignoreTimeScale": false, "aspect": 1.5,
                "driveFieldOfView": true}]}]}
  ]
})";

class RegisterCameraTypesTest : public test_support::RuntimeFixture {
protected:
    RegisterCameraTypesTest() {
        eng::RegisterEngineTypes();
        eng::RegisterCameraTypes();
        eng::RegisterCameraTypes();  // twice is harmless
        engine.SetHeadless(true);
    }
};

TEST_F(RegisterCameraTypesTest, ATemplateBuildsWorkingCamerasFromDesignerData) {
    Write("templates/Arena.json", kArena);
    auto arena = db->Load<eng::Template>("templates/Arena.json");
    engine.CreateScene("Main");
    eng::GameObject* copy = eng::Instantiate(*arena);
    ASSERT_NE(copy, nullptr);

    auto* v = copy->transform().Find("Follow Camera")->gameObject().GetComponent<eng::VirtualCamera>();
    auto* group = copy->transform().Find("Group")->gameObject().GetComponent<eng::TargetGroup>();
    eng::GameObject& cameraObject = copy->transform().Find("Camera Rig/Main Camera")->gameObject();
    auto* brain = cameraObject.GetComponent<eng::CameraBrain>();
    auto* camera = cameraObject.GetComponent<eng::Camera>();
    // These assertions stop the test before a missing component is dereferenced below.
    ASSERT_NE(v, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(brain, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(copy->transform().Find("Camera Rig")->gameObject().GetComponent<eng::CameraShake>(), nullptr);

    EXPECT_EQ(v->priority, 15);
    // The text refers to objects by name; these must resolve to the nodes of this copy, so a
    // reference still pointing into the template would fail.
    EXPECT_EQ(v->follow.Get(), copy->transform().Find("Group"));
    EXPECT_EQ(v->lookAt.Get(), copy->transform().Find("Boss"));
    EXPECT_EQ(v->followSpace, eng::VirtualCamera::FollowSpace::TargetYaw);
    EXPECT_EQ(v->framing, eng::VirtualCamera::Framing::Group);
    EXPECT_EQ(v->followOffset, glm::vec3(0, 4, -8));
    // Fractions such as 0.1 have no exact float form, hence the tolerant comparison; the whole
    // numbers above are compared exactly.
    EXPECT_FLOAT_EQ(v->aimDamping, 0.1f);
    EXPECT_FLOAT_EQ(v->framingMargin, 0.2f);
    EXPECT_FLOAT_EQ(v->blendTime, 0.3f);
    // Has to hold before the members are indexed.
    ASSERT_EQ(group->members.size(), 2u);
    EXPECT_EQ(group->members[0].target.Get(), copy->transform().Find("Player"));
    EXPECT_FLOAT_EQ(group->members[0].weight, 1.0f) << "a missing field keeps its default";
    EXPECT_FLOAT_EQ(group->members[1].radius, 1.5f);
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.25f);
    EXPECT_FALSE(brain->ignoreTimeScale);
    EXPECT_FLOAT_EQ(brain->aspect, 1.5f);

    // 30 frames of 0.02 s make 0.6 s, which outlasts the 0.3 s blend and gives the 0.1 s aim
    // damping time to settle.
    for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
    EXPECT_EQ(brain->LiveCamera(), v);
    // The Camera entry in the template sets no field of view; 50 is the virtual camera's value,
    // passed on by the brain because driveFieldOfView is on.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
    for (const auto& m : group->members) {
        // The aspect must be the brain's own 1.5, or the projection would not match the one the
        // framing was worked out for.
        const glm::vec3 vp =
            eng::CameraMath::WorldToViewport(camera->GetPose(), camera->Lens(), 1.5f, m.target->Position());
        // A point behind the camera can still project to coordinates between 0 and 1, so depth is
        // checked as well.
        EXPECT_GT(vp.z, 0.0f);
        // A framing margin of 0.2 is shared by two opposite edges, 0.1 each, which leaves 0.1 to
        // 0.9 for the members.
        EXPECT_GT(vp.x, 0.1f);
        EXPECT_LT(vp.x, 0.9f);
        EXPECT_GT(vp.y, 0.1f);
        EXPECT_LT(vp.y, 0.9f);
    }
}

TEST_F(RegisterCameraTypesTest, ABadModeNameTellsTheDesignerTheChoices) {
    Write("templates/Bad.json",
          R"({"name": "X", "components": [{"type": "VirtualCamera", "followSpace": "Screen"}]})");
    // Stays empty if Load does not throw, and then both searches below fail, so a missing
    // exception needs no check of its own.
    std::string error;
    try {
        db->Load<eng::Template>("templates/Bad.json");
    } catch (const eng::AssetError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("followSpace"), std::string::npos) << error;
    // Matches the mode names with their order and separators, so renaming or reordering the modes
    // means changing this text too.
    EXPECT_NE(error.find("World, TargetLocal, TargetYaw"), std::string::npos) << error;
}

}  // namespace
