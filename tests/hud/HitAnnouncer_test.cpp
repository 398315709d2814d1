// The hit announcer: pictures from a shuffled pass that never repeat back to back, and a hold that a
// newer hit restarts so a quick series fades once.

#include "hud/HitAnnouncer.h"

#include <set>
#include "HudWidgetsFixture.h"

#include "platform/base/Random.h"

namespace hud_test {
namespace {

using brawl::HitAnnouncer;

class HitAnnouncerTest : public HudWidgetsTest {
protected:
    void SetUp() override {
        HudWidgetsTest::SetUp();
        WriteUISettings(
            R"({"HitAnnouncerSettings": {"ShowTime": 1.0, "AnimShowTime": 0.2, "AnimHideTime": 0.2}})");
        eng::UIRect* rect = Rect("HitAnnouncer", {300.0f, 300.0f});
        eng::GameObject& object = rect->gameObject();
        group = object.AddComponent<eng::CanvasGroup>();
        group->SetAlpha(0.0f);
        image = object.AddComponent<eng::Image>();
        anchor = object.AddComponent<brawl::TransformUI>();
        announcer = object.AddComponent<HitAnnouncer>();
        announcer->imageTarget = image;
        announcer->group = group;
        announcer->transformUI = anchor;
        announcer->sprites = {"star", "heart", "coin"};
        Frames(1);
    }
    eng::CanvasGroup* group = nullptr;
    eng::Image* image = nullptr;
    brawl::TransformUI* anchor = nullptr;
    HitAnnouncer* announcer = nullptr;
};

TEST_F(HitAnnouncerTest, EveryPictureOncePerPassAndNeverTheSameTwiceInARow) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        eng::Random::Seed(seed);
        std::string previous;
        for (int pass = 0; pass < 4; ++pass) {
            std::set<std::string> seen;
            for (int i = 0; i < 3; ++i) {
                const std::string next = announcer->GetRandomAnnouncer();
                EXPECT_NE(next, previous) << "seed " << seed;
                seen.insert(next);
                previous = next;
            }
            EXPECT_EQ(seen.size(), 3u) << "seed " << seed;
        }
    }
}

TEST_F(HitAnnouncerTest, ASecondHitWithinTheHoldKeepsItUpUntilAHoldAfterItThenItFadesOnce) {
    announcer->ShowHit({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_NEAR(anchor->Offset.y, 4.5f, 1e-6f);
    Frames(30);  // 0.6 s
    announcer->ShowHit({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(anchor->AttachedPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    Frames(35);  // 1.3 s: past the first hold, within the second
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f) << "the first hold was cancelled by the second hit";
    Frames(20);  // 1.7 s: the second hold is over and the fade has begun
    EXPECT_LT(group->Alpha(), 1.0f);
    Frames(15);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(announcer->transform().LocalScale().x, 1.0f) << "popped in fully";
}

}  // namespace
}  // namespace hud_test
