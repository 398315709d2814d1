// The joystick component steers from this frame's input, before any update reads it.

#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/OnScreenJoystick.h"
#include "support/TestEvents.h"

namespace {

using eng::testinput::Simple;

// Reads the stick in its Update, as the hero does.
class Reader : public eng::Component {
public:
    // Update uses this without a check, so it has to be set before the first frame.
    eng::OnScreenJoystick* stick = nullptr;
    glm::vec2 seen{0.0f};
    void Update() override { seen = stick->Direction(); }
};

TEST(OnScreenJoystickTest, UpdatesSeeThisFramesStickAndDisablingReleasesIt) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::InputSystem input;
    eng::Engine engine;
    engine.SetHeadless(true);
    // The engine has to know the system before its frames can process the queued events.
    engine.AddSystem(input);
    input.MutableState().SetScreenSize({540, 960});
    eng::Scene& scene = engine.CreateScene("Test");
    auto* stick = scene.CreateObject("joystick")->AddComponent<eng::OnScreenJoystick>();
    auto* reader = scene.CreateObject("hero")->AddComponent<Reader>();
    reader->stick = stick;
    engine.Frame(0.02f);

    // Both events wait in the queue and are handled in the next frame, before the reader's Update.
    // Were they handled after it, seen would still be zero.
    input.Queue(Simple(eng::InputEvent::Type::PointerDown, 270, 700));
    input.Queue(Simple(eng::InputEvent::Type::PointerMove, 270, 600));  // far up: clamped to the radius
    engine.Frame(0.02f);
    EXPECT_TRUE(stick->IsInUse());
    EXPECT_NEAR(reader->seen.x, 0.0f, 1e-4);
    EXPECT_NEAR(reader->seen.y, 1.0f, 1e-4) << "screen up is stick up";

    // The release does not wait for a frame, as the checks right after it show.
    stick->SetEnabled(false);
    EXPECT_FALSE(stick->IsInUse());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    stick->SetEnabled(true);
    // No new press was queued, and the old finger never lifted, yet it must not take the stick
    // again.
    engine.Frame(0.02f);
    EXPECT_FALSE(stick->IsInUse()) << "a re-enabled stick does not keep steering from before";
    // Taken out while both the engine and the system are alive.
    engine.RemoveSystem(input);
}

}  // namespace
