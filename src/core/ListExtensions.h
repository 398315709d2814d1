#pragma once
// In-place shuffling of lists (hit-announcer pictures, island decorations, power-meter items, ...).

#include <iterator>
#include <ranges>

#include "platform/base/Random.h"

namespace brawl {

// List helpers shared by the game.
class ListExtensions {
public:
    // Fisher-Yates, walking from the end. Draws from the run's one random source (eng::Random) rather than
    // a generator of its own, so a seed replays the order. A list of one element draws nothing.
    template <std::ranges::random_access_range List>
    static void Shuffle(List&& list) {
        Shuffle(list, [](int count) { return eng::Random::Range(0, count); });
    }

    // The same with the draw supplied by the caller: drawIndex(count) returns an index in [0, count).
    template <std::ranges::random_access_range List, typename DrawIndex>
    static void Shuffle(List&& list, DrawIndex&& drawIndex) {
        auto first = std::ranges::begin(list);
        int n = static_cast<int>(std::ranges::ssize(list));
        while (n > 1) {
            int k = drawIndex(n);
            --n;
            std::ranges::iter_swap(first + k, first + n);
        }
    }
};

}  // namespace brawl
