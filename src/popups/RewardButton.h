#pragma once
// A button that plays a rewarded ad: greyed out while the network is unreachable, spinning its
// "not available" icon with a short 9-to-0 countdown while no ad is ready, and usable (with its pulse)
// once one is.

#include <string>

#include "platform/async/Co.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "popups/ClickbaitButton.h"

namespace brawl {

// The state shown on a rewarded-ad button (see the top of this file).
class RewardButton : public eng::Component {
public:
    eng::Ref<eng::Image> Icon;
    std::string normalIcon;        // sprite name
    std::string notAvailableIcon;  // sprite name
    eng::Ref<eng::Label> counter;
    float rotationSpeed = 180.0f;  // degrees per second, default 180
    eng::Ref<ClickbaitButton> clickbaitButton;
    eng::Ref<eng::Button> selectable;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(eng::Fields<RewardButton>& f) {
        f.Add("Icon", &RewardButton::Icon)
            .Add("normalIcon", &RewardButton::normalIcon)
            .Add("notAvailableIcon", &RewardButton::notAvailableIcon)
            .Add("counter", &RewardButton::counter)
            .Add("rotationSpeed", &RewardButton::rotationSpeed)
            .Add("clickbaitButton", &RewardButton::clickbaitButton)
            .Add("selectable", &RewardButton::selectable);
    }

private:
    eng::Co Poll();
    void SetUsable(bool usable);
    void ShowNormal();

    eng::RoutineHandle poll_;
};

}  // namespace brawl
