#pragma once
// Controller of the end-of-level state, and the data GameRoot and it hand each other.
//
// Seam: the end sequence (hat keep window, result window, losing streak, skin progress) arrives with
// the end of level and its windows (ResultWindow, HatKeepWindow). Until then EndGame stops the hero and
// ends at once as the result window's "next" would: a win goes on to the next level, a loss replays.

#include <memory>

#include "core/IStateController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// The end of a level (see the top of this file).
class EndGame : public eng::Component, public IStateController {
public:
    class EnterData : public EnterDataBase {
    public:
        bool IsWin = false;
    };
    class ExitData : public ExitDataBase {
    public:
        bool StartNextLevel = false;
    };

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;

    static void DeclareFields(eng::Fields<EndGame>&) {}

protected:
    bool startNextLevel = false;
};

}  // namespace brawl
