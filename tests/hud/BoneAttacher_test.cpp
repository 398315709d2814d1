#include "hud/BoneAttacher.h"

#include <gtest/gtest.h>

#include "platform/base/MathUtil.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace hud_test {
namespace {

// Stands in for an animation: poses the bone in the frame update, as an animator does.
class SwingBone : public eng::Component {
public:
    void Update() override {
        angle += 10.0f;
        transform().SetLocalEulerAngles({0, 0, angle});
        transform().SetLocalPosition({0, 1.0f + angle / 100.0f, 0});
    }
    float angle = 0.0f;
};

TEST(BoneAttacher, TakesTheBonesWorldPoseAfterTheFrameUpdates) {
    eng::Time::Reset();
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    engine.SetHeadless(true);
    eng::Scene& scene = engine.CreateScene("Hero");
    eng::GameObject* hero = scene.CreateObject("Hero");
    hero->transform().SetPosition({3, 0, 1});
    hero->transform().SetEulerAngles({0, 90, 0});
    eng::GameObject* hand = scene.CreateObject("Hand", &hero->transform());
    eng::GameObject* hat = scene.CreateObject("Hat");
    // Added before the bone's animation so a frame-update copy would be one frame late.
    auto* attacher = hat->AddComponent<brawl::BoneAttacher>();
    hand->AddComponent<SwingBone>();
    engine.Frame(0.02f);
    EXPECT_EQ(hat->transform().Position(), glm::vec3(0.0f)) << "no bone yet: it stays";
    attacher->Bone = &hand->transform();
    for (int i = 0; i < 3; ++i) {
        engine.Frame(0.02f);
        EXPECT_LT(glm::distance(hat->transform().Position(), hand->transform().Position()), 1e-5f);
        EXPECT_GT(std::abs(glm::dot(hat->transform().Rotation(), hand->transform().Rotation())), 0.99999f);
    }
}

}  // namespace
}  // namespace hud_test
