#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

TEST(Random, SameSeedSameSequenceAndValuesInRange) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    auto draw = [](std::uint64_t seed) {
        Random::Seed(seed);
        std::vector<double> v;
        for (int i = 0; i < 100; ++i) v.push_back(Random::Value());
        return v;
    };
    auto a = draw(42), b = draw(42), c = draw(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (double x : a) {
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    for (int i = 0; i < 200; ++i) {
        int r = Random::Range(2, 5);
        EXPECT_GE(r, 2);
        EXPECT_LT(r, 5);
    }
    EXPECT_EQ(Random::Range(3, 3), 3);
}

}  // namespace
}  // namespace eng
