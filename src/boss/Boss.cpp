/*
 * Builds the boss's state machine, whose table says which trigger leads from which state to which
 * and what data each state's controller gets on entry. Start has to run before any trigger counts:
 * it filters the stops, hands the hit points on, and then creates and configures the machine. From
 * there the controllers fire triggers back through Fire and the table moves the boss on. A charged
 * bullet travels from Charge to Attack through a member, and a finishing flag set in TimeToDie
 * decides where a later hit leads. Walk legs and path tweens are kept as well, to predict movement
 * and to stop it at death.
 */
#include "boss/Boss.h"

#include "platform/time/Time.h"

#include <exception>

#include "boss/BossStates.h"
#include "boss/Bullet.h"
#include "core/StateMachine.h"
#include "gameplay/GameRoot.h"
#include "hud/BoneAttacher.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace brawl {

// Defined here, so the header gets by with a forward declaration and does not pull in the state
// machine template.
struct Boss::Machine {
    Machine() : m(BossState::Default) {}
    StateMachine<BossState, BossTrigger> m;
};
// Machine is complete only in this file; the default deleter would need the full type wherever a
// Boss is destroyed.
void Boss::MachineDeleter::operator()(Machine* machine) const {
    delete machine;
}

void Boss::DeclareFields(eng::Fields<Boss>& f) {
    DeclareBossFields(f);
    f.Add("moveState", &Boss::moveState)
        .Add("attackState", &Boss::attackState)
        .Add("idleState", &Boss::idleState)
        .Add("chargeState", &Boss::chargeState)
        .Add("hitState", &Boss::hitState)
        .Add("deathState", &Boss::deathState)
        .Add("HitPoint", &Boss::HitPoint)
        .Add("AimAttach", &Boss::AimAttach)
        .Add("AnimationController", &Boss::AnimationController);
}

// Call before Start, which filters the stops and passes on the hit points. A later call changes
// only what the following state entries copy.
void Boss::SetBossSettings(const BossSettings& settings) {
    settings_ = settings;
}

int Boss::Health() const {
    const BossStates::Hit* hit = hitState.Get();
    return hit != nullptr ? hit->Health() : 0;
}

Boss::BossState Boss::CurrentState() const {
    return machine_ ? machine_->m.currentState() : BossState::Default;
}

// Finished tweens are weeded out on each call, so the list does not grow with every walk.
void Boss::TrackMoveTween(eng::Tween tween) {
    std::erase_if(moveTweens_, [](const eng::Tween& t) { return !t.IsActive(); });
    moveTweens_.push_back(tween);
}

// Leg times count from this call, so it belongs at the very moment the walk tween starts.
void Boss::SetWalk(std::vector<Leg> legs, eng::Tween walk) {
    walk_ = std::move(legs);
    walkStart_ = eng::Time::TimeSinceStart();
    walkTween_ = walk;
}

// Needs a non-empty walk with legs in order of start. With legs at 0-2 s (A to B) and 3-5 s (B to
// C), t = 2.5 gives B, since the second leg has not begun, and t = 4 gives halfway from B to C.
// Past the last leg the result stays at its end.
glm::vec3 Boss::WalkPosition(float at) const {
    const float t = at - walkStart_;
    glm::vec3 where = walk_.front().from;
    for (const Leg& leg : walk_) {
        if (t < leg.start) break;
        where = t >= leg.end || leg.end <= leg.start
                    ? leg.to
                    : glm::mix(leg.from, leg.to, (t - leg.start) / (leg.end - leg.start));
    }
    return where;
}

// Returns an offset, not a place: the difference of two points of the planned walk, so the boss's
// actual position plays no part. The negated test turns away NaN as well as zero and negative
// times.
glm::vec3 Boss::MoveAhead(float seconds) const {
    // A walk stopped early (a hit, the death) or paused says nothing of where the boss goes next.
    if (walk_.empty() || !walkTween_.IsPlaying() || !(seconds > 0.0f)) return glm::vec3(0.0f);
    const float now = eng::Time::TimeSinceStart();
    return WalkPosition(now + seconds) - WalkPosition(now);
}

