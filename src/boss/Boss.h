#pragma once
// The boss of a level: walks between stops on the arena's ring, charges a bullet made of scenery,
// hurls it at the hero and reacts to the hero's hits, until its hit points run out. Each state of its
// machine is run by a controller component of the boss template (BossStates.h, GorillaMove.h); this
// component owns the machine, its table and the pause while the hero waits for a revive.

#include <memory>
#include <string>
#include <vector>

#include "core/IStateController.h"
#include "gameplay/IBoss.h"
#include "gameplay/LevelData.h"
#include "platform/anim/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace brawl {

class Bullet;
class HpBar;
namespace BossStates {
class Idle;
class Charge;
class Attack;
class Hit;
class Death;
}  // namespace BossStates

// Entry data of Idle, Move, Charge and Death: the boss and the fight values of the level.
class BossEnterDataBase : public EnterDataBase {
public:
    class Boss* Boss = nullptr;
    BossSettings Settings;
};

// The boss component (see the top of this file).
class Boss : public IBoss {
public:
    BRAWL_NESTED_ENUM(BossState, Default, Move, Attack, Charge, Idle, Hit, Death, Wait, TimeToDie);

    // The node carrying the move controller (BossStates::Move or GorillaMove): the first component on
    // it that runs a state is used. Its absence is logged as "WRONG MOVE STATE".
    eng::Ref<eng::GameObject> moveState;
    eng::Ref<BossStates::Attack> attackState;
    eng::Ref<BossStates::Idle> idleState;
    eng::Ref<BossStates::Charge> chargeState;
    eng::Ref<BossStates::Hit> hitState;
    eng::Ref<BossStates::Death> deathState;
    eng::Ref<eng::Transform> HitPoint;  // what throws and aim markers aim at, where the boss's effects appear
    eng::Ref<eng::Transform> AimAttach;  // what the minigun aims at
    eng::Ref<eng::Animator> AnimationController;
    bool isWaitStateRequested = false;  // a WaitRequest arrived while the boss was moving

    void Start() override;

    void Fire(BossTrigger trigger) override;

    eng::Transform* AimPoint() const override { return HitPoint.Get(); }
    void SetBossSettings(const BossSettings& settings) override;
    const BossSettings& GetBossSettings() const { return settings_; }
    // Current hit points (the boss bar holds them).
    int Health() const;
    BossState CurrentState() const;
    // The move controller in use, null when the template's move state runs no state.
    IStateController* MoveController() const { return moveController_; }

    // Read by its bullets: once the boss is dead they do no harm.
    bool IsDead() const { return CurrentState() == BossState::Death; }
    bool CanBeStruck() const override { return !IsDead() && Health() > 0; }
    // A heavy weapon is finishing it off (TimeToDie, and the hits on the way): it fights no more.
    bool IsFinishing() const { return isWaitForDie_; }

    // The move controllers register the path tween they start, so the death can stop it: a dead boss
    // must not keep sliding along its ring.
    void TrackMoveTween(eng::Tween tween);
    // The walk a move controller has just started, leg by leg in game seconds from now (pauses between
    // legs are gaps); cleared with the walk's tween. MoveAhead reads it.
    struct Leg {
        float start = 0.0f, end = 0.0f;  // seconds after the walk began
        glm::vec3 from{0.0f}, to{0.0f};
    };
    void SetWalk(std::vector<Leg> legs, eng::Tween walk);
    glm::vec3 MoveAhead(float seconds) const override;

    static void DeclareFields(eng::Fields<Boss>& f);

private:
    struct Machine;
    struct MachineDeleter {
        void operator()(Machine* machine) const;
    };

    void Configure();
    std::shared_ptr<EnterDataBase> BaseData();
    void EnterWait();
    eng::Co WaitForGame();
    void EnterDeath();
    void EnterTimeToDie();

    std::unique_ptr<Machine, MachineDeleter> machine_;
    BossSettings settings_;
    IStateController* moveController_ = nullptr;
    // Held by the machine's set-up: the bullet carried from Charge to Attack, and the finishing phase.
    eng::Ref<Bullet> bullet_;
    bool isWaitForDie_ = false;
    std::vector<eng::Tween> moveTweens_;
    std::vector<Leg> walk_;
    float walkStart_ = 0.0f;  // game time the walk began
    eng::Tween walkTween_;
    glm::vec3 WalkPosition(float at) const;  // where the walk puts the boss at game time `at`
};

}  // namespace brawl
