// Where to go is shown on every level: the first level points at its tutorial pickups, every later one at
// the bright prop nearest the hero; the pointers go with the first grab.

#include <limits>

#include "../app/AppScenarioFixture.h"
#include "gameplay/IInteractable.h"
#include "hud/TransformUI.h"
#include "levelobjects/InteractableObject.h"
#include "player/Player.h"

namespace {

using namespace brawl;

class TeachingTest : public brawl::testing::AppScenarioTest {
protected:
    // What the pointers of this level point at.
    std::vector<eng::Transform*> Pointed() {
        std::vector<eng::Transform*> out;
        eng::Transform* pointers = GameRoot::Instance().PickupTutorial.Get();
        if (pointers == nullptr || !pointers->gameObject().ActiveInHierarchy()) return out;
        for (eng::Transform* pointer : pointers->Children()) {
            if (const auto* anchor = pointer->gameObject().GetComponent<TransformUI>())
                out.push_back(anchor->AttachedTransform());
        }
        return out;
    }
};

TEST_F(TeachingTest, EveryLevelPointsAtAPropUntilTheFirstGrab) {
    for (const int level : {0, 1, 2, 5, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartLevel(level);
        const std::vector<eng::Transform*> pointed = Pointed();
        ASSERT_FALSE(pointed.empty()) << "a pointer shows where to go";
        for (eng::Transform* target : pointed) {
            ASSERT_NE(target, nullptr);
            const auto* prop = target->gameObject().GetComponent<InteractableObject>();
            ASSERT_NE(prop, nullptr);
            EXPECT_TRUE(prop->IsActive()) << "at a prop that can be grabbed";
        }
        if (level == 0) continue;
        ASSERT_EQ(pointed.size(), 1u) << "one pointer, at the nearest bright prop";
        const glm::vec3 hero = GameRoot::Instance().Player()->transform().Position();
        float nearest = std::numeric_limits<float>::max();
        for (const eng::Ref<IInteractable>& o : GameRoot::Instance().InteractableObjects) {
            if (!o || !o->IsActive()) continue;
            const glm::vec3 d = o->transform().Position() - hero;
            nearest = std::min(nearest, glm::length(glm::vec2(d.x, d.z)));
        }
        const glm::vec3 d = pointed.front()->Position() - hero;
        EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)), nearest, 1e-3f);
    }
}

}  // namespace
