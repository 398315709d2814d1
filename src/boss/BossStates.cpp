/*
 * Runs the boss's states: each controller works on entry and moves the boss on by firing a trigger
 * back at it. Idle waits on two timers, Move walks a stretch of the ring, Charge lifts a bullet
 * that Attack throws, Hit counts the blow on the boss bar, and Death plays the end and tells the
 * game. Attack and Hit fire their closing trigger within their own entry, while Idle, Charge and a
 * walk under way fire from routines or tween callbacks. Leaving Idle or Charge therefore stops
 * their routines, and Charge also destroys a bullet it has not launched. The functions at the top
 * turn the level's stop list into a path along the ring.
 */
#include "boss/BossStates.h"
#include "gameplay/LevelSettings.h"

#include <cmath>
#include <exception>
#include <string>
#include "core/Sfx.h"

#include "boss/Bullet.h"
#include "boss/HpBar.h"
#include "core/ProportionValue.h"
#include "gameplay/Arena.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelStats.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

namespace brawl {

// Searches the scene on each call and keeps the order of the arena's points, so a position in the
// result is a stop number. Empty when there is no arena.
std::vector<glm::vec3> BossRing() {
    std::vector<glm::vec3> ring;
    const Arena* arena = eng::FindObjectOfType<Arena>();
    if (arena == nullptr) return ring;
    for (std::size_t i = 0; i < arena->Points.size(); ++i)
        ring.push_back(arena->GetBossPoint(static_cast<int>(i)));
    return ring;
}

// Order and duplicates are kept. With a ring of 4, {0, 4, 2, -1} becomes {0, 2} and logs two
// errors.
std::vector<int> ValidStops(const std::vector<int>& stops, int ringSize) {
    std::vector<int> valid;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const int stop = stops[i];
        if (stop >= 0 && stop < ringSize) {
            valid.push_back(stop);
        } else {
            eng::Debug::LogError("BossSettings.StopsId[" + std::to_string(i) + "] = " + std::to_string(stop) +
                                 " is not a point of the arena's ring of " + std::to_string(ringSize) +
                                 "; the stop is dropped");
        }
    }
    return valid;
}

// Walks the ring in rising order only, wrapping at the end: from 3 to 1 on a ring of 5 gives 3, 4,
// 0, 1. Equal ends give just that one point. `to` must lie in 0 to ringSize - 1, or the loop would
// never meet it; ValidStops sees to that.
std::vector<int> RingPath(int from, int to, int ringSize) {
    std::vector<int> path{from};
    if (ringSize <= 0) return path;
    int index = from;
    while (index != to) {
        index = (index + 1) % ringSize;
        path.push_back(index);
    }
    return path;
}

// `current` is a position in the stop list, not a ring point, and is moved on in place. With stops
// {0, 3, 5} and current 2, the leg goes from 5 to 0 and current becomes 0. The list must not be
// empty, as its size is the divisor. A position outside the list starts over at the first stop.
StopLeg NextStop(const std::vector<int>& stops, int& current) {
    const int count = static_cast<int>(stops.size());
    if (current < 0 || current >= count) current = 0;
    StopLeg leg;
    leg.from = stops[static_cast<std::size_t>(current)];
    current = (current + 1) % count;
    leg.to = stops[static_cast<std::size_t>(current)];
    return leg;
}

