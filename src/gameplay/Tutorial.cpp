/*
 * Holds the time scale from entry to exit and turns the hero's swipe into the TutorialCompleted
 * trigger. The listener only fires that trigger; saving, releasing the hold and unsubscribing all
 * happen in OnExited.
 */
#include "gameplay/Tutorial.h"

#include "gameplay/GameRoot.h"
#include "persistence/PlayerData.h"
#include "platform/time/TimeScaleHold.h"

namespace brawl {

// The key is spelled in two places; a mismatch stops the build.
static_assert(std::string_view(Tutorial::KEY) == PlayerData::UnderAttackTutorial.key);

bool Tutorial::IsTutorialCompleted() {
    return PlayerData::UnderAttackTutorial.Get() != 0;
}
void Tutorial::SetTutorialCompleted(bool completed) {
    PlayerData::UnderAttackTutorial.Set(completed ? 1 : 0);
}

void Tutorial::OnEntered(EnterDataBase*) {
    freeze_ = eng::TimeScaleHold("swipe tutorial");
    GameRoot* root = GameRoot::TryInstance();
    if (IPlayer* player = root != nullptr ? root->Player() : nullptr) {
        listenedPlayer_ = player;
        eng::Ref<Tutorial> self(this);
        swipeToken_ = player->Swipe.AddListener([self] {
            if (self) self->OnPlayerSwipe();
        });
    }
    if (swipeTutorial) swipeTutorial->SetActive(true);
}

void Tutorial::OnPlayerSwipe() {
    if (GameRoot* root = GameRoot::TryInstance()) root->Fire(GameRoot::Triggers::TutorialCompleted);
}

std::shared_ptr<ExitDataBase> Tutorial::OnExited() {
    if (swipeTutorial) swipeTutorial->SetActive(false);
    // Not tied to the swipe: leaving the state for another reason also marks the tutorial
    // completed.
    SetTutorialCompleted(true);
    freeze_.Release();
    if (IPlayer* player = listenedPlayer_.Get()) player->Swipe.RemoveListener(swipeToken_);
    listenedPlayer_.Reset();
    swipeToken_ = 0;
    return nullptr;
}

}  // namespace brawl
