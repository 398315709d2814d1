#include "hud/HitAnnouncer.h"

#include "core/ListExtensions.h"
#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UITweens.h"
#include "settings/UISettings.h"

namespace brawl {
namespace {

constexpr glm::vec3 kAboveHit{0.0f, 4.5f, 0.0f};  // units over the hit point the picture floats

}  // namespace

void HitAnnouncer::DeclareFields(eng::Fields<HitAnnouncer>& f) {
    DeclareSingletonFields(f);
    f.Add("imageTarget", &HitAnnouncer::imageTarget)
        .Add("sprites", &HitAnnouncer::sprites)
        .Add("transformUI", &HitAnnouncer::transformUI)
        .Add("group", &HitAnnouncer::group);
}

const HitAnnouncerSettings& HitAnnouncer::settings() {
    return UISettings::Instance().HitAnnouncerSettings;
}

std::string HitAnnouncer::GetRandomAnnouncer() {
    if (sprites.empty()) return "";
    if (announcers.empty()) {
        std::vector<std::string> pass = sprites;
        ListExtensions::Shuffle(pass);
        // A fresh pass must not open with the picture that closed the last one.
        if (pass.size() > 1 && pass.front() == lastShown_) std::swap(pass.front(), pass.back());
        announcers.assign(pass.begin(), pass.end());
    }
    std::string next = announcers.front();
    announcers.pop_front();
    lastShown_ = next;
    return next;
}

void HitAnnouncer::ShowHit(glm::vec3 position) {
    showHideTween.Kill();
    if (eng::CanvasGroup* g = group.Get()) g->SetAlpha(1.0f);
    const HitAnnouncerSettings& s = settings();
    transform().SetLocalScale(glm::vec3(0.0f));
    showHideTween = eng::Tweens::Scale(transform(), 1.0f, s.AnimShowTime);
    showHideTween = s.ScaleCurve.Empty() ? showHideTween.SetEase(eng::Tween::Ease::OutBack)
                                         : showHideTween.SetEase(s.ScaleCurve);
    if (TransformUI* anchor = transformUI.Get()) {
        anchor->SetAttachedPosition(position);
        anchor->Offset = kAboveHit;
        anchor->ForceUpdate();
    }
    if (eng::Image* image = imageTarget.Get()) image->SetSprite(GetRandomAnnouncer());
    tokenSource = eng::CancellationSource();
    StartRoutine(ShowRoutine(tokenSource.Token()));
}

eng::Co HitAnnouncer::ShowRoutine(eng::CancellationToken token) {
    const float showTime = settings().ShowTime;
    const bool finished = co_await eng::Wait::Seconds(showTime, token);
    if (!finished || token.IsCancellationRequested()) co_return;
    if (eng::CanvasGroup* g = group.Get())
        showHideTween = eng::Tweens::Fade(*g, 0.0f, settings().AnimHideTime);
}

}  // namespace brawl
