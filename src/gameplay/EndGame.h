#pragma once
// Controller of the end-of-level state: stops the hero, offers to keep a hat picked up in a won level,
// opens the result window as a win or a loss, keeps the losing streak and the progress towards the next
// full-body set earned by play, and tells GameRoot on exit whether the next level is to be played.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IStateController.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "popups/ResultWindow.h"
#include "shop/HatKeepWindow.h"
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

    // UnlockingSkin's value once every set of the unlock list is owned, and the set used then: the
    // catalogue's first full-body set, over this many levels.
    static constexpr int kAllUnlocked = 8888;
    static constexpr int kFallbackLevelsToUnlock = 300;

    eng::Ref<ResultWindow> resultWindow;
    eng::Ref<HatKeepWindow> hatKeepWindow;

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;

    void ShowWin();
    void ShowLose();
    // The unlock set being earned and its skin (the fallback set once all are owned). A saved
    // UnlockingSkin that names no unlock set (the list was shortened) is picked again and saved.
    static std::pair<SkinsData::UnlockSetData, SkinsData::SkinData> GetUnlockingSkin();
    // The next unlock set, after the current one, whose skin is neither owned nor waiting in an offer
    // not yet answered; kAllUnlocked when none.
    static int GetNextUnlockSkinId();
    // The hat keep window's keep action: the hat is owned ("hat_keep") and worn from the next level on.
    static void KeepPickedUpHat(const SkinsData::SkinData& hat);
    // The sets whose offer an earlier win saved and nobody answered, as catalogue records, oldest first;
    // names that are owned by now or have no set record are dropped from the save.
    static std::vector<SkinsData::SkinData> PendingSetOffers();

    static void DeclareFields(eng::Fields<EndGame>& f) {
        f.Add("resultWindow", &EndGame::resultWindow).Add("hatKeepWindow", &EndGame::hatKeepWindow);
    }

protected:
    bool startNextLevel = false;

private:
    eng::Co EndSequence(bool isWin);
    eng::Co ShowHatScreen(SkinsData::SkinData skin);
    void Restart();

    std::shared_ptr<EnterData> enterData;
};

}  // namespace brawl