namespace BossStates {
namespace {

// Data of the wrong type, null data and a missing boss all end the same way: one logged error and
// null, on which the callers give up the entry.
BossEnterDataBase* BaseOf(EnterDataBase* data, const char* state) {
    auto* base = dynamic_cast<BossEnterDataBase*>(data);
    if (base == nullptr || base->Boss == nullptr)
        eng::Debug::LogError(std::string("Boss ") + state + ": no boss data");
    return base != nullptr && base->Boss != nullptr ? base : nullptr;
}

eng::Animator* AnimatorOf(Boss& boss) {
    return boss.AnimationController.Get();
}

// The ring is taken to be centred on the world's origin. Using the boss's own height keeps it
// upright when it turns to look there.
glm::vec3 RingCentreAt(const Boss& boss) {
    return {0.0f, boss.transform().Position().y, 0.0f};
}

}  // namespace

// ---- Idle -------------------------------------------------------------------------------------------

void Idle::OnEntered(EnterDataBase* data) {
    BossEnterDataBase* base = BaseOf(data, "Idle");
    if (base == nullptr) return;
    boss_ = base->Boss;
    const float now = eng::Time::TimeSinceStart();
    // Both timers are absolute game times and outlive a visit to Idle. With a delay of 5 s,
    // entering at 10 sets 15; a hit at 12 that returns to Idle leaves it at 15 instead of starting
    // the wait afresh.
    if (!attackTime) attackTime = now + base->Settings.AttackDelay;
    if (!moveTime) {
        const glm::vec2 stop = base->Settings.StopTime;
        // The two bounds may come in either order.
        moveTime = now + eng::Random::Range(std::min(stop.x, stop.y), std::max(stop.x, stop.y));
    }
    // The charge check first: when both are due, the charge wins.
    attackRoutine_ = StartRoutine(AttackCheck());
    moveRoutine_ = StartRoutine(MoveCheck());
}

// Stops both checks but leaves the timers alone. When the charge wins over a move that is also
// due, that move is still due on the next visit to Idle.
std::shared_ptr<ExitDataBase> Idle::OnExited() {
    StopRoutine(attackRoutine_);
    StopRoutine(moveRoutine_);
    return nullptr;
}

eng::Co Idle::AttackCheck() {
    while (attackTime && *attackTime > eng::Time::TimeSinceStart()) co_await eng::Wait::NextFrame();
    // Cleared before firing, because the trigger can take the boss out of Idle, and the next entry
    // must find no old time in order to set a new one.
    attackTime.reset();
    if (Boss* boss = boss_.Get()) boss->Fire(Boss::BossTrigger::ReadyToCharge);
}

eng::Co Idle::MoveCheck() {
    while (moveTime && *moveTime > eng::Time::TimeSinceStart()) co_await eng::Wait::NextFrame();
    // Cleared first for the same reason as the attack time, so the next stop draws a fresh length.
    moveTime.reset();
    if (Boss* boss = boss_.Get()) boss->Fire(Boss::BossTrigger::MoveRequest);
}

// ---- Move -------------------------------------------------------------------------------------------

void Move::OnEntered(EnterDataBase* data) {
    BossEnterDataBase* base = BaseOf(data, "Move");
    if (base == nullptr) return;
    Boss& boss = *base->Boss;
    const std::vector<int>& stops = base->Settings.StopsId;
    const std::vector<glm::vec3> ring = BossRing();
    // A walk needs two stops and a ring. Reporting its end at once sends the boss back to Idle
    // rather than leaving it stuck in Move.
    if (stops.size() < 2 || ring.empty()) {
        boss.Fire(Boss::BossTrigger::MoveEnded);
        return;
    }
    // The stop counter advances when the walk starts, not when it arrives. After an interrupted
    // walk the next path begins at the stop that was not reached, so the boss goes there first.
    const auto [from, to] = NextStop(stops, currentPoint);

    const float height = boss.transform().Position().y;
    std::vector<glm::vec3> points;
    for (int index : RingPath(from, to, static_cast<int>(ring.size()))) {
        glm::vec3 p = ring[static_cast<std::size_t>(index)];
        // Ring points lend only x and z; the boss keeps the height it has now.
        p.y = height;
        points.push_back(p);
    }
    // The way to the first point counts too, so the speed stays right when the boss is not
    // standing on its stop. A total of 12 units at speed 3 takes 4 s.
    float length = glm::distance(boss.transform().Position(), points.front());
    for (std::size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    // Written as a negation so that NaN is refused along with zero and negative speeds, before the
    // division below.
    if (!(base->Settings.MoveSpeed > 0.0f)) {
        eng::Debug::LogError("BossSettings.MoveSpeed must be above 0; the boss stays at its stop");
        boss.Fire(Boss::BossTrigger::MoveEnded);
        return;
    }
    // The callbacks run on later frames, so they look the boss up through this reference each time
    // and do nothing if it is gone.
    eng::Ref<Boss> ref(&boss);
    moveSequence = eng::Tweens::Path(boss.transform(), points, length / base->Settings.MoveSpeed)
                       .SetEase(eng::Tween::Ease::Linear)
                       .OnUpdate([ref] {
                           Boss* b = ref.Get();
                           if (b == nullptr) return;
                           b->transform().LookAt(RingCentreAt(*b));
                           if (eng::Animator* a = AnimatorOf(*b)) a->SetBool("Move", true);
                       })
                       .OnComplete([ref] {
                           Boss* b = ref.Get();
                           if (b == nullptr) return;
                           b->Fire(Boss::BossTrigger::MoveEnded);
                           if (eng::Animator* a = AnimatorOf(*b)) a->SetBool("Move", false);
                       });
    boss.TrackMoveTween(moveSequence);
}

// ---- Charge -----------------------------------------------------------------------------------------

void Charge::DeclareFields(eng::Fields<Charge>& f) {
    f.Add("BulletSpawnPoint", &Charge::BulletSpawnPoint)
        .Add("ChargeTime", &Charge::ChargeTime)
        .Add("DelayTime", &Charge::DelayTime);
}

void Charge::OnEntered(EnterDataBase* data) {
    // Forgets the previous charge before anything can fail; otherwise OnExited would judge this
    // charge by the old bullet and the old flag.
    bullet_.Reset();
    isBulletLaunched_ = false;
    BossEnterDataBase* base = BaseOf(data, "Charge");
    if (base == nullptr) return;
    chargeRoutine_ = StartRoutine(ChargeRoutine(base->Settings));
}

// The settings are taken by value: the coroutine goes on after OnEntered has returned and needs
// its own copy across the waits.
eng::Co Charge::ChargeRoutine(BossSettings settings) {
    Boss* boss = gameObject().GetComponentInParent<Boss>();
    if (boss == nullptr) co_return;
    if (eng::Animator* a = AnimatorOf(*boss)) a->SetTrigger("Charge");
    Sfx::Play("boss_charge", 0.6f);
    if (settings.BulletTypes.empty()) {
        eng::Debug::LogError("Boss '" + boss->gameObject().Name() +
                             "': BossSettings.BulletTypes is empty; it cannot charge");
        co_return;
    }
    // The pick is used as an index, so the upper bound must be exclusive: three types give 0, 1 or
    // 2.
    const int pick = eng::Random::Range(0, static_cast<int>(settings.BulletTypes.size()));
    const eng::TemplateRef<>& type = settings.BulletTypes[static_cast<std::size_t>(pick)];
    if (!type) {
        eng::Debug::LogError("BossSettings.BulletTypes[" + std::to_string(pick) + "] is empty");
        co_return;
    }
    const eng::Transform& spawn = BulletSpawnPoint ? *BulletSpawnPoint.Get() : transform();
    eng::GameObject* object = eng::Instantiate(*type.asset, spawn.Position(), spawn.Rotation());
    Bullet* bullet = object != nullptr ? object->GetComponent<Bullet>() : nullptr;
    if (bullet == nullptr) {
        eng::Debug::LogError("BossSettings.BulletTypes[" + std::to_string(pick) +
                             "] has no Bullet component");
        // An object without a Bullet is of no use to the charge and would otherwise stay in the
        // scene.
        if (object != nullptr) eng::Destroy(object);
        co_return;
    }
    // Stored before the first wait, so that a hit during the charge lets OnExited find the bullet
    // and remove it.
    bullet_ = bullet;
    bullet->Owner = boss;
    bullet->IgnoreThrower(boss->gameObject());
    eng::Ref<eng::Rigidbody> lead;
    if (::brawl::DestroyableObject* group = bullet->DestroyableObject.Get()) {
        // The group stays disabled while it is lifted; Attack enables it again after the launch.
        group->SetIsEnabled(false);
        lead = group->leadRigidbody;
    }
    if (!lead && !bullet->Rigidbodies().empty()) lead = bullet->Rigidbodies().front();
    // Kinematic during the delay, so gravity does not move the lead body before the lift starts.
    if (eng::Rigidbody* body = lead.Get()) body->SetIsKinematic(true);

    co_await eng::Wait::Seconds(DelayTime);

    if (eng::Rigidbody* body = lead.Get()) {
        body->SetIsKinematic(false);
        eng::TweenSystem* tweens = eng::TweenSystem::Current();
        if (tweens != nullptr) {
            // Read once, when the lift begins: the bullet heads for this point even if the node
            // moves meanwhile.
            const glm::vec3 hands = transform().Position();
            moveRoutine_ =
                tweens
                    ->To<glm::vec3>(
                        body->gameObject().Id(), [lead] { return lead ? lead->Position() : glm::vec3(0.0f); },
                        [lead](const glm::vec3& p) {
                            if (eng::Rigidbody* b = lead.Get()) {
                                b->SetPosition(p);
                                // The body is dynamic again, so without this gravity would build
                                // up speed between the tween's steps.
                                b->SetVelocity(glm::vec3(0.0f));
                            }
                        },
                        hands, ChargeTime)
                    .SetUpdate(eng::Tween::UpdateType::Fixed);
        }
    }

    co_await eng::Wait::Seconds(ChargeTime);

    // Must be set before Charged is fired: that trigger leads to OnExited, which destroys any
    // bullet not marked as launched.
    isBulletLaunched_ = true;
    Sfx::Play("boss_throw", 0.8f);
    // The lift runs on fixed updates and the wait on its own clock, so the tween may have a step
    // left; killed here, it cannot pull the thrown bullet back.
    moveRoutine_.Kill();
    if (Boss* b = gameObject().GetComponentInParent<Boss>()) b->Fire(Boss::BossTrigger::Charged);
}

// Runs after a launch and after an interruption alike. An interrupted charge destroys its bullet
// with the objects of its bodies and hands over an empty reference; a finished one passes the
// bullet on for Attack.
std::shared_ptr<ExitDataBase> Charge::OnExited() {
    StopRoutine(chargeRoutine_);
    if (!isBulletLaunched_) {
        if (Bullet* bullet = bullet_.Get()) {
            for (const eng::Ref<eng::Rigidbody>& body : bullet->Rigidbodies()) {
                if (eng::Rigidbody* b = body.Get()) eng::Destroy(&b->gameObject());
            }
            eng::Destroy(&bullet->gameObject());
        }
        bullet_.Reset();
        moveRoutine_.Kill();
    }
    auto exit = std::make_shared<ExitData>();
    exit->Bullet = bullet_;
    return exit;
}

// ---- Attack -----------------------------------------------------------------------------------------

void Attack::OnEntered(EnterDataBase* data) {
    auto* enter = dynamic_cast<EnterData*>(data);
    if (enter == nullptr || enter->Boss == nullptr) {
        eng::Debug::LogError("Boss Attack: no attack data");
        return;
    }
    Boss& boss = *enter->Boss;
    if (eng::Animator* a = AnimatorOf(boss)) a->SetTrigger("Attack");
    Bullet* bullet = enter->Bullet.Get();
    if (bullet == nullptr) {
        eng::Debug::LogError("Boss Attack: no bullet was charged");
    } else if (enter->Player == nullptr) {
        eng::Debug::LogError("Boss Attack: there is no hero to aim at");
    } else {
        // Aims one unit above the hero's node, at where the hero is now; the hero's movement is
        // not led.
        const glm::vec3 target = enter->Player->transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f);
        bullet->Launch(target, enter->Settings.AttackForce);
        if (::brawl::DestroyableObject* group = bullet->DestroyableObject.Get()) group->SetIsEnabled(true);
        boss.Attack.Raise();
    }
    LevelStats::BossShootCount += 1;
    // Fired whichever branch ran, so a missing bullet or hero costs a throw but does not hold the
    // boss in Attack.
    boss.Fire(Boss::BossTrigger::AttackFinished);
}

// ---- Hit --------------------------------------------------------------------------------------------

void Hit::Init(const BossSettings& settings) {
    if (HpBar* bar = HpBar::TryInstance()) {
        bar->Init(settings.HP);
    } else {
        eng::Debug::LogError(
            "Boss: the scene has no boss bar (HpBar); the boss's hit points cannot be counted");
    }
}

// The bar is the only store of the hit points. Without one this reads 0, so the boss cannot be
// struck and an entered hit counts as deadly.
int Hit::Health() const {
    const HpBar* bar = HpBar::TryInstance();
    return bar != nullptr ? bar->CurrentHealth : 0;
}

// Returns the index of a weight, or -1 for an empty list. With weights {0.2, 0.3} and a draw of
// 0.8, the sum 0.5 scales the draw to 0.4, which falls in the second share, so the result is 1.
int Hit::ChooseImpact(const std::vector<float>& weights, double draw) {
    if (weights.empty()) return -1;
    std::vector<ProportionValue<int>> values;
    double sum = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        values.push_back(ProportionValue<int>::Create(weights[i], static_cast<int>(i)));
        sum += weights[i];
    }
    const int last = static_cast<int>(weights.size()) - 1;
    // Also catches a NaN sum, for which no share could be worked out.
    if (!(sum > 0.0)) return last;
    // Weights adding up to less than 1 leave part of [0, 1) to no variant: scale the draw to their sum.
    const double scaled = sum < 1.0 ? draw * sum : draw;
    try {
        return ProportionValue<int>::ChooseByRandom(values, [scaled] { return scaled; });
    } catch (const std::exception&) {
        // An exception from the choice costs only the variety of the animation, not the hit.
        return last;
    }
}

