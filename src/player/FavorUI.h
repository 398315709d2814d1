#pragma once
// The favor-mode indicator on the HUD: shown while favor mode lasts, its fill drains with the time left
// and it blinks through the last two seconds.

#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace brawl {

class Player;

// The indicator component (see the top of this file).
class FavorUI : public eng::Component {
public:
    eng::Ref<eng::CanvasGroup> target;  // the indicator's transparency group; default none
    eng::Ref<eng::Image> fillTarget;    // its fill shows the favor time left; default none

    // Seconds of favor time left at which the indicator starts blinking.
    static constexpr float kBlinkFrom = 2.0f;

    bool IsBlinking() const { return blink_.IsActive(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<FavorUI>& f) {
        f.Add("target", &FavorUI::target).Add("fillTarget", &FavorUI::fillTarget);
    }

private:
    void Listen();
    void OnFavorStart();
    void OnFavorEnd();
    eng::Co BlinkNearTheEnd();

    eng::Ref<Player> player_;
    int activatedToken_ = 0;
    int endedToken_ = 0;
    eng::Tween fill_;
    eng::Tween blink_;
    eng::RoutineHandle waitRoutine_;
};

}  // namespace brawl
