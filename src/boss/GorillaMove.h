#pragma once
// The leaping walk: the boss covers the ring points between two stops in leaps, pausing after each,
// with the animator told "Landing" before each landing and "MoveStop" before the last.

#include <memory>

#include "boss/Boss.h"
#include "core/IStateController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

// Move controller that leaps from ring point to ring point.
class GorillaMove : public eng::Component, public IStateController {
public:
    // The running sequence, handed on when the move is left (it keeps running).
    class ExitData : public ExitDataBase {
    public:
        eng::Tween MoveSequence;
    };

    // Seconds before a leap's end at which the animator is told the landing comes.
    static constexpr float LandingCue = 0.2f;
    static constexpr float StopCue = 0.4f;
    static constexpr float StartPause = 1.0f;  // seconds before the first leap

    int currentPoint = 0;               // index into StopsId of the stop the boss is at
    eng::Ref<eng::ParticleSystem> Puf;  // dust at each landing; default none
    eng::Tween moveSequence;

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;
    static void DeclareFields(eng::Fields<GorillaMove>& f) { f.Add("Puf", &GorillaMove::Puf); }
};

}  // namespace brawl
