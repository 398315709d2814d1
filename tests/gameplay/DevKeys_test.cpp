// The developer keys never share a key with steering or leaping, so playing a --dev build with the
// keyboard cannot win a level or open a window by accident.

#include "gameplay/DevKeys.h"

#include <gtest/gtest.h>

#include "platform/input/InputState.h"
#include "platform/input/Joystick.h"
#include "platform/input/SwipeRecognizer.h"
#include "support/TestEvents.h"

namespace {

// Whether holding `key` steers the stick or pressing it leaps.
bool Steers(eng::Key key) {
    eng::InputState input;
    eng::Joystick stick;
    eng::SwipeRecognizer swipes;
    swipes.SetScreenSize({540.0f, 960.0f});
    const eng::InputEvent down = eng::testinput::KeyEvent(eng::InputEvent::Type::KeyDown, key);
    input.BeginFrame();
    input.Feed(down);
    swipes.BeginFrame();
    swipes.Feed(down);
    stick.Update(input);
    return stick.Direction() != glm::vec2(0.0f) || !swipes.Swipes().empty();
}

TEST(DevKeys, NoneOfThemSteersOrLeaps) {
    // The check itself sees the steering keys.
    for (const eng::Key key : {eng::Key::W, eng::Key::A, eng::Key::S, eng::Key::D, eng::Key::Up,
                               eng::Key::Left, eng::Key::Space}) {
        EXPECT_TRUE(Steers(key)) << static_cast<int>(key);
    }
    for (const eng::Key key : brawl::DevKeys::All) EXPECT_FALSE(Steers(key)) << static_cast<int>(key);
}

}  // namespace
