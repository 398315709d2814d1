/*
 * Shows a HUD indicator for as long as the hero's favor mode lasts. Once a hero exists, it
 * subscribes to the hero's two favor events; the start event shows the group, drains the fill and
 * starts a routine that later begins the blink. The end event stops all three and hides the group.
 */
#include "player/FavorUI.h"

#include "gameplay/GameRoot.h"
#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "player/Player.h"

namespace brawl {
namespace {

constexpr float kBlinkAlpha = 0.15f;  // transparency the blink dips to
constexpr float kBlinkHalf = 0.2f;    // seconds of one way of the blink

}  // namespace

void FavorUI::Start() {
    if (eng::CanvasGroup* group = target.Get()) group->gameObject().SetActive(false);
    Listen();
}

void FavorUI::Update() {
    // The hero may be built after the HUD has started: listen as soon as there is one.
    if (!player_) Listen();
}

void FavorUI::Listen() {
    GameRoot* root = GameRoot::HasRegisteredInstance() ? GameRoot::TryInstance() : nullptr;
    auto* hero = root != nullptr ? dynamic_cast<Player*>(root->Player()) : nullptr;
    if (hero == nullptr) return;
    player_ = hero;
    // The callbacks hold a Ref instead of this, so an event raised after the component is gone
    // does nothing.
    eng::Ref<FavorUI> self(this);
    activatedToken_ = hero->FavorActivated.AddListener([self] {
        if (FavorUI* ui = self.Get()) ui->OnFavorStart();
    });
    endedToken_ = hero->FavorEnded.AddListener([self] {
        if (FavorUI* ui = self.Get()) ui->OnFavorEnd();
    });
}

void FavorUI::OnDestroy() {
    if (Player* hero = player_.Get()) {
        hero->FavorActivated.RemoveListener(activatedToken_);
        hero->FavorEnded.RemoveListener(endedToken_);
    }
}

void FavorUI::OnFavorStart() {
    Player* hero = player_.Get();
    if (hero == nullptr) return;
    blink_.Kill();
    fill_.Kill();
    StopRoutine(waitRoutine_);
    if (eng::CanvasGroup* group = target.Get()) {
        group->transform().SetAsLastSibling();
        group->gameObject().SetActive(true);
        group->SetAlpha(1.0f);
    }
    if (eng::Image* fill = fillTarget.Get()) {
        fill->SetFillAmount(1.0f);
        // FavorElapsed returns the seconds left, not those passed. The hero sets its end time
        // before raising the event, so a 5-second favor drains the fill over 5 seconds.
        fill_ = eng::Tweens::Fill(*fill, 0.0f, hero->FavorElapsed()).SetEase(eng::Tween::Ease::Linear);
    }
    waitRoutine_ = StartRoutine(BlinkNearTheEnd());
}

// With 5 seconds of favor the wait lasts about 3; with 2 or less the blink starts at once. A
// vanished hero also ends the wait.
eng::Co FavorUI::BlinkNearTheEnd() {
    auto stillLong = [this] {
        Player* hero = player_.Get();
        return hero != nullptr && hero->FavorElapsed() > kBlinkFrom;
    };
    co_await eng::Wait::While(stillLong);
    if (eng::CanvasGroup* group = target.Get()) {
        // Endless loops: one dip and return takes 0.4 seconds, until OnFavorEnd or a new start
        // kills the tween.
        blink_ = eng::Tweens::Fade(*group, kBlinkAlpha, kBlinkHalf)
                     .SetEase(eng::Tween::Ease::Linear)
                     .SetLoops(-1, eng::Tween::LoopType::Yoyo);
    }
}

void FavorUI::OnFavorEnd() {
    StopRoutine(waitRoutine_);
    blink_.Kill();
    fill_.Kill();
    if (eng::CanvasGroup* group = target.Get()) {
        // The blink may have stopped half-way: the next favor mode must not start see-through.
        group->SetAlpha(1.0f);
        group->gameObject().SetActive(false);
    }
}

}  // namespace brawl
