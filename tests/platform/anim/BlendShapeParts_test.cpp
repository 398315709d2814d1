// Blend shapes deform composed meshes by moving their parts: full weight applies the offsets, shapes
// add up, weight 0 is the rest pose.

#include <gtest/gtest.h>

#include "platform/anim/BlendShapeMesh.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"

namespace {

// Builds a parent with one child and two shapes that both name the child, then sets weights and
// runs a frame before each reading, since the parts are checked only after the engine has moved
// on. Each part holds an offset for position, rotation and scale, taken times weight / 100 and
// added to the rest pose.
TEST(BlendShapePartsTest, WeightsMoveThePartsTheShapesName) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* meter = scene.CreateObject("Meter", nullptr, false);
    eng::GameObject* button = scene.CreateObject("Button", &meter->transform(), false);
    button->transform().SetLocalPosition({0, 1, 0});
    auto* shapes = meter->AddComponent<eng::BlendShapeMesh>();
    eng::BlendShapeMesh::Shape pressed{"Pressed", 0.0f, {}};
    pressed.parts.push_back({"Button", {0, -0.2f, 0}, {0, 0, 0}, {0, -0.5f, 0}});
    eng::BlendShapeMesh::Shape tilted{"Tilted", 0.0f, {}};
    tilted.parts.push_back({"Button", {0.1f, 0, 0}, {0, 0, 20}, {0, 0, 0}});
    shapes->shapes = {pressed, tilted};
    scene.Place(*meter);
    engine.Frame(0.02f);
    EXPECT_EQ(button->transform().LocalPosition(), glm::vec3(0, 1, 0)) << "weight 0 is the rest pose";

    shapes->SetWeight(0, 100.0f);
    engine.Frame(0.02f);
    // The rest pose is y 1 and scale 1, so the full offsets give 1 - 0.2 = 0.8 and 1 - 0.5 = 0.5.
    EXPECT_NEAR(button->transform().LocalPosition().y, 0.8f, 1e-5);
    EXPECT_NEAR(button->transform().LocalScale().y, 0.5f, 1e-5);

    shapes->SetWeight(0, 50.0f);
    shapes->SetWeight(1, 100.0f);
    engine.Frame(0.02f);
    // Measured from the rest pose, not from the last frame: 1 - 0.2 × 0.5 = 0.9.
    EXPECT_NEAR(button->transform().LocalPosition().y, 0.9f, 1e-5) << "half pressed";
    EXPECT_NEAR(button->transform().LocalPosition().x, 0.1f, 1e-5) << "shapes add up";
    EXPECT_NEAR(button->transform().LocalEulerAngles().z, 20.0f, 1e-3);
}

}  // namespace