void Boss::Start() {
    // A stop outside the ring would make the walk to it never arrive: drop such stops now, once.
    const std::vector<glm::vec3> ring = BossRing();
    // With no ring the stops stay as they are; Move then ends at once.
    if (!ring.empty()) settings_.StopsId = ValidStops(settings_.StopsId, static_cast<int>(ring.size()));
    if (BossStates::Hit* hit = hitState.Get()) {
        hit->Init(settings_);
    } else {
        eng::Debug::LogError("Boss '" + gameObject().Name() + "': hitState is not set; it has no hit points");
    }
    machine_.reset(new Machine());
    Configure();
}

// Triggers that come before Start has made the machine are logged and dropped, not kept for later.
void Boss::Fire(BossTrigger trigger) {
    if (!machine_) {
        eng::Debug::Log("Boss '" + gameObject().Name() + "': " + std::string(eng::EnumName(trigger)) +
                        " before start-up is dropped");
        return;
    }
    machine_->m.Fire(trigger);
    // The table gives Move no way out on WaitRequest, so the request is remembered here and fired
    // again when Idle is next entered.
    if (trigger == BossTrigger::WaitRequest && machine_->m.IsInState(BossState::Move))
        isWaitStateRequested = true;
}

std::shared_ptr<EnterDataBase> Boss::BaseData() {
    auto data = std::make_shared<BossEnterDataBase>();
    data->Boss = this;
    data->Settings = settings_;
    return data;
}

void Boss::Configure() {
    using Transition = ITransition<BossState, BossTrigger>;
    StateMachine<BossState, BossTrigger>& m = machine_->m;

    // The first live component on the node that is an IStateController wins, so component order
    // matters if there are several.
    moveController_ = nullptr;
    if (eng::GameObject* node = moveState.Get()) {
        for (const auto& component : node->Components()) {
            if (!component->IsAlive()) continue;
            if (auto* controller = dynamic_cast<IStateController*>(component.get())) {
                moveController_ = controller;
                break;
            }
        }
    }
    if (moveController_ == nullptr) eng::Debug::LogError("WRONG MOVE STATE");

    m.Configure(BossState::Default).Permit(BossTrigger::Instantiated, BossState::Idle);

    m.Configure(BossState::Idle, idleState.Get())
        .OnGetStateData([this](Transition&) {
            // Queued: the boss passes through Idle on into Wait once the walk that held the request ends.
            if (isWaitStateRequested) machine_->m.Fire(BossTrigger::WaitRequest);
            return BaseData();
        })
        .Permit(BossTrigger::MoveRequest, BossState::Move)
        .Permit(BossTrigger::ReadyToCharge, BossState::Charge)
        .Permit(BossTrigger::Hit, BossState::Hit)
        .Permit(BossTrigger::WaitRequest, BossState::Wait)
        .Permit(BossTrigger::TimeToDieRequest, BossState::TimeToDie);

    // A hit or the finishing phase can cut the walk short; a WaitRequest cannot.
    m.Configure(BossState::Move, moveController_)
        .OnGetStateData([this](Transition&) { return BaseData(); })
        .Permit(BossTrigger::MoveEnded, BossState::Idle)
        .Permit(BossTrigger::Hit, BossState::Hit)
        .Permit(BossTrigger::TimeToDieRequest, BossState::TimeToDie);

    m.Configure(BossState::Attack, attackState.Get())
        .OnGetStateData([this](Transition&) -> std::shared_ptr<EnterDataBase> {
            auto data = std::make_shared<BossStates::Attack::EnterData>();
            data->Boss = this;
            data->Settings = settings_;
            GameRoot* root = GameRoot::TryInstance();
            data->Player = root != nullptr ? root->Player() : nullptr;
            data->Bullet = bullet_;
            return data;
        })
        .Permit(BossTrigger::AttackFinished, BossState::Idle)
        .Permit(BossTrigger::WaitRequest, BossState::Wait)
        .Permit(BossTrigger::TimeToDieRequest, BossState::TimeToDie);

    // Death has no way out. EnterDeath runs while the entry data is built, so the walk tweens are
    // dead before the controller starts its own sinking tween.
    m.Configure(BossState::Death, deathState.Get()).OnGetStateData([this](Transition&) {
        EnterDeath();
        return BaseData();
    });

    m.Configure(BossState::Charge, chargeState.Get())
        .OnGetStateData([this](Transition&) { return BaseData(); })
        .OnExitData([this](Transition& t) {
            // Overwritten on each exit: an interrupted charge hands over an empty reference, which
            // replaces the bullet of an earlier one.
            if (auto* exit = dynamic_cast<BossStates::Charge::ExitData*>(t.ExitData().get()))
                bullet_ = exit->Bullet;
        })
        .Permit(BossTrigger::Charged, BossState::Attack)
        .Permit(BossTrigger::Hit, BossState::Hit)
        .Permit(BossTrigger::WaitRequest, BossState::Wait)
        .Permit(BossTrigger::TimeToDieRequest, BossState::TimeToDie);

    // The two HitEnded guards are opposites, so exactly one applies: back to Idle in a normal
    // fight, back to TimeToDie once finishing has begun. A hit taken while walking skips the
    // impact animation.
    m.Configure(BossState::Hit, hitState.Get())
        .OnGetStateData([this](Transition& t) -> std::shared_ptr<EnterDataBase> {
            auto data = std::make_shared<BossStates::Hit::EnterData>();
            data->Boss = this;
            data->Settings = settings_;
            data->ChangeAnimation = t.source() != BossState::Move;
            return data;
        })
        .PermitReentry(BossTrigger::Hit)
        .PermitIf(BossTrigger::HitEnded, BossState::Idle, [this] { return !isWaitForDie_; })
        .PermitIf(BossTrigger::HitEnded, BossState::TimeToDie, [this] { return isWaitForDie_; })
        .Permit(BossTrigger::Died, BossState::Death)
        .Permit(BossTrigger::WaitRequest, BossState::Wait)
        .Permit(BossTrigger::TimeToDieRequest, BossState::TimeToDie);

    m.Configure(BossState::Wait)
        .OnEnter(StateAction(this, &Boss::EnterWait, "Boss::EnterWait"))
        .Permit(BossTrigger::MoveRequest, BossState::Move)
        .Permit(BossTrigger::TimeToDieRequest, BossState::TimeToDie);

    m.Configure(BossState::TimeToDie)
        .OnEnter(StateAction(this, &Boss::EnterTimeToDie, "Boss::EnterTimeToDie"))
        .Permit(BossTrigger::Hit, BossState::Hit);
}

