#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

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

// A camera at the origin looking down +z with a 60-degree square view from 1 to 100 units.
TEST(DrawOrder, OnlySpheresWhollyOutsideTheViewAreCulled) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const auto planes = FrustumPlanes(glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f) * view);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 10 units the view spans tan(30 deg) * 10 = 5.77 units either side.
    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        bool out;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 0.5f, false},
        {"behind the camera", {0, 0, -10}, 0.5f, true},
        {"past the left edge", {-7.5f, 0, 10}, 1.0f, true},
        {"across the left edge", {-6.5f, 0, 10}, 1.0f, false},
        {"above the top edge", {0, 8.0f, 10}, 1.0f, true},
        {"beyond the far plane", {0, 0, 102}, 1.0f, true},
        {"reaching back over the far plane", {0, 0, 102}, 3.0f, false},
        {"nearer than the near plane", {0, 0, 0.2f}, 0.5f, true},
        {"a NaN centre is kept", {nan, 0, 10}, 1.0f, false},
        {"a NaN radius is kept", {-20, 0, 10}, nan, false},
    };
    for (const Case& c : cases) EXPECT_EQ(OutsideFrustum(planes, c.centre, c.radius), c.out) << c.what;

    // A matrix with no view in it (all zero) culls nothing.
    EXPECT_FALSE(OutsideFrustum(FrustumPlanes(glm::mat4(0.0f)), {500, 0, 0}, 1.0f));
}

}  // namespace
}  // namespace eng::rendering
