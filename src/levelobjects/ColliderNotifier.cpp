/*
 * Delivers a collision to listeners in the order they were added, skipping one that an earlier
 * listener removed during the same raise.
 */
#include "levelobjects/ColliderNotifier.h"

#include <algorithm>

namespace brawl {

void CollisionEventHandler::Raise(const eng::Collision& collision) {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
        const bool listening = std::any_of(listeners_.begin(), listeners_.end(),
                                           [&e](const Entry& l) { return l.token == e.token; });
        if (listening) e.listener(collision);
    }
}

}  // namespace brawl
