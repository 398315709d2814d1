#pragma once
// What the gameplay flow asks of the boss. The boss itself (Boss, src/boss) implements it; the flow
// knows the boss only through this view, so the boss can reach the flow (GameRoot, the arena, the level
// statistics) without the two folders including each other.

#include <glm/glm.hpp>
#include "gameplay/FlowEvent.h"

#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace brawl {

struct BossSettings;

// The boss as seen by GameRoot, LevelBuilder and the Game state.
class IBoss : public eng::Component {
public:
    // The boss machine's triggers, in the order (and so with the values) the boss defines them.
    BRAWL_NESTED_ENUM(BossTrigger, Instantiated, MoveRequest, ReadyToCharge, Charged, MoveEnded, Hit,
                      HitEnded, AttackFinished, Died, WaitRequest, TimeToDieRequest);

    // Raised each time the boss starts an attack.
    FlowEvent Attack;
    // Set in the template: spawn at BossSettings.SpawnPosition's height instead of the arena point's.
    bool UseOwnY = false;
    // Set in the template: the point the cinematic camera looks at.
    eng::Ref<eng::Transform> LookAt;

    virtual void Fire(BossTrigger trigger) = 0;
    // What throws aim at (the boss's HitPoint); null when the boss has none.
    virtual eng::Transform* AimPoint() const { return nullptr; }
    // How far the boss will have gone `seconds` from now on the walk it is taking (zero standing still):
    // a throw aims where the boss will be when it arrives.
    virtual glm::vec3 MoveAhead(float seconds) const {
        (void)seconds;
        return glm::vec3(0.0f);
    }
    // Whether its hits still count towards its end: false once it is dead or dying (a heavy weapon is
    // not raised against it then).
    virtual bool CanBeStruck() const { return true; }
    // The fight values of the level, given once at spawn.
    virtual void SetBossSettings(const BossSettings& settings) = 0;

    // Field tables of derived bosses start with this.
    template <class T>
    static void DeclareBossFields(eng::Fields<T>& f) {
        f.template Add<bool>("UseOwnY", &T::UseOwnY)
            .template Add<eng::Ref<eng::Transform>>("LookAt", &T::LookAt);
    }
};

}  // namespace brawl
