/*
 * Pins down how a list is shuffled in place, with the index source either passed in as a function
 * or taken from the run's random source. The tests with a passed-in function count the draws and
 * fix the swap order. The others reseed the random source and compare results, so they depend on
 * Seed being called right before the shuffle they measure.
 */
#include "core/ListExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"

namespace brawl {
namespace {

TEST(ListExtensions, ShuffleOfOneElementDrawsNothing) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    std::vector<std::string> one = {"only"};
    int draws = 0;
    // The function must not be called at all, since a single element has nothing to swap with.
    ListExtensions::Shuffle(one, [&](int) {
        ++draws;
        return 0;
    });
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(one, std::vector<std::string>{"only"});

    // Nor from the run's random source: its next value is the first one after seeding.
    eng::Random::Seed(9);
    double first = eng::Random::Value();
    eng::Random::Seed(9);
    ListExtensions::Shuffle(one);
    std::vector<int> none;
    ListExtensions::Shuffle(none);
    EXPECT_EQ(eng::Random::Value(), first);
}

TEST(ListExtensions, ShuffleWalksFromTheEnd) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    std::vector<char> list = {'a', 'b', 'c', 'd'};
    std::vector<int> counts;
    // The argument is the number of elements still open, so an answer must lie in 0 to count - 1.
    // Answering 0 each time turns abcd into dbca, then cbda, then bcda.
    ListExtensions::Shuffle(list, [&](int count) {
        counts.push_back(count);
        return 0;
    });
    // Swaps (0,3), (0,2), (0,1).
    EXPECT_THAT(counts, ::testing::ElementsAre(4, 3, 2));
    EXPECT_THAT(list, ::testing::ElementsAre('b', 'c', 'd', 'a'));
}

TEST(ListExtensions, ShuffleIsAPermutationReproducibleFromTheSeed) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    std::vector<int> original(20);
    std::iota(original.begin(), original.end(), 0);
    auto shuffled = [&](std::uint64_t seed) {
        eng::Random::Seed(seed);
        // Each call shuffles a new copy of the same start order, so two results can differ through
        // the seed alone.
        std::vector<int> list = original;
        ListExtensions::Shuffle(list);
        return list;
    };
    std::vector<int> a = shuffled(42);
    EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), original.begin(), original.end()));
    EXPECT_NE(a, original);
    EXPECT_EQ(shuffled(42), a);
    EXPECT_NE(shuffled(43), a);
}

}  // namespace
}  // namespace brawl
