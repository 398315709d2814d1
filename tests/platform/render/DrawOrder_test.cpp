#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/render/FrameRecord.h"

namespace eng::rendering {
namespace {

std::vector<std::pair<std::uint32_t, float>> MeshesAndKeys(const std::vector<DrawItem>& items) {
    std::vector<std::pair<std::uint32_t, float>> out;
    for (const DrawItem& d : items) out.emplace_back(d.mesh, d.sortKey);
    return out;
}

// Meshes 1..4 stand for a large sand disc, the grass disc on it, rocks and trees; keys are squared distances.
TEST(DrawOrder, OpaqueRunsStayWholeAndTheNearestRunDrawsFirst) {
    const glm::mat4 m{1.0f};
    std::vector<DrawItem> items{
        {1, 6, m, 40.0f},                                      // sand, centre far below the camera
        {3, 2, m, 90.0f}, {4, 3, m, 12.0f}, {3, 2, m, 30.0f},  // rock far, tree near, rock mid
        {2, 8, m, 35.0f},                                      // grass, nearer than the sand
        {4, 3, m, 50.0f}, {3, 2, m, 60.0f},
    };
    std::vector<DrawItem> scratch;
    std::vector<DrawGroup> groups;
    SortOpaqueDraws(items, scratch, groups);

    const std::vector<std::pair<std::uint32_t, float>> want{
        {4, 12.0f}, {4, 50.0f},              // trees: nearest item of all
        {3, 30.0f}, {3, 60.0f}, {3, 90.0f},  // rocks, near to far inside the run
        {2, 35.0f},                          // grass before the sand it covers
        {1, 40.0f},
    };
    EXPECT_EQ(MeshesAndKeys(items), want);
    EXPECT_EQ(groups.size(), 4u);

    // A second frame with the same draws reuses the buffers and gives the same order.
    SortOpaqueDraws(items, scratch, groups);
    EXPECT_EQ(MeshesAndKeys(items), want);
}

TEST(DrawOrder, SameMeshWithAnotherMaterialIsItsOwnRunAndEmptyFramesAreFine) {
    const glm::mat4 m{1.0f};
    std::vector<DrawItem> items{{5, 1, m, 8.0f}, {5, 2, m, 4.0f}, {5, 1, m, 2.0f}};
    std::vector<DrawItem> scratch;
    std::vector<DrawGroup> groups;
    SortOpaqueDraws(items, scratch, groups);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].material, 1u);
    EXPECT_EQ(items[0].sortKey, 2.0f);
    EXPECT_EQ(items[1].material, 1u);
    EXPECT_EQ(items[2].material, 2u);

    std::vector<DrawItem> none;
    SortOpaqueDraws(none, scratch, groups);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(groups.empty());
}

}  // namespace
}  // namespace eng::rendering
