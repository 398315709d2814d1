/*
 * Checks that buildings in the line of sight to the hero turn see-through, and opaque again once
 * they are out of it. A switcher placed where the camera would be looks towards the hero each
 * frame, switches the buildings it meets and keeps them in a list, so that the next frame can
 * restore those that dropped out. The tests place buildings along that line to probe how far it
 * reaches.
 */
#include "levelobjects/TransparentBuildingSwitcher.h"

#include <gtest/gtest.h>

#include "hud/HudGameplayFixture.h"

namespace hud_test {
namespace {

using brawl::TransparentBuilding;
using brawl::TransparentBuildingSwitcher;

class TransparentBuildingSwitcherTest : public HudGameplayTest {
protected:
    // A building on the line from the switcher (0, 5, -10) to the hero (origin), `t` of the way along.
    TransparentBuilding* Building(const std::string& name, float t) {
        // t = 0 is the switcher and t = 1 the hero: 0.5 gives (0, 2.5, -5), and 1.3 gives (0,
        // -1.5, 3), beyond him.
        eng::GameObject* o = Object(name, glm::vec3(0, 5, -10) * (1.0f - t));
        o->AddComponent<eng::BoxCollider>()->SetSize({2, 2, 2});
        auto* renderer = o->AddComponent<eng::MeshRenderer>();
        auto* building = o->AddComponent<TransparentBuilding>();
        building->Renderer = renderer;
        building->NormalMats = {eng::MaterialRef{db->Load<eng::Material>("materials/Warm")}};
        building->TransparentMats = {eng::MaterialRef{db->Load<eng::Material>("materials/Grey")}};
        building->Switch(false);
        return building;
    }
    static bool SeeThrough(const TransparentBuilding& b) {
        // Needs both the flag and the material really on the renderer, so a flag set without the
        // swap does not pass.
        const eng::MeshRenderer* r = b.Renderer.Get();
        return b.IsTransparent() && r->sharedMaterial.asset->assetPath.starts_with("materials/Grey");
    }
};

TEST_F(TransparentBuildingSwitcherTest, BuildingsInTheWayTurnSeeThroughAndBackNextFrame) {
    StartMain(Data(0, false));
    TransparentBuilding* between = Building("Between", 0.5f);
    TransparentBuilding* justBehind = Building("JustBehind", 1.3f);  // within 1.5 times the distance
    TransparentBuilding* farBehind = Building("FarBehind", 1.8f);
    Object("Wall", glm::vec3(0, 5, -10) * 0.25f)->AddComponent<eng::BoxCollider>();  // no building
    auto* switcher = Object("CameraSide", {0, 5, -10})->AddComponent<TransparentBuildingSwitcher>();
    Frames(1);
    EXPECT_TRUE(SeeThrough(*between));
    EXPECT_TRUE(SeeThrough(*justBehind));
    // The line to the hero is about 11.2 units long, which makes the reach about 16.8. This
    // building's centre is about 20.1 away, too far for its box of 2 units to come into reach.
    EXPECT_FALSE(SeeThrough(*farBehind));
    EXPECT_EQ(switcher->switchedBuildings.size(), 2u);

    between->transform().SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_FALSE(SeeThrough(*between)) << "out of the way: opaque again the next frame";
    EXPECT_TRUE(SeeThrough(*justBehind));
    EXPECT_EQ(switcher->switchedBuildings.size(), 1u);

    eng::Destroy(&Hero().gameObject());
    Frames(1);
    EXPECT_FALSE(SeeThrough(*justBehind)) << "no hero to look at: everything opaque";
    EXPECT_TRUE(switcher->switchedBuildings.empty());
}

}  // namespace
}  // namespace hud_test
