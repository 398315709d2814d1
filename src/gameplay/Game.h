#pragma once
// Controller of the fight state: turns every boss attack into a PlayerUnderAttack trigger 200 ms later
// (which leads to the swipe tutorial the first time after a fresh install).

#include <memory>

#include "core/IStateController.h"
#include "gameplay/IBoss.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"

namespace brawl {

// The fight (see the top of this file).
class Game : public eng::Component, public IStateController {
public:
    static constexpr int kUnderAttackDelayMs = 200;  // scaled milliseconds from the attack to the trigger

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;
    void OnBossAttack();

    static void DeclareFields(eng::Fields<Game>&) {}

private:
    eng::Co UnderAttackAfterDelay();

    eng::Ref<IBoss> listenedBoss_;
    int attackToken_ = 0;
};

}  // namespace brawl
