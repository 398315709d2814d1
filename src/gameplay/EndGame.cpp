#include "gameplay/EndGame.h"

#include <algorithm>
#include <cstdint>

#include "core/Sfx.h"
#include "gameplay/GameRoot.h"
#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "shop/HatKeepWindowContent.h"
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
    if (isWin && root != nullptr && root->PickedUpHat.has_value()) {
        const SkinsData::SkinData hat = *root->PickedUpHat;
        co_await ShowHatScreen(hat);
    }
    if (isWin) {
        ShowWin();
    } else {
        ShowLose();
    }
}

eng::Co EndGame::ShowHatScreen(SkinsData::SkinData skin) {
    const std::string name = skin.Name();
    if (name.empty() || SkinOwnership::IsSkinPurchased(name)) {
        // An ad for a hat the player has (or for nothing) would buy nothing.
        eng::Debug::Log("EndGame: the picked-up hat '" + name + "' is not offered: nothing to keep");
        co_return;
    }
    if (!hatKeepWindow) {
        eng::Debug::LogError("EndGame: no hat keep window in the scene; " + name + " is not offered");
        co_return;
    }
    auto content = std::make_shared<HatKeepWindowContent>();
    content->Skin = skin;
    content->KeepCallback = [skin] { KeepPickedUpHat(skin); };
    hatKeepWindow->Show(content);
    co_await eng::Wait::NextFrame();
    eng::Ref<HatKeepWindow> window = hatKeepWindow;
    auto open = [window] { return window && window->gameObject().ActiveSelf(); };
    co_await eng::Wait::While(open);
}

void EndGame::KeepPickedUpHat(const SkinsData::SkinData& hat) {
    if (!SkinOwnership::SetPurchasedSkins(hat, UnlockType::hat_keep)) return;
    PlayerData::Instance().SetCurrentHat(hat.Name());
}

void EndGame::Restart() {
    if (GameRoot* root = GameRoot::TryInstance()) root->Fire(GameRoot::Triggers::Restart);
}

void EndGame::ShowLose() {
    Sfx::Play("loss");
    PlayerData& save = PlayerData::Instance();
    const int streak = save.LoseStrick() < INT32_MAX ? save.LoseStrick() + 1 : save.LoseStrick();
    save.SetLoseStrick(streak);
    startNextLevel = false;

    auto content = std::make_shared<ResultWindowContent>();
    content->IsWin = false;
    eng::Ref<EndGame> self(this);
    content->NextCallback = [self] {
        if (self) self->Restart();
    };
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
    Sfx::Play("win");
    PlayerData& save = PlayerData::Instance();
    save.SetLoseStrick(0);
    startNextLevel = true;

    const auto [set, skin] = GetUnlockingSkin();
    GameRoot* root = GameRoot::TryInstance();
    const int level = root != nullptr ? root->CurrentLevel() : save.CurrentLevel();
    // A level number counts once: replaying a won level (a looped level) does not advance the set.
    if (PlayerData::LastSkinIncrLevel.Get() < level)
        save.SetUnlockingSkinProgress(save.UnlockingSkinProgress() + 1);
    PlayerData::LastSkinIncrLevel.Set(level);
    const int progress = save.UnlockingSkinProgress();
    const bool reached = progress >= set.LevelsToUnlock;

    // Offers of earlier wins that the game stopped in the middle of come again on this win screen.
    std::vector<SkinsData::SkinData> pending = PendingSetOffers();
    if (reached) {
        // The offer is saved before the progress that earned it is spent, so a game closed before the
        // player answers it offers the set again rather than losing it. Being pending, the set is not
        // picked as the next one to earn, even while it is not owned yet.
        const std::string name = skin.Name();
        if (!name.empty() && !SkinOwnership::IsSkinPurchased(name)) save.AddPendingUnlockSkin(name);
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&name](const SkinsData::SkinData& s) { return s.Name() == name; }),
                      pending.end());
        save.SetUnlockingSkinProgress(0);
        save.SetUnlockingSkin(GetNextUnlockSkinId());
    }

    auto content = std::make_shared<ResultWindowContent>();
    content->IsWin = true;
    content->Score = root != nullptr ? root->winReward() : 0;
    eng::Ref<EndGame> self(this);
    content->NextCallback = [self] {
        if (self) self->Restart();
    };
    content->UnlockSkin = skin;
    content->CurrentProgress = progress;
    content->TargetProgress = set.LevelsToUnlock;
    content->PendingSkins = std::move(pending);
    if (!resultWindow) {
        eng::Debug::LogError("EndGame: no result window in the scene; going on to the next level");
        Restart();
        return;
    }
    resultWindow->Show(content);
}

