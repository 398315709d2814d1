/*
 * Swaps the start window for the hit-point bar: RunGame hides the window and fires the game's
 * trigger, then the boss's, while the bar returns only in OnExited. Without a GameRoot nothing
 * fires.
 */
#include "gameplay/LevelStart.h"

#include "gameplay/GameRoot.h"

namespace brawl {

void LevelStart::OnEntered(EnterDataBase*) {
    if (tapToStartWindow) tapToStartWindow->SetActive(true);
    if (HpBar) HpBar->SetActive(false);
}

void LevelStart::RunGame() {
    if (tapToStartWindow) tapToStartWindow->SetActive(false);
    GameRoot* root = GameRoot::TryInstance();
    if (root == nullptr) return;
    root->Fire(GameRoot::Triggers::LevelStarted);
    if (IBoss* boss = root->Boss()) boss->Fire(IBoss::BossTrigger::Instantiated);
}

std::shared_ptr<ExitDataBase> LevelStart::OnExited() {
    if (HpBar) HpBar->SetActive(true);
    return nullptr;
}

}  // namespace brawl
