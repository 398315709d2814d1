// The boss ring an arena lays out, in play and as the authoring command that rewrites a template.

#include <fstream>

#include <nlohmann/json.hpp>

#include "gameplay/Arena.h"
#include "gameplay/ArenaAuthoring.h"
#include "gameplay/GameplayFixture.h"
#include "platform/assets/Template.h"

namespace gameplay_test {
namespace {

class ArenaTest : public GameplayTest {};

TEST_F(ArenaTest, GenerateLaysTheRingFromTheForwardAxis) {
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* object = scene.CreateObject("Arena");
    object->transform().SetPosition({100, 0, 0});
    Arena* arena = object->AddComponent<Arena>();
    arena->EllipseX = 8;
    arena->EllipseY = 6;
    arena->targetPointsCount = 4;
    arena->Generate();
    arena->Generate();  // again: the old points make way
    ASSERT_EQ(arena->Points.size(), 4u);
    Frames(1);  // destroys are carried out at the end of the frame
    EXPECT_EQ(object->transform().ChildCount(), 4);
    const glm::vec3 expected[] = {{0, 0, 6}, {8, 0, 0}, {0, 0, -6}, {-8, 0, 0}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(arena->Points[n]->gameObject().Name(), "Point " + std::to_string(n));
        const glm::vec3 world = arena->GetBossPoint(n) - glm::vec3(100, 0, 0);
        EXPECT_NEAR(glm::distance(world, expected[n]), 0.0f, 1e-4f) << n;
    }
}

TEST_F(ArenaTest, AuthoringCommandRewritesThePointsOfTheTemplate) {
    Write("templates/Ring.json", R"({"name": "Ring", "components": [{"type": "Arena", "EllipseX": 5,
          "EllipseY": 3, "targetPointsCount": 3, "Points": ["Point 0"]}],
          "children": [{"name": "Point 0", "position": [9, 9, 9]}, {"name": "Rock"}]})");
    EXPECT_EQ(GenerateArenaTemplate(*db, "Ring"), "");
    auto ring = db->Load<eng::Template>("templates/Ring");  // a valid template again
    eng::GameObject* object = eng::Instantiate(*ring);
    ASSERT_NE(object, nullptr);
    Arena* arena = object->GetComponent<Arena>();
    ASSERT_EQ(arena->Points.size(), 3u);
    EXPECT_NEAR(glm::distance(arena->GetBossPoint(0), glm::vec3(0, 0, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(arena->GetBossPoint(1).x, 5.0f * std::sin(glm::radians(120.0f)), 1e-4f);
    EXPECT_NE(object->transform().Find("Rock"), nullptr) << "other children stay";
    EXPECT_EQ(object->transform().ChildCount(), 4);
}

TEST_F(ArenaTest, AuthoringCommandStaysInsideTheAssetsFolder) {
    Write("templates/NoArena.json", R"({"name": "NoArena"})");
    for (const char* name : {"../outside", "/etc/passwd", "templates/../../x"}) {
        EXPECT_FALSE(GenerateArenaTemplate(*db, name).empty()) << name;
    }
    EXPECT_NE(GenerateArenaTemplate(*db, "NoArena").find("no Arena component"), std::string::npos);
    EXPECT_NE(GenerateArenaTemplate(*db, "Missing").find("Missing"), std::string::npos);
}

}  // namespace
}  // namespace gameplay_test
