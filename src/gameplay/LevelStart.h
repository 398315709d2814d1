#pragma once
// Controller of the tap-to-start state: shows the start window and, on the tap, starts the fight.

#include <memory>

#include "core/IStateController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// The tap-to-start window of a level.
class LevelStart : public eng::Component, public IStateController {
public:
    eng::Ref<eng::GameObject> tapToStartWindow;  // full-screen start window with its tap button
    eng::Ref<eng::GameObject> HpBar;             // the hero's hit-point bar, hidden until the tap

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;
    // The start window's tap: its full-screen Button calls this (the scene binds "LevelStart.RunGame").
    void RunGame();

    static void DeclareFields(eng::Fields<LevelStart>& f) {
        f.Add("tapToStartWindow", &LevelStart::tapToStartWindow).Add("HpBar", &LevelStart::HpBar);
    }
};

}  // namespace brawl
