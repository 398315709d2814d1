/*
 * Checks a layer table in one test: lookup by name, masks built from names, a collision matrix
 * that stays symmetric when one order is changed, and what happens for indices outside the table
 * of 32.
 */
#include "platform/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace eng {
namespace {

TEST(PhysicsLayers, NamesMasksAndASymmetricMatrix) {
    Debug::SetEchoToStderr(false);
    PhysicsLayers layers{"Default", "Ground", "Boss"};
    EXPECT_EQ(layers.IndexOf("Ground"), 1);
    EXPECT_EQ(layers.IndexOf("Nope"), -1);
    EXPECT_EQ(layers.Add("Boss"), 2);  // no duplicates
    EXPECT_EQ(layers.NameOf(2), "Boss");
    // The unknown name adds no bit: Default is index 0 and Boss index 2, giving 1 + 4 = 0b101.
    EXPECT_EQ(layers.MaskOf({"Default", "Boss", "Nope"}).bits, 0b101u);
    EXPECT_TRUE(layers.Collides(1, 2));
    layers.SetCollision(2, 1, false);
    EXPECT_FALSE(layers.Collides(1, 2));
    EXPECT_FALSE(layers.CollisionMask(1).Contains(2));
    EXPECT_TRUE(layers.CollisionMask(2).Contains(2));
    EXPECT_FALSE(layers.Collides(-1, 0));
    for (int i = layers.Count(); i < PhysicsLayers::kMaxLayers; ++i) layers.Add("L" + std::to_string(i));
    EXPECT_EQ(layers.Count(), 32);
    EXPECT_TRUE(LayerMask::Of(31).Contains(31));
    EXPECT_EQ(LayerMask::Of(32).bits, 0u);
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace eng
