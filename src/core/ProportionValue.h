#pragma once
// A value with its weight in a random choice (the boss's hit reactions, for one), and the weighted choice
// over a list of them.

#include <concepts>
#include <span>
#include <utility>

#include "core/Errors.h"
#include "platform/base/Random.h"

namespace brawl {

// One weighted value; the weights of a list are fractions of 1 meant to add up to 1.
template <typename T>
struct ProportionValue {
    double Proportion = 0.0;  // fraction of 1, default 0
    T Value{};

    static ProportionValue Create(double proportion, T value) {
        return ProportionValue{proportion, std::move(value)};
    }

    // Picks a value with the given weights. The draw comes from the run's one random source (eng::Random)
    // rather than a generator of its own, so a seed replays the choice. Throws InvalidOperationError when
    // the draw falls beyond the sum of the weights (a list whose weights add up to less than 1).
    static T ChooseByRandom(std::span<const ProportionValue> collection) {
        return ChooseByRandom(collection, [] { return eng::Random::Value(); });
    }

    // The same with the draw (uniform in [0, 1)) supplied by the caller.
    template <typename Draw>
    requires std::convertible_to < std::invoke_result_t<Draw&>,
    double > static T ChooseByRandom(std::span<const ProportionValue> collection, Draw&& draw) {
        double r = draw();
        for (const ProportionValue& item : collection) {
            if (item.Proportion > r) return item.Value;
            r -= item.Proportion;
        }
        throw InvalidOperationError("The proportions in the collection do not add up to 1.");
    }
};

}  // namespace brawl
