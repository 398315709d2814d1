#pragma once
// A coin on the level: it spins about the world's up axis, and taking it adds CoinSettings.Reward to the
// saved coins (with the coin boost's share, the same the counter shows) and flies the gain to the coin
// counter.

#include "gameplay/PickableObject.h"

namespace brawl {

// GameSettings.CoinSettings.
struct CoinSettings {
    static const CoinSettings& Get();  // defined in settings/SettingsAccess.cpp
    int Reward = 1;                    // coins per coin taken, default 1

    static void DeclareFields(eng::Fields<CoinSettings>& f) { f.Add("Reward", &CoinSettings::Reward).Min(0); }
};

// A coin (see the top of this file).
class Coin : public PickableObject {
public:
    bool useUnscaled = false;  // spins on unscaled time

    void Update() override;

    static void DeclareFields(eng::Fields<Coin>& f) {
        DeclarePickableFields(f);
        f.Add("useUnscaled", &Coin::useUnscaled);
    }

protected:
    void PickUpAction() override;
};

}  // namespace brawl
