// Space leaps on a desktop: a swipe in the joystick's current direction, straight ahead at rest.

#include <gtest/gtest.h>

#include "platform/input/SwipeRecognizer.h"
#include "support/TestEvents.h"

namespace {

// With repeat left at false this is a fresh press.
eng::InputEvent Space(bool repeat = false) {
    return eng::testinput::KeyEvent(eng::InputEvent::Type::KeyDown, eng::Key::Space, repeat);
}

TEST(KeyboardSwipeTest, SpaceSwipesWhereTheStickPointsOncePerPress) {
    eng::SwipeRecognizer swipes;
    glm::vec2 stick{0.0f};
    // Captures stick by reference, so each row's assignment is what the recognizer reads when
    // Space arrives.
    swipes.keyboardDirection = [&] { return stick; };
    struct Case {
        glm::vec2 stick;
        glm::vec2 direction;
        eng::SwipeRecognizer::Direction nearest;
    };
    const Case cases[] = {
        {{0, 0}, {0, 1}, eng::SwipeRecognizer::Direction::Up},
        {{-0.5f, 0}, {-1, 0}, eng::SwipeRecognizer::Direction::Left},
        {{0.6f, -0.8f}, {0.6f, -0.8f}, eng::SwipeRecognizer::Direction::Down},
    };
    // A half push of (-0.5, 0) still gives the unit direction (-1, 0), so the push's strength does
    // not matter. For (0.6, -0.8) the vertical part is larger, which makes Down the nearest.
    for (const Case& c : cases) {
        stick = c.stick;
        // Drops the swipe of the row before, so the count of 1 belongs to this row. No key-up
        // comes between rows; the repeat flag alone tells the presses apart.
        swipes.BeginFrame();
        swipes.Feed(Space());
        swipes.Feed(Space(true));  // auto-repeat does not leap again
        ASSERT_EQ(swipes.Swipes().size(), 1u);
        const auto& s = swipes.Swipes().front();
        EXPECT_NEAR(s.direction.x, c.direction.x, 1e-5);
        EXPECT_NEAR(s.direction.y, c.direction.y, 1e-5);
        EXPECT_EQ(s.nearest, c.nearest);
        EXPECT_GE(s.speed, swipes.GetSettings().minSpeed) << "fast enough for any leap threshold";
    }
    swipes.SetEnabled(false);
    swipes.BeginFrame();
    swipes.Feed(Space());
    EXPECT_TRUE(swipes.Swipes().empty());
}

}  // namespace
