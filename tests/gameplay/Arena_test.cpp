// The boss ring an arena lays out, in play and as the authoring command that rewrites a template.

#include <fstream>

#include <nlohmann/json.hpp>

#include "gameplay/Arena.h"
#include "gameplay/ArenaAuthoring.h"
#include "gameplay/GameplayFixture.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Template.h"
#include "platform/render/Environment.h"

namespace gameplay_test {
namespace {

// Checks an arena from three sides: laying its ring of boss points in a running scene, passing its
// fog on to the scene's environment, and rewriting a template file through the authoring command.
// The tests build objects directly or write small JSON templates into the fixture's temp folder,
// load them through its database and instantiate them. They then read back points, child counts or
// the returned error text, where an empty string means success.
class ArenaTest : public GameplayTest {};

TEST_F(ArenaTest, GenerateLaysTheRingFromTheForwardAxis) {
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* object = scene.CreateObject("Arena");
    // Standing off the origin tells a ring laid around the object from one laid around the world's
    // zero; the loop below takes the offset off again.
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
    // Four points are 90 degrees apart, starting on +Z and turning towards +X: point n is (8
    // sin(90n), 0, 6 cos(90n)), so n = 1 gives (8, 0, 0).
    const glm::vec3 expected[] = {{0, 0, 6}, {8, 0, 0}, {0, 0, -6}, {-8, 0, 0}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(arena->Points[n]->gameObject().Name(), "Point " + std::to_string(n));
        const glm::vec3 world = arena->GetBossPoint(n) - glm::vec3(100, 0, 0);
        EXPECT_NEAR(glm::distance(world, expected[n]), 0.0f, 1e-4f) << n;
    }
}

// The arena's sky and fog reach the renderer through the scene's Environment, the one the renderer
// draws with: its own environment when the template has one, else one it adds.
TEST_F(ArenaTest, ItsFogReachesTheEnvironmentTheRendererDrawsWith) {
    // The templates below name this type in JSON, so the registry has to know it before they are
    // loaded.
    eng::ComponentRegistry::Register<eng::Environment>("Environment");
    struct Case {
        const char* components;
        bool fog;
        glm::vec3 colour;
        float endDistance;  // the environment's own, kept
    };
    // The first two rows give the environment the opposite flag, so they pass only if the arena's
    // value wins. The third has no environment, so its end distance is the default.
    const Case cases[] = {
        {R"({"type": "Arena", "fog": true, "fogColor": [0.2, 0.3, 0.4, 1]},
            {"type": "Environment", "fog": {"enabled": false, "endDistance": 55}})",
         true,
         {0.2f, 0.3f, 0.4f},
         55.0f},
        {R"({"type": "Arena", "fog": false}, {"type": "Environment", "fog": {"enabled": true}})",
         false,
         {0.5f, 0.5f, 0.5f},
         eng::FogSettings{}.endDistance},
        {R"({"type": "Arena", "fog": true, "fogColor": [1, 0, 0, 1]})",
         true,
         {1.0f, 0.0f, 0.0f},
         eng::FogSettings{}.endDistance},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Looks" + std::to_string(n++);
        Write("templates/" + name + ".json",
              std::string(R"({"name": "A", "components": [)") + c.components + "]}");
        eng::Scene& scene = engine.CreateScene(name);
        // Neither Instantiate nor Environment::Current is given a scene here, so the row's own
        // scene is made active before both.
        engine.SetActiveScene(scene);
        auto arenaTemplate = db->Load<eng::Template>("templates/" + name);
        ASSERT_NE(eng::Instantiate(*arenaTemplate), nullptr) << c.components;
        const eng::Environment* look = eng::Environment::Current();
        ASSERT_NE(look, nullptr) << c.components;
        EXPECT_EQ(look->fog.enabled, c.fog) << c.components;
        // With fog off the colour is not compared, so the grey in the second row is only a filler.
        if (c.fog) {
            EXPECT_EQ(look->fog.colour, c.colour) << c.components;
        }
        EXPECT_EQ(look->fog.endDistance, c.endDistance) << c.components;
    }
}

TEST_F(ArenaTest, AuthoringCommandRewritesThePointsOfTheTemplate) {
    // The file starts with one stale point at (9, 9, 9) and a child that is no point, so both
    // replacing and keeping can be seen.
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
    // Three points are 120 degrees apart, so point 1 has x = 5 sin(120), about 4.33.
    EXPECT_NEAR(arena->GetBossPoint(1).x, 5.0f * std::sin(glm::radians(120.0f)), 1e-4f);
    EXPECT_NE(object->transform().Find("Rock"), nullptr) << "other children stay";
    // Three new points and the rock; a stale point left behind would make it five.
    EXPECT_EQ(object->transform().ChildCount(), 4);
}

TEST_F(ArenaTest, AuthoringCommandStaysInsideTheAssetsFolder) {
    Write("templates/NoArena.json", R"({"name": "NoArena"})");
    // One name climbs out directly, one is absolute, and the last enters a folder before climbing
    // two levels, which ends above the root.
    for (const char* name : {"../outside", "/etc/passwd", "templates/../../x"}) {
        EXPECT_FALSE(GenerateArenaTemplate(*db, name).empty()) << name;
    }
    EXPECT_NE(GenerateArenaTemplate(*db, "NoArena").find("no Arena component"), std::string::npos);
    EXPECT_NE(GenerateArenaTemplate(*db, "Missing").find("Missing"), std::string::npos);
}

}  // namespace
}  // namespace gameplay_test
