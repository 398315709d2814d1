#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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

namespace eng {
namespace {

// A generator that hands out a fixed list of 64-bit draws, to pin the distributions' arithmetic.
struct Scripted {
    std::vector<std::uint64_t> draws;
    std::size_t next = 0;
    std::uint64_t operator()() { return draws.at(next++); }
};

TEST(Distribution, UniformIntRejectsTheBiasedLowDrawsThenReducesModuloTheSpan) {
    // Span 3: 2^64 mod 3 = 1, so a draw of 0 is rejected and the next one is used.
    Scripted g{{0u, 5u}};
    EXPECT_EQ(Distribution::UniformInt(g, 10, 12), 12);  // 10 + 5 % 3
    EXPECT_EQ(g.next, 2u);

    struct Case {
        std::int64_t lo, hi;
        std::uint64_t draw;
        std::int64_t expected;
    };
    const Case cases[] = {
        {4, 4, 99u, 4},                         // one value: no draw needed, nothing else possible
        {7, 3, 99u, 7},                         // inverted range gives the lower bound
        {-3, 3, 12u, -3 + 12 % 7},              // across zero
        {INT64_MIN, INT64_MAX, 0u, INT64_MIN},  // the whole range: every draw is taken as it is
        {INT64_MIN, INT64_MAX, ~0ull, INT64_MAX},
    };
    for (const Case& c : cases) {
        Scripted one{{c.draw}};
        EXPECT_EQ(Distribution::UniformInt(one, c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
    }
}

TEST(Distribution, UnitStaysBelowOneAndFloatsStayInTheirBounds) {
    Scripted top{{~0ull, 0u}};
    EXPECT_LT(Distribution::Unit(top), 1.0);
    EXPECT_EQ(Distribution::Unit(top), 0.0);
    Scripted g{{~0ull, 0u}};
    EXPECT_LE(Distribution::UniformFloat(g, -2.0f, 3.0f), 3.0f);
    EXPECT_EQ(Distribution::UniformFloat(g, -2.0f, 3.0f), -2.0f);
}

TEST(Distribution, UniformIntIsFairOverItsValues) {
    std::mt19937_64 g(2026);
    int counts[6] = {};
    constexpr int kDraws = 60000;
    for (int i = 0; i < kDraws; ++i) ++counts[Distribution::UniformInt(g, 0, 5)];
    for (const int n : counts) EXPECT_NEAR(n, kDraws / 6, kDraws / 6 / 20);  // within 5%
}

// The numbers a seed gives are part of the game's behaviour: a replay recorded anywhere must draw
// them again. These were drawn once and written down; they hold on every standard library because no
// std distribution is involved.
TEST(Random, ASeedDrawsTheSameNumbersOnEveryPlatform) {
    Runtime runtime{Runtime::Options::Bare()};
    Random::Seed(12345);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 100));
    const double unit = Random::Value();
    const float f = Random::Range(-1.0f, 1.0f);
    EXPECT_EQ(ints, (std::vector<int>{46, 21, 85, 54, 96, 45, 8, 36}));
    EXPECT_DOUBLE_EQ(unit, 0.46934335909645608);
    EXPECT_FLOAT_EQ(f, -0.58569479f);
}

}  // namespace
}  // namespace eng