void Hit::OnEntered(EnterDataBase* data) {
    auto* enter = dynamic_cast<EnterData*>(data);
    if (enter == nullptr || enter->Boss == nullptr) {
        eng::Debug::LogError("Boss Hit: no hit data");
        return;
    }
    Boss& boss = *enter->Boss;
    // The bar is told first, so the check below sees the health left after this blow.
    if (HpBar* bar = HpBar::TryInstance()) bar->Hit();
    if (Health() <= 0) {
        boss.Fire(Boss::BossTrigger::Died);
        // Leaves before HitEnded, so a deadly hit fires Died alone.
        return;
    }
    if (enter->ChangeAnimation) {
        if (eng::Animator* a = AnimatorOf(boss)) {
            const int variant = ChooseImpact(randImpact, eng::Random::Value());
            if (variant >= 0) a->SetInteger("Rand", variant);
            a->SetTrigger("Impact");
        }
    }
    // Fired within the entry, without waiting for the impact animation, which plays on while the
    // boss is already in its next state.
    boss.Fire(Boss::BossTrigger::HitEnded);
}

// ---- Death ------------------------------------------------------------------------------------------

void Death::OnEntered(EnterDataBase* data) {
    BossEnterDataBase* base = BaseOf(data, "Death");
    if (base == nullptr) return;
    Boss& boss = *base->Boss;
    const eng::TemplateRef<>& vfx = LevelSettings::Get().ExplosionVfx;
    const glm::vec3 at = boss.HitPoint ? boss.HitPoint->Position() : boss.transform().Position();
    // glm takes w first, so this quaternion is the identity: the effect appears unrotated.
    if (vfx) eng::Instantiate(*vfx.asset, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (eng::Animator* a = AnimatorOf(boss)) a->SetTrigger("Die");
    eng::Transform& node = boss.transform();
    const glm::vec3 start = node.Position();
    // Only the height changes. The walk tweens were killed before this entry, so none competes for
    // the position.
    eng::Tweens::Move(node, {start.x, endValueY, start.z}, FlyingTime).SetDelay(DieMoveDelay);
    StartRoutine(AnnounceWin());
}

// The win comes two seconds after the death, whatever the sinking takes. The root is looked up
// after the wait, as it may be gone by then.
eng::Co Death::AnnounceWin() {
    co_await eng::Wait::Milliseconds(2000);
    if (GameRoot* root = GameRoot::TryInstance()) root->Fire(GameRoot::Triggers::BossDied);
}

}  // namespace BossStates
}  // namespace brawl
