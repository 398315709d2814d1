/*
 * Plans a whole leaping walk at once when the move state is entered and lets the tween system play
 * it. OnEntered picks the next stop and strings one leg per ring point into a sequence, noting the
 * same times in a list of legs for the boss. Animator cues, dust and camera shake hang on the legs
 * as callbacks, and the end of the sequence fires MoveEnded. The same event is fired at once when
 * no walk is possible.
 */
#include "boss/GorillaMove.h"

#include <algorithm>
#include <vector>

#include "boss/BossStates.h"
#include "boss/Bullet.h"
#include "camera/CameraController.h"
#include "camera/CinemaController.h"
#include "camera/VertMinusCameraFOV.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"

namespace brawl {

void GorillaMove::OnEntered(EnterDataBase* data) {
    auto* base = dynamic_cast<BossEnterDataBase*>(data);
    if (base == nullptr || base->Boss == nullptr) {
        eng::Debug::LogError("Boss GorillaMove: no boss data");
        return;
    }
    Boss& boss = *base->Boss;
    const std::vector<int>& stops = base->Settings.StopsId;
    const std::vector<glm::vec3> ring = BossRing();
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    // A walk needs two stops to go between; firing MoveEnded here lets the move end although no
    // sequence will.
    if (stops.size() < 2 || ring.empty() || tweens == nullptr) {
        boss.Fire(Boss::BossTrigger::MoveEnded);
        return;
    }
    // Written as a negation so that NaN is refused too; the speed divides the distance below.
    if (!(base->Settings.MoveSpeed > 0.0f)) {
        eng::Debug::LogError("BossSettings.MoveSpeed must be above 0; the boss stays at its stop");
        boss.Fire(Boss::BossTrigger::MoveEnded);
        return;
    }
    // Comes after the early returns because it advances currentPoint, which a refused move must
    // leave alone.
    const auto [from, to] = NextStop(stops, currentPoint);
    const int ringSize = static_cast<int>(ring.size());

    eng::Ref<Boss> ref(&boss);
    eng::Ref<eng::ParticleSystem> puf = Puf;
    eng::Tween sequence = tweens->Sequence(boss.gameObject().Id()).SetTarget(boss.transform().Id());
    sequence.AppendInterval(StartPause);
    // Steps forward with wrap-round: on a ring of 8 from 6 to 1 the leaps end at 7, 0 and 1. `to`
    // must lie inside the ring, or the loop would not end.
    int index = (from + 1) % ringSize;
    glm::vec3 previous = boss.transform().Position();
    std::vector<Boss::Leg> walk;
    float clock = StartPause;
    for (;;) {
        const bool last = index == to;
        const glm::vec3 end = ring[static_cast<std::size_t>(index)];
        const float legTime = glm::distance(previous, end) / base->Settings.MoveSpeed;
        walk.push_back({clock, clock + legTime, previous, end});
        // Keeps the recorded legs in step with the sequence. A first leap of 10 units at speed 5
        // is noted as 1 to 3 seconds, and the next starts at 5.
        clock += 2.0f * legTime;  // the leap, then a pause as long
        eng::Tween leg = tweens->Sequence(boss.gameObject().Id());
        leg.Append(eng::Tweens::Move(boss.transform(), end, legTime).SetEase(eng::Tween::Ease::Linear));
        // A leap shorter than its cue gets the cue at its start.
        const float cue = std::max(0.0f, legTime - (last ? StopCue : LandingCue));
        leg.InsertCallback(cue, [ref, last] {
            if (Boss* b = ref.Get()) {
                if (eng::Animator* a = b->AnimationController.Get())
                    a->SetTrigger(last ? "MoveStop" : "Landing");
            }
        });
        leg.InsertCallback(legTime, [puf] {
            if (eng::ParticleSystem* p = puf.Get()) p->Play();
            if (CameraController* camera = CameraController::TryInstance()) camera->Shake();
        });
        sequence.Append(leg);
        if (last) break;
        sequence.AppendInterval(legTime);
        index = (index + 1) % ringSize;
        previous = end;
    }
    // The callbacks hold weak references, since the sequence can outlive this state and the boss.
    sequence
        .OnUpdate([ref] {
            Boss* b = ref.Get();
            if (b == nullptr) return;
            const glm::vec3 p = b->transform().Position();
            // Looks at the vertical axis through the world origin at the boss's own height, so the
            // boss turns without tilting.
            b->transform().LookAt(glm::vec3(0.0f, p.y, 0.0f));
            if (eng::Animator* a = b->AnimationController.Get()) a->SetBool("Move", true);
        })
        .OnComplete([ref] {
            Boss* b = ref.Get();
            if (b == nullptr) return;
            b->Fire(Boss::BossTrigger::MoveEnded);
            if (eng::Animator* a = b->AnimationController.Get()) a->SetBool("Move", false);
        });
    moveSequence = sequence;
    boss.TrackMoveTween(sequence);
    boss.SetWalk(std::move(walk), sequence);
}

std::shared_ptr<ExitDataBase> GorillaMove::OnExited() {
    auto exit = std::make_shared<ExitData>();
    exit->MoveSequence = moveSequence;
    return exit;
}

}  // namespace brawl
