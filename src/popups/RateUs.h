#pragma once
// The map's request for a store rating: the player picks one to five stars and presses rate; a good
// rating opens the store page. Every close, rated or not, is remembered (stars, how many closes, when),
// which is what keeps the map from asking again too soon or too often.

#include <chrono>
#include <functional>
#include <vector>

#include "platform/scene/GameObject.h"
#include "popups/Popup.h"
#include "popups/RateUsSettings.h"

namespace brawl {

// The rate-us popup (see the top of this file).
class RateUs : public Popup {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The wall clock behind "RateUsLast"; tests move it.
    static inline Clock now = [] { return std::chrono::system_clock::now(); };

    std::vector<eng::Ref<eng::GameObject>> stars;  // the filled star pictures, in order
    eng::Ref<eng::GameObject> helpLabel;           // "pick the stars first" hint
    bool IsShow = false;                           // the popup is open

    // Stars were given at the last close.
    static bool WasShown();
    // The prompt may come back: fewer than three closes so far and a full day since the last one.
    static bool CanShowAgain();

    // Bound to the star buttons (numbered from 1).
    void StarClick(int number);
    // Bound to the rate button: with no stars picked shows the hint and stays open; otherwise opens the
    // store page for a good rating, then closes.
    void RateUsClick();
    // Back: the same as the close button.
    void OnBack() override { Close(); }

    static void DeclareFields(eng::Fields<RateUs>& f) {
        DeclarePopupFields(f);
        f.Add("stars", &RateUs::stars).Add("helpLabel", &RateUs::helpLabel);
    }

protected:
    void ShowBefore() override;
    bool CloseBefore() override;

private:
    int ShownStars() const;
    void SetStars(int count);
};

}  // namespace brawl
