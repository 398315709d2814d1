/*
 * Checks weighted choice: each item carries a share, and a draw picks the item whose slice of the
 * running total contains it. Most cases pass the draw in as a function to hit slice borders
 * exactly, and the last test reads the run's random source instead. Shares that do not reach the
 * draw end in an error, not in a fallback to the last item.
 */
#include "core/ProportionValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Errors.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"

namespace brawl {
namespace {

using Choice = ProportionValue<std::string>;

// A slice includes its lower border and excludes its upper one. With shares 0.25, 0.25 and 0.5 the
// slices are [0, 0.25), [0.25, 0.5) and [0.5, 1), so a draw of 0.25 already belongs to "b".
TEST(ProportionValue, EachDrawPicksTheItemWhoseShareCoversIt) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    const std::vector<Choice> halves = {Choice::Create(0.5, "left"), Choice::Create(0.5, "right")};
    const std::vector<Choice> thirds = {Choice::Create(0.25, "a"), Choice::Create(0.25, "b"),
                                        Choice::Create(0.5, "c")};
    struct Case {
        const std::vector<Choice>* items;
        double draw;
        const char* expected;
    };
    const Case cases[] = {
        {&halves, 0.0, "left"},     {&halves, 0.4999, "left"}, {&halves, 0.5, "right"},
        {&halves, 0.9999, "right"}, {&thirds, 0.2499, "a"},    {&thirds, 0.25, "b"},
        {&thirds, 0.5, "c"},        {&thirds, 0.9999, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(Choice::ChooseByRandom(*c.items, [&] { return c.draw; }), c.expected);
    }
}

TEST(ProportionValue, DrawsBeyondASumBelowOneFailWithTheFixedMessage) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    const std::vector<Choice> belowOne = {Choice::Create(0.45, "a"), Choice::Create(0.45, "b")};
    EXPECT_EQ(Choice::ChooseByRandom(belowOne, [] { return 0.8999; }), "b");
    // 0.45 + 0.45 is exactly the double 0.9, so 0.9 itself lies outside the last slice while
    // 0.8999 is still inside.
    for (double draw : {0.9, 0.95, 0.9999}) {
        SCOPED_TRACE(draw);
        try {
            Choice::ChooseByRandom(belowOne, [&] { return draw; });
            ADD_FAILURE() << "no error";
        } catch (const InvalidOperationError& e) {
            EXPECT_STREQ(e.what(), "The proportions in the collection do not add up to 1.");
        }
    }
    // An empty list covers no draw, not even 0, and fails with the same error type.
    EXPECT_THROW(Choice::ChooseByRandom({}, [] { return 0.0; }), InvalidOperationError);
}

TEST(ProportionValue, DrawsFromTheRunsRandomSource) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    const std::vector<ProportionValue<int>> items = {ProportionValue<int>::Create(0.5, 1),
                                                     ProportionValue<int>::Create(0.5, 2)};
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // The expected item is worked out from the seed's first value; seeding again rewinds the
        // source so that the choice sees that same value.
        eng::Random::Seed(seed);
        int expected = eng::Random::Value() < 0.5 ? 1 : 2;
        eng::Random::Seed(seed);
        EXPECT_EQ(ProportionValue<int>::ChooseByRandom(items), expected);
    }
}

}  // namespace
}  // namespace brawl
