// Inactive scenery on the shipped first level: running into the grey crate ahead of the hero stops him at
// its side (it is solid), and its look is opaque, so no inner face shows through.

#include "../../app/Autoplay.h"
#include "../app/AppScenarioFixture.h"
#include "levelobjects/InteractableObject.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/Player.h"
#include "support/TestEvents.h"

namespace {

using namespace brawl;

class InactiveSceneryTest : public brawl::testing::AppScenarioTest {};

TEST_F(InactiveSceneryTest, TheGreyCrateIsSolidAndOpaque) {
    StartLevel(0);
    Tap({270, 480});
    Frames(2);
    auto* hero = dynamic_cast<Player*>(GameRoot::Instance().Player());
    ASSERT_NE(hero, nullptr);
    InteractableObject* grey = nullptr;
    for (InteractableObject* o : eng::FindObjectsOfType<InteractableObject>()) {
        if (!o->IsActive()) grey = o;
    }
    ASSERT_NE(grey, nullptr) << "level 0 has an inactive crate";
    // Its look: every renderer of the inactive object is opaque.
    const std::vector<eng::MeshRenderer*> renderers =
        grey->gameObject().GetComponentsInChildren<eng::MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    for (eng::MeshRenderer* r : renderers) {
        EXPECT_FALSE(r->CurrentMaterial().transparent) << r->gameObject().Name();
        EXPECT_GE(r->CurrentMaterial().colour.w, 1.0f) << r->gameObject().Name();
    }
    // Run straight at it for three seconds.
    const glm::vec3 start = hero->transform().Position();
    const glm::vec3 crateAt = grey->BodyPosition();
    const glm::vec3 toCrate = glm::normalize(glm::vec3(crateAt.x - start.x, 0, crateAt.z - start.z));
    const glm::vec2 screenDir =
        Autoplay::ScreenDirectionFor(toCrate, eng::Camera::Main()->transform().EulerAngles().y);
    Send(eng::testinput::Pointer(eng::InputEvent::Type::PointerDown, 1, 270, 800));
    Send(eng::testinput::Pointer(eng::InputEvent::Type::PointerMove, 1, 270 + screenDir.x * 50,
                                 800 - screenDir.y * 50));
    float closest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        const glm::vec3 d = grey->BodyPosition() - hero->transform().Position();
        closest = std::min(closest, glm::length(glm::vec2(d.x, d.z)));
    }
    EXPECT_GT(closest, 0.9f) << "the hero stops at the crate's side, never inside it";
}

}  // namespace
