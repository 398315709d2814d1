/*
 * Subscribes to the boss's Attack event on entry, unsubscribes on exit, and in between starts a
 * separate delayed routine for each attack reported.
 */
#include "gameplay/Game.h"

#include "gameplay/GameRoot.h"
#include "platform/async/Wait.h"

namespace brawl {

void Game::OnEntered(EnterDataBase*) {
    GameRoot* root = GameRoot::TryInstance();
    IBoss* boss = root != nullptr ? root->Boss() : nullptr;
    if (boss == nullptr) return;
    listenedBoss_ = boss;
    eng::Ref<Game> self(this);
    attackToken_ = boss->Attack.AddListener([self] {
        if (self) self->OnBossAttack();
    });
}

void Game::OnBossAttack() {
    StartRoutine(UnderAttackAfterDelay());
}

eng::Co Game::UnderAttackAfterDelay() {
    co_await eng::Wait::Milliseconds(kUnderAttackDelayMs);
    if (GameRoot* root = GameRoot::TryInstance()) root->Fire(GameRoot::Triggers::PlayerUnderAttack);
}

std::shared_ptr<ExitDataBase> Game::OnExited() {
    // The listener is removed first, while listenedBoss_ and attackToken_ still identify it; a
    // boss reference that no longer resolves is skipped.
    if (IBoss* boss = listenedBoss_.Get()) boss->Attack.RemoveListener(attackToken_);
    listenedBoss_.Reset();
    attackToken_ = 0;
    return nullptr;
}

}  // namespace brawl