std::vector<SkinsData::SkinData> EndGame::PendingSetOffers() {
    PlayerData& save = PlayerData::Instance();
    std::vector<SkinsData::SkinData> offers;
    for (const std::string& name : save.PendingUnlockSkins()) {
        const SkinsData::SkinData* record = SkinsData::Instance().Find(name);
        if (record == nullptr || record->Slot == SkinsData::SkinSlot::Head) {
            eng::Debug::Log("EndGame: the saved set offer '" + name +
                            "' names no set of the catalogue; dropped");
            save.RemovePendingUnlockSkin(name);
        } else if (SkinOwnership::IsSkinPurchased(name)) {
            save.RemovePendingUnlockSkin(name);
        } else {
            offers.push_back(*record);
        }
    }
    return offers;
}

std::pair<SkinsData::UnlockSetData, SkinsData::SkinData> EndGame::GetUnlockingSkin() {
    const SkinsData& data = SkinsData::Instance();
    PlayerData& save = PlayerData::Instance();
    int index = save.UnlockingSkin();
    const int count = static_cast<int>(data.unlockSetsData.size());
    if (index != kAllUnlocked && (index < 0 || index >= count)) {
        // A save and a catalogue that disagree (the list was shortened): the set to earn is picked
        // again, never read past the list; the wins counted so far still count.
        index = GetNextUnlockSkinId();
        eng::Debug::Log("EndGame: the saved UnlockingSkin " + std::to_string(save.UnlockingSkin()) +
                        " is not an unlock set; now " + std::to_string(index));
        save.SetUnlockingSkin(index);
    }
    if (index == kAllUnlocked) {
        // The fallback is a full-body set: the first record of the catalogue may well be a hat.
        const auto first =
            std::find_if(data.Skins.begin(), data.Skins.end(),
                         [](const SkinsData::SkinData& s) { return s.Slot == SkinsData::SkinSlot::Set; });
        if (first == data.Skins.end()) {
            eng::Debug::LogError("SkinsData: no full-body set in Skins for the fallback set");
            return {SkinsData::UnlockSetData{0, kFallbackLevelsToUnlock}, SkinsData::SkinData{}};
        }
        return {
            SkinsData::UnlockSetData{static_cast<int>(first - data.Skins.begin()), kFallbackLevelsToUnlock},
            *first};
    }
    const SkinsData::UnlockSetData set = data.unlockSetsData[static_cast<std::size_t>(index)];
    const SkinsData::SkinData* skin = data.SkinAt(set.SkinId);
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
    const std::vector<std::string> pending = PlayerData::Instance().PendingUnlockSkins();
    int index = PlayerData::Instance().UnlockingSkin();
    for (int step = 0; step < count; ++step) {
        index = (index == kAllUnlocked || index + 1 >= count || index < 0) ? 0 : index + 1;
        const SkinsData::SkinData* skin =
            data.SkinAt(data.unlockSetsData[static_cast<std::size_t>(index)].SkinId);
        if (skin == nullptr) continue;
        const std::string name = skin->Name();
        // A set waiting in an unanswered offer is as good as taken: earning it again would offer it twice.
        if (std::find(pending.begin(), pending.end(), name) != pending.end()) continue;
        if (!SkinOwnership::IsSkinPurchased(name)) return index;
    }
    return kAllUnlocked;
}

}  // namespace brawl
