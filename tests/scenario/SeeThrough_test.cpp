// The hero is never hidden behind scenery: on every arena each piece of decor that stands tall enough to
// hide him turns see-through while it is between the camera and him, and opaque again once it is not.

#include "../app/AppScenarioFixture.h"
#include "gameplay/Arena.h"
#include "levelobjects/TransparentBuilding.h"
#include "levelobjects/TransparentBuildingSwitcher.h"
#include "platform/render/MeshRenderer.h"
#include "player/Player.h"

namespace {

using namespace brawl;

class SeeThroughTest : public brawl::testing::AppScenarioTest {};

bool AllSeeThrough(const eng::GameObject& object, bool wanted) {
    std::vector<eng::MeshRenderer*> renderers;
    object.GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
    for (const eng::MeshRenderer* r : renderers) {
        const bool seeThrough = r->CurrentMaterial().transparent && r->CurrentMaterial().colour.w < 0.5f;
        if (seeThrough != wanted) return false;
    }
    return !renderers.empty();
}

TEST_F(SeeThroughTest, DecorBetweenTheCameraAndTheHeroTurnsSeeThroughOnEveryArena) {
    struct Case {
        int level;
        const char* arena;
    };
    const Case cases[] = {{0, "ArenaMeadow"}, {2, "ArenaDocks"}, {5, "ArenaSnow"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arena);
        StartLevel(c.level);
        Tap(screen * 0.5f);
        Frames(2);
        const Arena* arena = eng::FindObjectOfType<Arena>();
        ASSERT_NE(arena, nullptr);
        ASSERT_NE(arena->gameObject().Name().find(c.arena), std::string::npos) << arena->gameObject().Name();
        const eng::Transform* decor = arena->transform().Find("Decor");
        ASSERT_NE(decor, nullptr);
        // Every tall piece of decor can turn see-through (the flat ice rocks cannot hide anyone).
        eng::GameObject* tall = nullptr;
        for (const eng::Transform* piece : decor->Children()) {
            if (piece->gameObject().Name().starts_with("Ice Rock")) continue;
            EXPECT_NE(piece->gameObject().GetComponent<TransparentBuilding>(), nullptr)
                << piece->gameObject().Name();
            if (tall == nullptr) tall = &piece->gameObject();
        }
        ASSERT_NE(tall, nullptr);
        ASSERT_TRUE(AllSeeThrough(*tall, false)) << "opaque while out of the way";

        // Stand it on the line from the camera's switcher to the hero, halfway, its crown in the way.
        const auto* switcher = eng::FindObjectOfType<TransparentBuildingSwitcher>();
        ASSERT_NE(switcher, nullptr);
        const glm::vec3 eye = switcher->transform().Position();
        const glm::vec3 hero = GameRoot::Instance().Player()->transform().Position();
        const glm::vec3 halfway = (eye + hero) * 0.5f;
        const glm::vec3 away = tall->transform().Position();
        tall->transform().SetPosition({halfway.x, halfway.y - 2.0f, halfway.z});
        Frames(2);
        EXPECT_TRUE(tall->GetComponent<TransparentBuilding>()->IsTransparent());
        EXPECT_TRUE(AllSeeThrough(*tall, true)) << "every part of it";
        tall->transform().SetPosition(away);
        Frames(2);
        EXPECT_TRUE(AllSeeThrough(*tall, false)) << "opaque again, in its own colours";
    }
}

}  // namespace
