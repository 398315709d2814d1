#pragma once
// A boost granted by a worn skin, as the flow applies it: the player's Boost assets derive from this,
// because the flow's folder cannot name the player's (the player builds on the flow).

namespace brawl {

class IBoost {
public:
    virtual ~IBoost() = default;
    virtual void Apply() = 0;
};

}  // namespace brawl
