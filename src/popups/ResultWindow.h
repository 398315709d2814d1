#pragma once
// The end-of-level window. Won: "Titan\nDestroyed", the level's coins counted up and paid (with the coin
// bonus), the coins flying into the HUD counter, and the bar of the full-body set being earned by play,
// handing over to the skin unlock window when it fills. Lost: "DEFEAT!" with retry and, after repeated
// losses, a skip paid with a rewarded ad.

#include <functional>
#include <string>
#include <vector>

#include "platform/async/Co.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"
#include "popups/Popup.h"
#include "skins/SkinsData.h"

namespace brawl {

// Content of the result window, filled by the end of the level.
class ResultWindowContent : public PopupContentBase {
public:
    bool IsWin = false;
    int Score = 0;                       // coin reward of the level (win)
    std::function<void()> SkipCallback;  // empty: no skip offered (loss)
    std::function<void()> NextCallback;  // continue / retry
    SkinsData::SkinData UnlockSkin;      // the set being earned by play (win)
    int CurrentProgress = 0;             // won levels counted towards it, this win included
    int TargetProgress = 1;              // levels needed, above 0
    // Sets earned at earlier wins whose offer the game stopped in the middle of (win): offered again
    // after the bar, before the player goes on.
    std::vector<SkinsData::SkinData> PendingSkins;
};

// The end-of-level window (see the top of this file).
class ResultWindow : public Popup {
public:
    static constexpr const char* kWinHeader = "Titan\nDestroyed";
    static constexpr const char* kLoseHeader = "DEFEAT!";

    eng::Ref<eng::CanvasGroup> scoreGroup;       // the coin reward display; coins fly from it
    eng::Ref<eng::CanvasGroup> nextButtonGroup;  // the continue button
    eng::Ref<eng::Label> headerLabel;
    eng::Ref<eng::Label> scoreLabel;  // its designer text holds one "{0}"
    eng::Ref<eng::GameObject> win;    // the win layout
    eng::Ref<eng::GameObject> lose;   // the loss layout
    eng::Ref<eng::GameObject> skipButton;
    eng::Ref<eng::CanvasGroup> retryButton;
    eng::Ref<eng::GameObject> UI;        // the level's HUD, hidden while the window is open
    eng::Ref<eng::UIRect> skinProgress;  // the fill of the set progress bar
    eng::Ref<eng::Label> skinProgressLabel;
    eng::Ref<Popup> skinUnlockWindow;      // the skin unlock window
    eng::Ref<eng::Label> bonusScoreLabel;  // its designer text holds one "{0}"
    eng::Ref<eng::GameObject> bonusScoreContainer;

    using Popup::Show;
    void Show(int score, std::function<void()> onClick);
    void ShowLose(std::function<void()> onClick, std::function<void()> onSkip);
    // Bound to the continue and retry buttons.
    void OnClick();
    // Bound to the skip button.
    void SkipClick();
    void SwitchRetryButton(bool isActive);
    void ShowSkinProgress(int currentProgress, int targetProgress, const SkinsData::SkinData& skin);

    // Back: continue on a win, retry on a loss (never the paid skip).
    void OnBack() override;

    static void DeclareFields(eng::Fields<ResultWindow>& f);

protected:
    void ShowBefore() override;
    bool CloseBefore() override;

private:
    eng::Co Continue();
    eng::Co SkinProgress(int currentProgress, int targetProgress, SkinsData::SkinData skin);
    // Offers one set in the unlock window and waits for its answer.
    eng::Co OfferSet(SkinsData::SkinData skin);
    void DrawProgress(float p);
    void OnSequenceComplete(int score, int totalCoins);
    static void SwitchGroup(eng::CanvasGroup* group, bool isActive);

    std::string scoreFormat;
    bool scoreFormatTaken_ = false;
    std::string bonusFormat_;
    bool bonusFormatTaken_ = false;
    eng::Tween sequence;
    std::function<void()> onClickCallback;
    std::function<void()> onSkipCallback;
    int scoreCounterSiblingIndex = 0;
    bool continuing_ = false;
};

}  // namespace brawl
