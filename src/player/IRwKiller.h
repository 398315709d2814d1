#pragma once
// A heavy weapon mounted on the hero, as the hero's Rocket state uses it. The weapons themselves (the
// rocket gun, the minigun, the airstrike: RWKiller and its kinds in src/weapons) build on the hero, so
// the hero knows them only through this view.

#include <functional>
#include <string>

#include "gameplay/IPlayer.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// A heavy weapon on the hero: which kind it is, the animation triggers around its use, and Fire.
class IRwKiller : public eng::Component {
public:
    using RwKillerType = IPlayer::RwKillerType;

    RwKillerType Type = RwKillerType::RocketGun;  // default RocketGun
    std::string AnimTrigger;     // hero animation trigger set when the weapon comes out, default ""
    std::string AnimEndTrigger;  // hero animation trigger set when the weapon is put away, default ""

    // Fires every shot; calls allBulletsActivated once all of them are out.
    virtual void Fire(std::function<void()> allBulletsActivated) = 0;

    // Field tables of derived weapons start with this.
    template <class T>
    static void DeclareRwKillerFields(eng::Fields<T>& f) {
        f.template Add<RwKillerType>("Type", &T::Type)
            .template Add<std::string>("AnimTrigger", &T::AnimTrigger)
            .template Add<std::string>("AnimEndTrigger", &T::AnimEndTrigger);
    }
};

}  // namespace brawl