void Boss::EnterWait() {
    // Without this reset, each later entry into Idle would ask for the wait again.
    isWaitStateRequested = false;
    StartRoutine(WaitForGame());
}

eng::Co Boss::WaitForGame() {
    auto notInGame = [] {
        GameRoot* root = GameRoot::TryInstance();
        return root == nullptr || root->CurrentState() != GameRoot::States::Game;
    };
    // The flow asks for the wait while it is still entering its revive state (it reads as Game until
    // that entry is over): the first look is one frame later, or the boss would walk on at once.
    co_await eng::Wait::NextFrame();
    co_await eng::Wait::While(notInGame);
    Fire(BossTrigger::MoveRequest);
}

void Boss::EnterTimeToDie() {
    // Never set back: from here on each hit the boss survives returns it to TimeToDie.
    isWaitForDie_ = true;
    if (eng::Animator* animator = AnimationController.Get()) animator->Play("Idle");
}

void Boss::EnterDeath() {
    // The camera keeps looking where the boss died while the body sinks away.
    try {
        if (eng::Transform* look = LookAt.Get()) {
            if (auto* attacher = look->gameObject().GetComponent<BoneAttacher>()) attacher->SetEnabled(false);
            look->SetParent(nullptr, true);
        }
    } catch (const std::exception& e) {
        // Swallowed after logging, so trouble with the look-at point cannot keep the walk below
        // from being stopped.
        eng::Debug::LogError(std::string("Boss: keeping the look-at point failed: ") + e.what());
    }
    // A walk still under way would carry the dead boss along its ring: stop it where it is.
    for (const eng::Tween& tween : moveTweens_) tween.Kill();
    moveTweens_.clear();
    // An empty walk makes MoveAhead answer zero for the dead boss.
    walk_.clear();
}

}  // namespace brawl
