#pragma once
// Controller of the end-of-level state: stops the hero, offers to keep a hat picked up in a won level,
// opens the result window as a win or a loss, keeps the losing streak and the progress towards the next
// full-body set earned by play, and tells GameRoot on exit whether the next level is to be played.

#include <memory>
#include <utility>

#include "core/IStateController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "popups/Popup.h"
#include "popups/ResultWindow.h"
#include "skins/SkinsData.h"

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

    // UnlockingSkin's value once every set of the unlock list is owned, and the set used then.
    static constexpr int kAllUnlocked = 8888;
    static constexpr int kFallbackLevelsToUnlock = 300;

    eng::Ref<ResultWindow> resultWindow;
    // Seam: HatKeepWindow (the hat keep window) is not built yet; any window here is shown with nothing and
    // the offer completes at once.
    eng::Ref<Popup> hatKeepWindow;

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;

    void ShowWin();
    void ShowLose();
    // The unlock set being earned and its skin (the fallback set once all are owned).
    static std::pair<SkinsData::UnlockSetData, SkinsData::SkinData> GetUnlockingSkin();
    // The next unlock set, after the current one, whose skin is not owned; kAllUnlocked when none.
    static int GetNextUnlockSkinId();

    static void DeclareFields(eng::Fields<EndGame>& f) {
        f.Add("resultWindow", &EndGame::resultWindow).Add("hatKeepWindow", &EndGame::hatKeepWindow);
    }

protected:
    bool startNextLevel = false;

private:
    eng::Co EndSequence(bool isWin);
    eng::Co ShowHatScreen(std::string hat);
    void Restart();

    std::shared_ptr<EnterData> enterData;
};

}  // namespace brawl
