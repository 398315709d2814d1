// The desktop keyboard on the shipped first level: Space leaps the way WASD holds the hero, like a
// flick that way, and straight ahead with nothing held.

#include "../app/AppScenarioFixture.h"
#include "platform/camera/Camera.h"
#include "player/Player.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;

class DesktopKeysTest : public brawl::testing::AppScenarioTest {
protected:
    void Key(eng::InputEvent::Type type, eng::Key key) { Send(eng::testinput::KeyEvent(type, key)); }
};

TEST_F(DesktopKeysTest, SpaceLeapsInTheHeldDirection) {
    struct Case {
        eng::Key held;           // Unknown: nothing held
        glm::vec2 screenWanted;  // y-up screen direction the leap must go
    };
    const Case cases[] = {
        {eng::Key::D, {1, 0}}, {eng::Key::A, {-1, 0}}, {eng::Key::S, {0, -1}}, {eng::Key::Unknown, {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.held));
        StartLevel(0);
        Tap({270, 480});
        Frames(2);
        ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
        auto* hero = dynamic_cast<Player*>(GameRoot::Instance().Player());
        ASSERT_NE(hero, nullptr);
        if (c.held != eng::Key::Unknown) Key(eng::InputEvent::Type::KeyDown, c.held);
        Frames(2);
        const glm::vec3 before = hero->transform().Position();
        Key(eng::InputEvent::Type::KeyDown, eng::Key::Space);
        Frames(1);
        EXPECT_EQ(hero->CurrentState(), Player::States::Jump);
        if (c.held != eng::Key::Unknown) Key(eng::InputEvent::Type::KeyUp, c.held);  // the leap keeps its way
        Key(eng::InputEvent::Type::KeyUp, eng::Key::Space);
        Frames(10);
        const glm::vec3 moved = hero->transform().Position() - before;
        // The same screen-to-world turn the stick uses: screen up is the camera's forward on the ground.
        const float yaw = glm::radians(eng::Camera::Main()->transform().EulerAngles().y);
        const float heading = std::atan2(c.screenWanted.x, c.screenWanted.y) + yaw;
        const glm::vec3 wanted(std::sin(heading), 0.0f, std::cos(heading));
        const glm::vec3 flat(moved.x, 0.0f, moved.z);
        ASSERT_GT(glm::length(flat), 1.0f) << "the leap covers ground";
        EXPECT_GT(glm::dot(glm::normalize(flat), wanted), 0.9f) << "and goes the held way";
    }
}

}  // namespace
