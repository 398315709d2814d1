#pragma once
// Controller of the swipe tutorial: at the first boss attack after a fresh install the world stops and
// a hint waits for the player's first swipe. Once completed (saved at once) it never runs again.

#include <memory>

#include "core/IStateController.h"
#include "gameplay/IPlayer.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/time/TimeScaleHold.h"

namespace brawl {

// The swipe tutorial pause (see the top of this file).
class Tutorial : public eng::Component, public IStateController {
public:
    static constexpr const char* KEY = "UnderAttackTutorial";  // saved key of IsTutorialCompleted

    eng::Ref<eng::GameObject> swipeTutorial;  // the hint overlay (carries a SwipeTutorial)

    static bool IsTutorialCompleted();
    static void SetTutorialCompleted(bool completed);

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;
    void OnPlayerSwipe();

    static void DeclareFields(eng::Fields<Tutorial>& f) { f.Add("swipeTutorial", &Tutorial::swipeTutorial); }

private:
    eng::Ref<IPlayer> listenedPlayer_;
    int swipeToken_ = 0;
    eng::TimeScaleHold freeze_;  // the world stands still while the hint waits
};

}  // namespace brawl
