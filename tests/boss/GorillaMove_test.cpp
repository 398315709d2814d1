// The leaping boss on the shipped fight: it covers the ring point by point, resting after each leap as
// long as the leap took, and ends its move on the next stop.

#include "boss/GorillaMove.h"

#include <gtest/gtest.h>

#include <vector>

#include "BossFixture.h"
#include "boss/BossStates.h"
#include "gameplay/Tutorial.h"

namespace {

using brawl::Boss;
using State = Boss::BossState;

// Follows the leaping boss of level 1 through two whole moves and compares where it stands, frame
// by frame, with the points of the ring. For each move the points between two stops are worked out
// first, then the frames spent at each are counted while the move runs. The counts are held
// against the time the leap to that point should take. Distances ignore height, because the boss
// leaves the ground.
class GorillaMoveTest : public brawl::test::BossSceneTest {};

float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

TEST_F(GorillaMoveTest, LeapsStopByStopWithARestAfterEachLeap) {
    brawl::Tutorial::SetTutorialCompleted(true);
    StartLevel(1);
    Boss* boss = TheBoss();
    ASSERT_NE(dynamic_cast<brawl::GorillaMove*>(boss->MoveController()), nullptr)
        << "level 1 has the leaping boss";
    const std::vector<int> stops = boss->GetBossSettings().StopsId;
    ASSERT_GE(stops.size(), 2u);
    const std::vector<glm::vec3> ring = brawl::BossRing();
    const int ringSize = static_cast<int>(ring.size());

    for (std::size_t move = 0; move < 2; ++move) {
        ASSERT_TRUE(FramesUntil([&] { return boss->CurrentState() == State::Move; }, 600)) << move;
        const int from = stops[move];
        // The stop list wraps: with two stops, the second move leads back to the first.
        const int to = stops[(move + 1) % stops.size()];
        std::vector<int> between;  // ring points passed on the way, without the end
        // On a ring of 10, going from 7 to 0 gives 8 and 9.
        for (int i = (from + 1) % ringSize; i != to; i = (i + 1) % ringSize) between.push_back(i);
        std::vector<int> restFrames(between.size(), 0);
        ASSERT_TRUE(FramesUntil(
            [&] {
                // The condition doubles as a sampler: each check adds a frame to the point the
                // boss is standing on, within 0.05.
                for (std::size_t k = 0; k < between.size(); ++k) {
                    if (Flat(boss->transform().Position(), ring[static_cast<std::size_t>(between[k])]) <
                        0.05f)
                        ++restFrames[k];
                }
                return boss->CurrentState() != State::Move;
            },
            1500))
            << move;
        EXPECT_LT(Flat(boss->transform().Position(), ring[static_cast<std::size_t>(to)]), 0.05f)
            << "move " << move << " ends on ring point " << to;
        const float speed = boss->GetBossSettings().MoveSpeed;
        for (std::size_t k = 0; k < between.size(); ++k) {
            const glm::vec3 previous = ring[static_cast<std::size_t>(k == 0 ? from : between[k - 1])];
            // A leap of 3 units at speed 2 takes 1.5 seconds, so at least 1.45 seconds of rest, or
            // 73 frames, must be counted.
            const float leap = Flat(previous, ring[static_cast<std::size_t>(between[k])]) / speed;
            EXPECT_GE(restFrames[k] * 0.02f, leap - 0.05f)
                << "a rest as long as the leap at point " << between[k];
        }
    }
}

}  // namespace
