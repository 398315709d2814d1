#pragma once
// The broken pieces lying about the arena, oldest first. Every group that breaks adds its parts; beyond
// LevelSettings.MaxLoosePieces the oldest pieces at rest fade away, so a long fight never fills the arena
// with rubble that stands between the hero's throws and the boss. A piece in the hand or in the air is
// never taken; it waits until it lies still again.

#include <vector>

#include "platform/base/Object.h"

namespace brawl {

class InteractableObject;

class LoosePieces {
public:
    // Registers the parts of a group that has just broken, then keeps the cap.
    static void Add(const std::vector<eng::Ref<InteractableObject>>& pieces);
    // Pieces registered this run that still lie about (fading ones no longer count).
    static int Count();
    // Fades the oldest pieces at rest until no more than `cap` are left (or none at rest remain).
    static void KeepTo(int cap);
};

}  // namespace brawl
