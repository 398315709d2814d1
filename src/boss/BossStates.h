#pragma once
// The controllers of the boss's states: the stop with its two timers (Idle), the walk along the ring
// (Move), the charge of a scenery bullet (Charge), the throw (Attack), the hit reaction (Hit) and the
// death (Death). GorillaMove, the leaping walk, is in its own file.

#include <memory>
#include <optional>
#include <vector>

#include "boss/Boss.h"
#include "boss/Bullet.h"
#include "core/IStateController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/async/RoutineHandle.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

class IPlayer;

// The arena ring as the boss walks it: the world positions of the arena's boss points, in ring order.
std::vector<glm::vec3> BossRing();

// The stops of a boss: StopsId without the entries outside a ring of `ringSize` points, each dropped
// entry logged with the level's boss named. An entry outside the ring would make the walk from stop to
// stop never arrive.
std::vector<int> ValidStops(const std::vector<int>& stops, int ringSize);

// The path a move walks from ring point `from` forward to `to` (both included), as ring indexes; a
// single point when from equals to.
std::vector<int> RingPath(int from, int to, int ringSize);

// The leg a move goes next: from the ring point of stop `current` to that of the stop after it (the
// list wraps round). `current` (an index into `stops`, which holds at least one stop) moves on to the
// stop the leg ends at; one out of range starts again at the first stop.
struct StopLeg {
    int from = 0;
    int to = 0;
};
StopLeg NextStop(const std::vector<int>& stops, int& current);

namespace BossStates {

// A stop: schedules the next charge and the next move and fires whichever falls due.
class Idle : public eng::Component, public IStateController {
public:
    std::optional<float> attackTime;  // game time of the next charge; empty when not scheduled
    std::optional<float> moveTime;    // game time of the next move; empty when not scheduled

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;
    static void DeclareFields(eng::Fields<Idle>&) {}

private:
    eng::Co AttackCheck();
    eng::Co MoveCheck();
    eng::RoutineHandle attackRoutine_;
    eng::RoutineHandle moveRoutine_;
    eng::Ref<Boss> boss_;
};

// Walks the ring from the current stop to the next one at the level's move speed.
class Move : public eng::Component, public IStateController {
public:
    int currentPoint = 0;  // index into StopsId of the stop the boss is at

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override { return nullptr; }
    static void DeclareFields(eng::Fields<Move>&) {}

    eng::Tween moveSequence;  // the running path tween
};

// Pulls a bullet made of scenery into the boss's hands.
class Charge : public eng::Component, public IStateController {
public:
    // What the machine carries from a finished charge to the attack.
    class ExitData : public ExitDataBase {
    public:
        eng::Ref<::brawl::Bullet> Bullet;
    };

    eng::Ref<eng::Transform> BulletSpawnPoint;  // where the bullet is made; default this node
    float ChargeTime = 1.0f;                    // seconds of the pull into the hands, default 1
    float DelayTime = 0.3f;                     // seconds the bullet hangs before the pull, default 0.3

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;
    static void DeclareFields(eng::Fields<Charge>& f);

    ::brawl::Bullet* CurrentBullet() const { return bullet_.Get(); }

private:
    eng::Co ChargeRoutine(BossSettings settings);
    eng::Ref<::brawl::Bullet> bullet_;
    eng::RoutineHandle chargeRoutine_;
    eng::Tween moveRoutine_;
    bool isBulletLaunched_ = false;
};

// Hurls the carried bullet at the hero.
class Attack : public eng::Component, public IStateController {
public:
    class EnterData : public BossEnterDataBase {
    public:
        IPlayer* Player = nullptr;
        eng::Ref<::brawl::Bullet> Bullet;
    };

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override { return nullptr; }
    static void DeclareFields(eng::Fields<Attack>&) {}
};

// Takes one hit point off the boss bar and plays an impact.
class Hit : public eng::Component, public IStateController {
public:
    class EnterData : public BossEnterDataBase {
    public:
        bool ChangeAnimation = true;  // play an impact animation (not while walking)
    };

    // Weights of the impact animation variants ("Rand" picks one); meant to add up to 1.
    std::vector<float> randImpact;

    // Starts the boss bar with the level's hit points.
    void Init(const BossSettings& settings);
    int Health() const;

    // The impact variant for a draw in [0, 1): weights that add up to a hair under 1 (as typed into a
    // template) scale the draw to their actual sum instead of failing. -1 for no variants.
    static int ChooseImpact(const std::vector<float>& weights, double draw);

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override { return nullptr; }
    static void DeclareFields(eng::Fields<Hit>& f) { f.Add("randImpact", &Hit::randImpact); }
};

// The boss's end: explosion, fall, and the win two seconds later.
class Death : public eng::Component, public IStateController {
public:
    float endValueY = -3.0f;    // world height the boss sinks to, default -3
    float DieMoveDelay = 1.5f;  // seconds before it sinks, default 1.5
    float FlyingTime = 1.0f;    // seconds of the sinking, default 1

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override { return nullptr; }
    static void DeclareFields(eng::Fields<Death>& f) {
        f.Add("endValueY", &Death::endValueY)
            .Add("DieMoveDelay", &Death::DieMoveDelay)
            .Add("FlyingTime", &Death::FlyingTime);
    }

private:
    eng::Co AnnounceWin();
};

}  // namespace BossStates
}  // namespace brawl
