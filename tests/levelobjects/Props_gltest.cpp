// The shipped scenery in a real window: active and inactive copies of every prop side by side, so the
// two looks can be compared on real pixels. The picture stays in the test build folder to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "levelobjects/LevelObjectsFixture.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraMath.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "support/TestWindow.h"

namespace levelobjects_test {
namespace {

using brawl::GameSettings;
using brawl::InteractableObject;

// Spread between the strongest and the weakest channel over the strongest; alpha plays no part.
// (200, 100, 50) gives 150 / 200 = 0.75, equal channels give 0, and black is answered with 0
// before the division.
float Saturation(glm::u8vec4 p) {
    const float hi = static_cast<float>(std::max({p.x, p.y, p.z}));
    const float lo = static_cast<float>(std::min({p.x, p.y, p.z}));
    return hi > 0.0f ? (hi - lo) / hi : 0.0f;
}

TEST_F(LevelObjectsTest, ActiveAndInactiveSceneryLookApartOnScreen) {
    test_support::TestWindow target;
    ASSERT_TRUE(target.Open(540, 960));
    eng::Renderer* renderer = target.renderer.get();
    // The engine belongs to the fixture and outlives this local system, so the system has to be
    // removed again before the test ends.
    eng::RenderSystem render(*renderer);
    engine.AddSystem(render);
    engine.SetHeadless(false);

    eng::AssetDatabase shipped(BRAWL_SOURCE_ASSETS);
    eng::AssetDatabase::SetCurrent(&shipped);
    // Dropped only after the shipped database has become current, so that Instance() below loads
    // from it instead of keeping settings read earlier.
    GameSettings::Unload();
    GameSettings::RegisterAssetKind();
    const auto& templates = GameSettings::Instance().LevelSettings.InteractableObjectTemplates;

    eng::GameObject* ground = Ground();
    auto* grass = ground->AddComponent<eng::MeshRenderer>();
    grass->mesh.size = {40, 1, 40};
    grass->material.colour = {0.42f, 0.72f, 0.36f, 1.0f};
    eng::GameObject* cam = scene->CreateObject("Camera");
    auto* camera = cam->AddComponent<eng::Camera>();
    const eng::Pose pose = eng::CameraMath::LookAt({0, 9, -12}, {0, 0.5f, 1.5f});
    cam->transform().SetPositionAndRotation(pose.position, pose.rotation);

    // Row 0 active, row 1 inactive, for the first five single props (groups have no look of their own).
    struct Sample {
        glm::vec3 centre;
        bool active;
        std::string name;
    };
    std::vector<Sample> samples;
    for (std::size_t id = 0; id < std::min<std::size_t>(5, templates.size()); ++id) {
        for (int row = 0; row < 2; ++row) {
            // Ids 0 to 4 land at x = -3.8, -1.9, 0, 1.9 and 3.8, centred in front of the camera;
            // the inactive row stands 3 units further back.
            const glm::vec3 at(static_cast<float>(id) * 1.9f - 3.8f, 0.0f, row == 0 ? 0.0f : 3.0f);
            eng::GameObject* object = eng::Instantiate(*templates[id].asset, at, glm::quat(1, 0, 0, 0));
            ASSERT_NE(object, nullptr);
            auto* prop = object->GetComponent<InteractableObject>();
            ASSERT_NE(prop, nullptr) << object->Name();
            prop->SetIsActive(row == 0);
            // The sampled point lies 0.3 above the spot the prop was placed at. Each id adds its
            // active copy first, so an even index is active and the odd one after it is its
            // inactive twin; the loop over pairs below relies on this.
            samples.push_back({at + glm::vec3(0, 0.3f, 0), row == 0, object->Name()});
        }
    }
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    const eng::PixelBuffer pixels = renderer->ReadPixels();
    renderer->SaveScreenshotPng(std::string(BRAWL_TEST_BINARY_DIR) + "/levelobjects_props.png");
    ASSERT_FALSE(pixels.IsEmpty());

    const glm::vec2 screen = target.ScreenSize();
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        auto at = [&](const Sample& s) {
            const glm::vec3 p = eng::CameraMath::WorldToScreen(pose, camera->Lens(), screen, s.centre);
            // The picture may hold more pixels than the window has screen units: with a screen 540
            // wide and a picture 1080 wide, x = 270 reads pixel 540.
            const float sx = static_cast<float>(pixels.width) / screen.x;
            const float sy = static_cast<float>(pixels.height) / screen.y;
            return pixels.At(static_cast<int>(p.x * sx), static_cast<int>(p.y * sy));
        };
        const glm::u8vec4 active = at(samples[i]);
        const glm::u8vec4 inactive = at(samples[i + 1]);
        SCOPED_TRACE(samples[i].name);
        EXPECT_GT(Saturation(active), 0.5f)
            << "active (" << int(active.x) << ", " << int(active.y) << ", " << int(active.z) << ")";
        // Measured against its own twin instead of a fixed limit: an active 0.8 needs an inactive
        // below 0.5.
        EXPECT_LT(Saturation(inactive), Saturation(active) - 0.3f)
            << "inactive (" << int(inactive.x) << ", " << int(inactive.y) << ", " << int(inactive.z) << ")";
    }
    // The order matters: the scenes go while the render system and the shipped database still
    // exist, and the current database is cleared before the local it points to is destroyed.
    for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    engine.RemoveSystem(render);
    eng::AssetDatabase::SetCurrent(nullptr);
}

}  // namespace
}  // namespace levelobjects_test
