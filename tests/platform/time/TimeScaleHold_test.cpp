// The time-scale owner: holds stack, the smallest one rules, and the scale the game ran at before the
// first hold comes back after the last, whatever order they are let go in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/time/Time.h"
#include "platform/time/TimeScaleHold.h"

namespace {

TEST(TimeScaleHoldTest, HoldsStackAndTheLastOneLetGoGivesTheWorldBack) {
    struct Case {
        const char* name;
        float freeScale;                // what the game ran at before
        std::vector<float> holds;       // taken in this order
        std::vector<int> releaseOrder;  // indexes into holds
        std::vector<float> after;       // the scale after each release
    };
    const Case cases[] = {
        {"one hold", 1.0f, {0.0f}, {0}, {1.0f}},
        {"the offer closes first while the tutorial holds", 1.0f, {0.0f, 0.0f}, {1, 0}, {0.0f, 1.0f}},
        {"the tutorial ends first while the offer holds", 1.0f, {0.0f, 0.0f}, {0, 1}, {0.0f, 1.0f}},
        {"the smallest hold rules", 1.0f, {0.5f, 0.0f, 0.25f}, {1, 2, 0}, {0.25f, 0.5f, 1.0f}},
        {"a slow motion of the game's own comes back", 0.5f, {0.0f}, {0}, {0.5f}},
        {"a negative hold freezes", 1.0f, {-3.0f}, {0}, {1.0f}},
    };
    for (const Case& c : cases) {
        eng::Runtime run;
        eng::Time::SetTimeScale(c.freeScale);
        std::vector<eng::TimeScaleHold> holds;
        for (std::size_t i = 0; i < c.holds.size(); ++i)
            holds.emplace_back("holder " + std::to_string(i), c.holds[i]);
        float held = std::max(0.0f, c.holds.front());
        for (float h : c.holds) held = std::min(held, std::max(0.0f, h));
        EXPECT_EQ(eng::Time::TimeScale(), held) << c.name;
        EXPECT_EQ(eng::TimeScaleHold::HolderCount(), c.holds.size()) << c.name;
        for (std::size_t k = 0; k < c.releaseOrder.size(); ++k) {
            holds[static_cast<std::size_t>(c.releaseOrder[k])].Release();
            EXPECT_EQ(eng::Time::TimeScale(), c.after[k]) << c.name << ", release " << k;
        }
        EXPECT_EQ(eng::TimeScaleHold::HolderCount(), 0u) << c.name;
    }
}

TEST(TimeScaleHoldTest, AHoldEndsWithItsOwnerAndOnlyEverInItsOwnRun) {
    eng::Runtime first;
    std::optional<eng::TimeScaleHold> held;
    held.emplace("offer");
    EXPECT_EQ(eng::TimeScaleHold::Holders(), std::vector<std::string>{"offer"});
    eng::TimeScaleHold moved = std::move(*held);
    held.reset();  // the moved-from hold lets nothing go
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    {
        eng::Runtime second;  // another run's clock is its own
        EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
        moved.Release();  // lets go in the first run, not in this one
        EXPECT_EQ(eng::TimeScaleHold::HolderCount(), 0u);
    }
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    moved.Release();  // a second release does nothing
    EXPECT_FALSE(moved.IsHeld());

    auto late = std::make_unique<eng::TimeScaleHold>("outlives its run");
    {
        eng::Runtime gone;
        late = std::make_unique<eng::TimeScaleHold>("taken in a run that ends");
    }
    late.reset();  // its run has ended: nothing to let go, nothing touched
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
}

}  // namespace
