// The canvas match by screen shape on the power meter's shipped canvas, headless: the match for each
// shape, and a window resized from portrait to landscape mid-scene keeps the way out on screen.

#include <gtest/gtest.h>

#include "../support/ScenarioTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "popups/CanvasScalerSquad.h"
#include "powermeter/PowerMeterController.h"

namespace {

using namespace brawl;

// Checks the canvas match first as plain arithmetic on a bare CanvasScalerSquad, then on the
// loaded PowerMeter scene while the screen size changes. The scene test takes its expected
// portrait value from MatchFor itself, so only the table here pins the actual numbers.
TEST(CanvasScalerSquad, MatchIsTheShapesPlaceBetweenTheTwoAspects) {
    CanvasScalerSquad squad;
    squad.minMax = {0.5f, 0.75f};
    struct Case {
        float aspect;
        float match;
    };
    // With bounds 0.5 and 0.75 the match is (aspect - 0.5) / 0.25, held to 0..1: 9/16 is 0.5625
    // and gives 0.25, while 9/21 and 16/9 lie outside the bounds and give 0 and 1.
    const Case cases[] = {{9.0f / 16.0f, 0.25f}, {0.5f, 0.0f},         {0.75f, 1.0f},
                          {9.0f / 21.0f, 0.0f},  {16.0f / 9.0f, 1.0f}, {0.625f, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(squad.MatchFor(c.aspect), c.match, 1e-5f) << c.aspect;
}

class CanvasScalerSquadSceneTest : public test_support::ScenarioTest {};

TEST_F(CanvasScalerSquadSceneTest, AResizedWindowGetsTheMatchOfItsNewShape) {
    ASSERT_NE(engine.LoadScene("PowerMeter"), nullptr);
    Frames(3);
    CanvasScalerSquad* squad = eng::FindObjectOfType<CanvasScalerSquad>();
    ASSERT_NE(squad, nullptr);
    const eng::Canvas* canvas = squad->GetComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_NEAR(canvas->MatchWidthOrHeight(), squad->MatchFor(540.0f / 960.0f), 1e-5f);
    PowerMeterController* meter = eng::FindObjectOfType<PowerMeterController>();
    ASSERT_NE(meter, nullptr);
    const eng::UIRect* out = meter->ContinueButton->GetComponent<eng::UIRect>();

    // One frame is all the canvas gets to pick up the new size.
    runtime.SetScreenSize({1280.0f, 720.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->MatchWidthOrHeight(), 1.0f) << "landscape matches the height";
    // y and w are the rectangle's two vertical edges.
    const glm::vec4 r = out->ScreenRect();
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LE(r.w, 720.0f) << "the way out stays on screen";

    runtime.SetScreenSize({540.0f, 960.0f});
    Frames(1);
    EXPECT_NEAR(canvas->MatchWidthOrHeight(), squad->MatchFor(540.0f / 960.0f), 1e-5f) << "and back";
}

}  // namespace
