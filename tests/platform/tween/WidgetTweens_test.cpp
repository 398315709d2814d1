// Node and widget tweens end with their object and reach their targets on the engine's frame.

#include <gtest/gtest.h>

#include "platform/anim/BlendShapeMesh.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace {

// Tweens started on one object's rectangle, image, group and transform are advanced by stepping a
// headless engine in fixed 0.02 s frames. One test runs past the duration and compares final
// values. The other ends tweens early, by killing them through the object's transform and by
// destroying the object, and reads the outcome from the handle each helper returns.
class WidgetTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetHeadless(true);
        scene = &engine.CreateScene("Test");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    eng::Runtime runtime;
    // Bound to the runtime's engine, so it must stay declared after runtime: members initialise in
    // declaration order.
    eng::Engine& engine = runtime.engine();
    eng::Scene* scene = nullptr;
};

TEST_F(WidgetTweensTest, EachHelperReachesItsTarget) {
    eng::GameObject* o = scene->CreateObject("widget");
    auto* rect = o->AddComponent<eng::UIRect>();
    auto* image = o->AddComponent<eng::Image>();
    auto* group = o->AddComponent<eng::CanvasGroup>();
    auto* shapes = o->AddComponent<eng::BlendShapeMesh>();
    shapes->SetWeight(0, 0.0f);
    eng::Tweens::Size(*rect, {300, 120}, 0.2f);
    eng::Tweens::AnchorPos(*rect, {10, -40}, 0.2f);
    eng::Tweens::Fill(*image, 0.25f, 0.2f);
    eng::Tweens::Colour(*image, {1, 0, 0, 1}, 0.2f);
    eng::Tweens::Fade(*group, 0.0f, 0.2f);
    eng::Tweens::MoveLocal(o->transform(), {0, 5, 0}, 0.2f);
    // 15 frames of 0.02 s make 0.3 s, past the 0.2 s duration, so end values are compared exactly.
    Frames(15);
    EXPECT_EQ(rect->Size(), glm::vec2(300, 120));
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(10, -40));
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_EQ(image->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(o->transform().LocalPosition(), glm::vec3(0, 5, 0));
}

TEST_F(WidgetTweensTest, KilledByNodeAndEndedWithTheObject) {
    eng::GameObject* o = scene->CreateObject("widget");
    auto* rect = o->AddComponent<eng::UIRect>();
    rect->SetAnchoredPosition({0, 0});
    eng::Tween move = eng::Tweens::AnchorPos(*rect, {100, 0}, 1.0f);
    Frames(5);
    // The tween was started on the rectangle, yet the transform of the same object finds it; 1 is
    // the number killed. Only 0.1 s of its 1 s had run.
    EXPECT_EQ(eng::Tweens::KillTweensOf(o->transform()), 1);
    EXPECT_FALSE(move.IsActive());
    const glm::vec2 stopped = rect->AnchoredPosition();
    Frames(5);
    EXPECT_EQ(rect->AnchoredPosition(), stopped);

    eng::Tween spin = eng::Tweens::RotateLocalEuler(o->transform(), {0, 720, 0}, 1.0f);
    eng::Destroy(o);
    Frames(2);
    EXPECT_FALSE(spin.IsActive()) << "a destroyed object's tweens end silently";
}

}  // namespace
