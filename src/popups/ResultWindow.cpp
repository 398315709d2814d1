/*
 * Runs the end-of-level window through its win and loss paths. ShowBefore reads the content and
 * branches: a win goes to Show, which saves the coins and then plays the count-up while the
 * SkinProgress routine fills the set bar; a loss goes to ShowLose. The main button leads through
 * OnClick to Continue, which waits for an interstitial, runs the stored callback and closes. When
 * sets are on offer, SkinProgress closes the window itself, offers them one by one and then calls
 * OnClick in the player's place.
 */
#include "popups/ResultWindow.h"
#include "popups/PopupSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenSystem.h"
#include "popups/AdsCalls.h"
#include "popups/ScoreCounterCalls.h"
#include "popups/SkinUnlockWindowContent.h"
#include "skins/SkinOwnership.h"

namespace brawl {
namespace {

// The sum is taken in long long and then clamped to the int range: 2147483640 + 20 gives
// 2147483647 instead of overflowing.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ResultWindow::DeclareFields(eng::Fields<ResultWindow>& f) {
    DeclarePopupFields(f);
    f.Add("scoreGroup", &ResultWindow::scoreGroup)
        .Add("nextButtonGroup", &ResultWindow::nextButtonGroup)
        .Add("headerLabel", &ResultWindow::headerLabel)
        .Add("scoreLabel", &ResultWindow::scoreLabel)
        .Add("win", &ResultWindow::win)
        .Add("lose", &ResultWindow::lose)
        .Add("skipButton", &ResultWindow::skipButton)
        .Add("retryButton", &ResultWindow::retryButton)
        .Add("UI", &ResultWindow::UI)
        .Add("skinProgress", &ResultWindow::skinProgress)
        .Add("skinProgressLabel", &ResultWindow::skinProgressLabel)
        .Add("skinUnlockWindow", &ResultWindow::skinUnlockWindow)
        .Add("bonusScoreLabel", &ResultWindow::bonusScoreLabel)
        .Add("bonusScoreContainer", &ResultWindow::bonusScoreContainer);
}

void ResultWindow::ShowBefore() {
    if (UI) UI->SetActive(false);
    // OnClick sets this flag and nothing else clears it, so without the reset a reused window
    // would ignore its buttons.
    continuing_ = false;
    auto content = GetContent<ResultWindowContent>();
    if (content == nullptr) {
        eng::Debug::LogError("ResultWindow: shown without its content; showing the loss screen");
        // With both callbacks empty the skip button is hidden, and retry only shows the
        // interstitial and closes the window.
        ShowLose(nullptr, nullptr);
        return;
    }
    if (content->IsWin) {
        Show(content->Score, content->NextCallback);
    } else {
        ShowLose(content->NextCallback, content->SkipCallback);
    }
}

bool ResultWindow::CloseBefore() {
    if (eng::Transform* counter = ScoreCounterCalls::CounterNode())
        counter->SetSiblingIndex(scoreCounterSiblingIndex);
    if (UI) UI->SetActive(true);
    return true;
}

void ResultWindow::Show(int score, std::function<void()> onClick) {
    // The counter stays hidden during the count-up; OnSequenceComplete shows it again once it
    // holds the balance from before the win.
    ScoreCounterCalls::SetVisible(false);
    if (headerLabel) headerLabel->SetText(kWinHeader);
    if (win) win->SetActive(true);
    if (lose) lose->SetActive(false);
    // An earlier showing that had sets to offer may have left this group switched off.
    SwitchGroup(nextButtonGroup.Get(), true);

    // The designer text is read only once, because the first SetFormatted replaces its "{0}" with
    // a number and a later read would find no placeholder.
    if (!scoreFormatTaken_ && scoreLabel) {
        scoreFormat = scoreLabel->Text();
        scoreFormatTaken_ = true;
    }
    gameObject().SetActive(true);
    if (scoreLabel) scoreLabel->SetFormatted(scoreFormat, {"0"});

    // Paid now, before any animation: closing the game mid count-up loses nothing.
    PlayerData& save = PlayerData::Instance();
    // Read before SaveWin, since OnSequenceComplete needs the old balance as the starting point
    // for the flying coins.
    const int totalCoins = save.Coins();
    // Nearest, halves to even, as every share of coins in the game.
    const int bonus =
        static_cast<int>(std::nearbyint(ScoreCounterCalls::BonusPercent() * static_cast<float>(score)));
    // SaveWin gets the new total, not the gain: 100 coins, a score of 50 and a bonus share of 0.25
    // give 12.5, rounded to 12, and so 162.
    save.SaveWin(SaturatingAdd(SaturatingAdd(totalCoins, bonus), score));

    const int shownBonus = SaturatingAdd(bonus, ScoreCounterCalls::BonusScore());
    if (bonusScoreContainer) bonusScoreContainer->SetActive(shownBonus > 0);
    if (bonusScoreLabel) {
        if (!bonusFormatTaken_) {
            bonusFormat_ = bonusScoreLabel->Text();
            bonusFormatTaken_ = true;
        }
        bonusScoreLabel->SetFormatted(bonusFormat_, {std::to_string(shownBonus)});
    }

    const WinScreenSettings& s = WinScreenSettings::Get();
    // The sequence is created with auto-kill off, so one from an earlier showing lives until it is
    // killed here.
    sequence.Kill();
    eng::Ref<ResultWindow> self(this);
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    if (tweens != nullptr) {
        // The current value is on the heap because the tween's getter and setter both use it after
        // Show has returned.
        auto shown = std::make_shared<float>(0.0f);
        eng::Tween count =
            tweens
                ->To<float>(
                    gameObject().Id(), [shown] { return *shown; },
                    [self, shown](const float& v) {
                        *shown = v;
                        // The window may be destroyed while the count runs, hence the check of
                        // self.
                        if (self && self->scoreLabel)
                            self->scoreLabel->SetFormatted(
                                self->scoreFormat, {std::to_string(static_cast<int>(std::lround(v)))});
                    },
                    static_cast<float>(score), s.ScoreCountTime)
                .SetEase(eng::Tween::Ease::Linear);
        // With the default settings the count starts at 0.3 + 0.4 = 0.7 seconds and lasts 1
        // second, so OnSequenceComplete runs at about 1.7. Auto-kill is off so that SkinProgress
        // can still ask whether the sequence is complete.
        sequence = tweens->Sequence(gameObject().Id())
                       .Insert(s.ScoreShowDelay + s.ScoreShowTime, count)
                       .OnComplete([self, score, totalCoins] {
                           if (self) self->OnSequenceComplete(score, totalCoins);
                       })
                       .SetAutoKill(false);
    } else {
        OnSequenceComplete(score, totalCoins);
    }

    if (auto content = GetContent<ResultWindowContent>()) {
        ShowSkinProgress(content->CurrentProgress, content->TargetProgress, content->UnlockSkin);
    }
    onClickCallback = std::move(onClick);
}

void ResultWindow::OnSequenceComplete(int score, int totalCoins) {
    // Writes the exact score over the last counted value; without a tween system this is the only
    // place the label gets it.
    if (scoreLabel) scoreLabel->SetFormatted(scoreFormat, {std::to_string(score)});
    ScoreCounterCalls::SetScore(totalCoins);
    if (eng::Transform* counter = ScoreCounterCalls::CounterNode()) {
        // The index must be read before the move to last place overwrites it; CloseBefore uses it
        // to put the counter back.
        scoreCounterSiblingIndex = counter->GetSiblingIndex();
        counter->SetAsLastSibling();
    }
    ScoreCounterCalls::SetVisible(true);
    glm::vec3 from{0.0f};
    if (scoreGroup) {
        if (const auto* rect = scoreGroup->GetComponent<eng::UIRect>())
            from = glm::vec3(rect->AnchoredPosition(), 0.0f);
    }
    ScoreCounterCalls::AddScore(score, from, true);
}

void ResultWindow::ShowSkinProgress(int currentProgress, int targetProgress,
                                    const SkinsData::SkinData& skin) {
    // The routine takes the set by value, so its copy stays valid however long the caller's
    // reference lives.
    StartRoutine(SkinProgress(currentProgress, targetProgress, skin));
}

void ResultWindow::DrawProgress(float p) {
    if (skinProgress) {
        const float width = skinProgress->Size().x;
        glm::vec2 pos = skinProgress->AnchoredPosition();
        // The bar is filled by sliding it in from the left: at width 200 and p 0.25 it sits at
        // -150, and at p 1 it sits at 0.
        pos.x = -(width * (1.0f - p));
        skinProgress->SetAnchoredPosition(pos);
    }
    if (skinProgressLabel) {
        // Rounds up, so 1 of 3 shows 34%. The small subtraction keeps float noise just above a
        // whole percent from adding one more.
        skinProgressLabel->SetText(std::to_string(static_cast<int>(std::ceil(p * 100.0f - 1e-4f))) + "%");
    }
}

eng::Co ResultWindow::SkinProgress(int currentProgress, int targetProgress, SkinsData::SkinData skin) {
    // A target of 0 or less is a data slip: count the set as earned rather than divide by zero.
    const float target = targetProgress > 0 ? static_cast<float>(targetProgress) : 1.0f;
    const float progress = std::clamp(static_cast<float>(currentProgress) / target, 0.0f, 1.0f);
    // The bar starts one win back, so the fill shows what this level added: 3 of 5 runs from 0.4
    // to 0.6. The clamp turns a start below zero into 0.
    const float start = std::clamp(static_cast<float>(currentProgress - 1) / target, 0.0f, 1.0f);

    // What the unlock window offers after the bar: sets of earlier wins left unanswered, then this one.
    std::vector<SkinsData::SkinData> offers;
    if (auto content = GetContent<ResultWindowContent>()) offers = content->PendingSkins;
    if (progress >= 1.0f) offers.push_back(skin);
    std::erase_if(offers, [](const SkinsData::SkinData& set) {
        // An owned set (bought meanwhile, or the all-owned fallback) or no set at all: nothing to offer.
        return set.Name().empty() || SkinOwnership::IsSkinPurchased(set.Name());
    });
    if (!offers.empty() && !skinUnlockWindow) {
        // The offers stay saved and come again on a win screen that has the window.
        eng::Debug::LogError("ResultWindow: no skin unlock window; " + std::to_string(offers.size()) +
                             " set offer(s) wait for a later win");
        offers.clear();
    }
    // The window hands over to the unlock window instead of continuing.
    if (!offers.empty()) SwitchGroup(nextButtonGroup.Get(), false);
    DrawProgress(start);

    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    if (tweens != nullptr) {
        auto p = std::make_shared<float>(start);
        eng::Ref<ResultWindow> self(this);
        eng::Tween fill = tweens
                              ->To<float>(
                                  gameObject().Id(), [p] { return *p; },
                                  [self, p](const float& v) {
                                      *p = v;
                                      if (self) self->DrawProgress(v);
                                  },
                                  progress, 0.5f)
                              .SetDelay(0.3f)
                              .SetAutoKill(false);
        // Auto-kill is off, so completion can be read after the fill ends. If something kills the
        // tween early, IsActive turns false and the wait ends too.
        auto filling = [fill] { return fill.IsActive() && !fill.IsComplete(); };
        co_await eng::Wait::While(filling);
        fill.Kill();
    } else {
        DrawProgress(progress);
    }
    // With nothing to offer, the window stays open until the player presses continue.
    if (offers.empty()) co_return;

    auto counting = [this] { return sequence.IsActive() && !sequence.IsComplete(); };
    // By default the bar is done after 0.8 seconds, before the coins are, so the window must not
    // close yet. Without a tween system no sequence is active and this passes at once.
    co_await eng::Wait::While(counting);
    co_await eng::Wait::Milliseconds(200);

    Close();
    for (const SkinsData::SkinData& set : offers) {
        co_await OfferSet(set);
        // The unlock window went with the scene before an answer: the offer stays saved.
        if (!skinUnlockWindow) co_return;
    }
    // Goes on as the hidden continue button would, through the interstitial and the stored
    // callback.
    OnClick();
}

// Needs skinUnlockWindow to be bound; SkinProgress checks this before the first offer and again
// after each one.
eng::Co ResultWindow::OfferSet(SkinsData::SkinData skin) {
    const std::string name = skin.Name();
    auto content = std::make_shared<SkinUnlockWindowContent>();
    content->Skin = skin;
    content->KeepCallback = [skin, name] {
        // Ownership is granted before the pending entry goes. If the game stops in between, the
        // set is both owned and pending, and SkinProgress filters it out next time.
        SkinOwnership::SetPurchasedSkins(skin, UnlockType::ingame);
        PlayerData::Instance().RemovePendingUnlockSkin(name);
    };
    content->WearCallback = [name] { PlayerData::Instance().SetCurrentSkin(name); };
    skinUnlockWindow->Show(content);
    eng::Ref<Popup> unlock = skinUnlockWindow;
    auto open = [unlock] { return unlock && unlock->IsShown(); };
    // The wait also ends when the unlock window is destroyed; the check after it then leaves the
    // pending entry alone.
    co_await eng::Wait::While(open);
    // Answered, kept or refused: the offer is over either way.
    if (unlock) PlayerData::Instance().RemovePendingUnlockSkin(name);
}

void ResultWindow::ShowLose(std::function<void()> onClick, std::function<void()> onSkip) {
    if (headerLabel) headerLabel->SetText(kLoseHeader);
    gameObject().SetActive(true);
    if (win) win->SetActive(false);
    if (lose) lose->SetActive(true);
    // Tested before onSkip is moved into its member below, while it still tells whether a skip was
    // offered.
    if (skipButton) skipButton->SetActive(static_cast<bool>(onSkip));
    SwitchRetryButton(true);
    onClickCallback = std::move(onClick);
    onSkipCallback = std::move(onSkip);
}

void ResultWindow::OnClick() {
    // One answer per showing: a second tap must not run the next action (or an interstitial) twice.
    if (continuing_) return;
    continuing_ = true;
    StartRoutine(Continue());
}

eng::Co ResultWindow::Continue() {
    // Shared with the ad callback, which may run before the wait starts or after this routine is
    // gone.
    auto over = std::make_shared<bool>(false);
    AdsCalls::ShowInterstitial("after_result", [over] { *over = true; });
    auto showing = [over] { return !*over; };
    co_await eng::Wait::While(showing);
    if (onClickCallback) onClickCallback();
    Close();
}

void ResultWindow::SkipClick() {
    if (continuing_) return;
    // Retry is off while the ad is requested and shown, which also makes OnBack do nothing.
    SwitchRetryButton(false);
    eng::Ref<ResultWindow> self(this);
    // Withdraws the skip and brings retry back. It can run more than once for one ad, and a repeat
    // sets the same state again.
    auto refused = [self] {
        if (!self) return;
        if (self->skipButton) self->skipButton->SetActive(false);
        self->SwitchRetryButton(true);
    };
    // A watched ad runs the skip callback directly, without the interstitial that Continue would
    // show.
    const bool shown = AdsCalls::ShowRewardAd(
        [self] {
            if (self && self->onSkipCallback) self->onSkipCallback();
        },
        refused, "skip", refused);
    if (!shown) refused();
}

void ResultWindow::OnBack() {
    const bool onWin = win && win->ActiveSelf();
    eng::CanvasGroup* button = onWin ? nextButtonGroup.Get() : retryButton.Get();
    // Back follows the visible button: it is ignored while retry waits for an ad or while the
    // continue button is off because sets will be offered. An unbound button does not block it.
    if (button != nullptr && !button->Interactable()) return;
    OnClick();
}

void ResultWindow::SwitchRetryButton(bool isActive) {
    SwitchGroup(retryButton.Get(), isActive);
}

// Alpha alone would leave an invisible button that still takes taps, so input is switched along
// with it. OnBack reads the interactable flag as the button's state.
void ResultWindow::SwitchGroup(eng::CanvasGroup* group, bool isActive) {
    if (group == nullptr) return;
    group->SetAlpha(isActive ? 1.0f : 0.0f);
    group->SetInteractable(isActive);
    group->SetBlocksRaycasts(isActive);
}

}  // namespace brawl
