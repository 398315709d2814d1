/*
 * Hits and misses share one path: Show restarts the pop-in, places the anchor, fills in picture
 * and word, then starts ShowRoutine, which waits and fades. Pop-in and fade share one tween
 * handle, so a new announcement can stop whichever is running.
 */
#include "hud/HitAnnouncer.h"
#include "hud/HitAnnouncerSettings.h"

#include "core/ListExtensions.h"
#include "platform/async/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UITweens.h"

namespace brawl {
namespace {

constexpr glm::vec3 kAboveHit{0.0f, 4.5f, 0.0f};  // units over the hit point the picture floats

}  // namespace

void HitAnnouncer::DeclareFields(eng::Fields<HitAnnouncer>& f) {
    DeclareSingletonFields(f);
    f.Add("imageTarget", &HitAnnouncer::imageTarget)
        .Add("sprites", &HitAnnouncer::sprites)
        .Add("transformUI", &HitAnnouncer::transformUI)
        .Add("group", &HitAnnouncer::group)
        .Add("textTarget", &HitAnnouncer::textTarget)
        .Add("texts", &HitAnnouncer::texts)
        .Add("missTexts", &HitAnnouncer::missTexts);
}

const HitAnnouncerSettings& HitAnnouncer::settings() {
    return HitAnnouncerSettings::Get();
}

std::string HitAnnouncer::Pass::Next(const std::vector<std::string>& all) {
    if (all.empty()) return "";
    if (queue.empty()) {
        std::vector<std::string> pass = all;
        ListExtensions::Shuffle(pass);
        // Keeps a repeat from straddling two passes: with C shown last, a shuffle of C, A, B
        // becomes B, A, C. A single entry has no partner to swap with and simply repeats.
        if (pass.size() > 1 && pass.front() == last) std::swap(pass.front(), pass.back());
        queue.assign(pass.begin(), pass.end());
    }
    last = queue.front();
    queue.pop_front();
    return last;
}

std::string HitAnnouncer::GetRandomAnnouncer() {
    return announcers.Next(sprites);
}

std::string HitAnnouncer::GetRandomText() {
    return texts_.Next(texts);
}

void HitAnnouncer::ShowHit(glm::vec3 position) {
    Show(position, true);
}

void HitAnnouncer::ShowMiss(glm::vec3 position) {
    // Checked before Show, so a miss without words leaves a hit still on screen undisturbed.
    if (missTexts.empty()) return;
    Show(position, false);
}

void HitAnnouncer::Show(glm::vec3 position, bool hit) {
    // A leftover fade would pull the alpha down again after it is set to 1 below.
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
    if (eng::Image* image = imageTarget.Get()) {
        // The image may still show the last hit, so a miss switches it off and draws no picture
        // from the pass.
        image->SetEnabled(hit);
        if (hit) image->SetSprite(GetRandomAnnouncer());
    }
    if (eng::Label* word = textTarget.Get())
        word->SetText(hit ? GetRandomText() : missTexts_.Next(missTexts));
    tokenSource = eng::CancellationSource();
    StartRoutine(ShowRoutine(tokenSource.Token()));
}

eng::Co HitAnnouncer::ShowRoutine(eng::CancellationToken token) {
    const float showTime = settings().ShowTime;
    const bool finished = co_await eng::Wait::Seconds(showTime, token);
    // A hold cut short must not fade: the group and the tween handle now belong to the newer
    // announcement.
    if (!finished || token.IsCancellationRequested()) co_return;
    if (eng::CanvasGroup* g = group.Get())
        showHideTween = eng::Tweens::Fade(*g, 0.0f, settings().AnimHideTime);
}

}  // namespace brawl
