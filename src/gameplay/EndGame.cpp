/*
 * Runs the end of a level from entry to exit. OnEntered starts a routine that stops the hero,
 * waits out the hat offer after a win, and then opens the result window through ShowWin or
 * ShowLose. Those two update the save and set startNextLevel; the window's callbacks fire the
 * Restart trigger on GameRoot, and OnExited hands the flag over. The flag therefore has to be
 * settled before Restart is called.
 */
#include "gameplay/EndGame.h"

#include <cstdint>

#include "gameplay/GameRoot.h"
#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "skins/SkinOwnership.h"

namespace brawl {

void EndGame::OnEntered(EnterDataBase* data) {
    auto* enter = dynamic_cast<EnterData*>(data);
    enterData = std::make_shared<EnterData>();
    // Null data, or data of another type, makes the cast yield null and counts as a loss.
    enterData->IsWin = enter != nullptr && enter->IsWin;
    StartRoutine(EndSequence(enterData->IsWin));
}

std::shared_ptr<ExitDataBase> EndGame::OnExited() {
    auto exit = std::make_shared<ExitData>();
    exit->StartNextLevel = startNextLevel;
    return exit;
}

eng::Co EndGame::EndSequence(bool isWin) {
    GameRoot* root = GameRoot::TryInstance();
    if (root != nullptr && root->Player() != nullptr) root->Player()->SetEnabled(false);
    // Awaited so that the result window opens only after the hat offer has completed.
    if (isWin && root != nullptr && !root->PickedUpHat.empty()) co_await ShowHatScreen(root->PickedUpHat);
    if (isWin) {
        ShowWin();
    } else {
        ShowLose();
    }
}

eng::Co EndGame::ShowHatScreen(std::string hat) {
    // Seam: HatKeepWindow and its content (the hat as a SkinsData.SkinData) are not built yet: the offer
    // completes at once and the hat stays where the pickup left it.
    eng::Debug::Log("EndGame: no hat keep window yet; " + hat + " is not offered");
    co_return;
}

void EndGame::Restart() {
    if (GameRoot* root = GameRoot::TryInstance()) root->Fire(GameRoot::Triggers::Restart);
}

void EndGame::ShowLose() {
    PlayerData& save = PlayerData::Instance();
    // The streak stops at INT32_MAX, because adding 1 there would overflow a signed int.
    const int streak = save.LoseStrick() < INT32_MAX ? save.LoseStrick() + 1 : save.LoseStrick();
    save.SetLoseStrick(streak);
    startNextLevel = false;

    auto content = std::make_shared<ResultWindowContent>();
    content->IsWin = false;
    // The callbacks test this reference before using it, so a button pressed after the component
    // is gone does nothing.
    eng::Ref<EndGame> self(this);
    content->NextCallback = [self] {
        if (self) self->Restart();
    };
    // The skip is offered from the second loss in a row. Taking it runs ShowWin, which clears the
    // streak and turns the loss into a win, so the next level follows.
    if (streak >= 2) {
        content->SkipCallback = [self] {
            if (self) self->ShowWin();
        };
    }
    if (!resultWindow) {
        eng::Debug::LogError("EndGame: no result window in the scene; the level is replayed");
        Restart();
        return;
    }
    resultWindow->Show(content);
}

void EndGame::ShowWin() {
    PlayerData& save = PlayerData::Instance();
    save.SetLoseStrick(0);
    startNextLevel = true;

    // Both values are copies, so they still describe the set just played for after the save moves
    // on to another one below.
    const auto [set, skin] = GetUnlockingSkin();
    GameRoot* root = GameRoot::TryInstance();
    const int level = root != nullptr ? root->CurrentLevel() : save.CurrentLevel();
    // A level number counts once: replaying a won level (a looped level) does not advance the set.
    if (PlayerData::LastSkinIncrLevel.Get() < level)
        save.SetUnlockingSkinProgress(save.UnlockingSkinProgress() + 1);
    PlayerData::LastSkinIncrLevel.Set(level);
    // Evaluated before the progress is reset: with 3 levels to unlock, the third counted win makes
    // this true and the window is given 3 of 3.
    const bool reached = save.UnlockingSkinProgress() >= set.LevelsToUnlock;

    auto content = std::make_shared<ResultWindowContent>();
    content->IsWin = true;
    content->Score = root != nullptr ? root->winReward() : 0;
    eng::Ref<EndGame> self(this);
    content->NextCallback = [self] {
        if (self) self->Restart();
    };
    content->UnlockSkin = skin;
    content->CurrentProgress = save.UnlockingSkinProgress();
    content->TargetProgress = set.LevelsToUnlock;
    if (resultWindow) {
        resultWindow->Show(content);
    } else {
        eng::Debug::LogError("EndGame: no result window in the scene; going on to the next level");
    }
    // Runs after the content is filled, so the window keeps the completed progress while the save
    // starts the next set from 0.
    if (reached) {
        save.SetUnlockingSkinProgress(0);
        save.SetUnlockingSkin(GetNextUnlockSkinId());
    }
    // Without a window nobody can press the button, so the flow moves on by itself, after the save
    // has been updated.
    if (!resultWindow) Restart();
}

std::pair<SkinsData::UnlockSetData, SkinsData::SkinData> EndGame::GetUnlockingSkin() {
    const SkinsData& data = SkinsData::Instance();
    const int index = PlayerData::Instance().UnlockingSkin();
    // This fallback stays in use when all sets are owned or the saved index lies outside the list.
    SkinsData::UnlockSetData set{0, kFallbackLevelsToUnlock};
    if (index != kAllUnlocked) {
        if (index >= 0 && index < static_cast<int>(data.unlockSetsData.size())) {
            set = data.unlockSetsData[static_cast<std::size_t>(index)];
        } else {
            // A save or catalogue that disagree (the list was shortened): the fallback set, never a read
            // past the list.
            eng::Debug::LogError("EndGame: UnlockingSkin " + std::to_string(index) +
                                 " is not an unlock set; using the fallback set");
        }
    }
    const SkinsData::SkinData* skin = data.SkinAt(set.SkinId);
    // The set is still returned with an empty skin, so the progress target stays usable.
    if (skin == nullptr) {
        eng::Debug::LogError("SkinsData: unlock set names skin " + std::to_string(set.SkinId) +
                             ", outside Skins");
        return {set, SkinsData::SkinData{}};
    }
    return {set, *skin};
}

int EndGame::GetNextUnlockSkinId() {
    const SkinsData& data = SkinsData::Instance();
    const int count = static_cast<int>(data.unlockSetsData.size());
    int index = PlayerData::Instance().UnlockingSkin();
    // Tries each set once, the current one last: with 3 sets and index 1 the order is 2, 0, 1. An
    // empty list skips the loop and gives kAllUnlocked.
    for (int step = 0; step < count; ++step) {
        index = (index == kAllUnlocked || index + 1 >= count || index < 0) ? 0 : index + 1;
        const SkinsData::SkinData* skin =
            data.SkinAt(data.unlockSetsData[static_cast<std::size_t>(index)].SkinId);
        if (skin != nullptr && !SkinOwnership::IsSkinPurchased(skin->Name())) return index;
    }
    return kAllUnlocked;
}

}  // namespace brawl
