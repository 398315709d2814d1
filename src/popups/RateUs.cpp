/*
 * Collects a star rating and records it on every close. The rating has no field of its own: the
 * lit star pictures are the value, written by SetStars and counted back by ShownStars. The rate
 * button and the plain close both end in CloseBefore, which saves the result.
 */
#include "popups/RateUs.h"

#include <algorithm>
#include <limits>

#include "persistence/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/window/ExternalLinks.h"
#include "services/EventsManager.h"

namespace brawl {

namespace {

constexpr int kMaxCloses = 2;                    // a count above this never shows again
constexpr long long kMinSecondsBetween = 86399;  // more than this: at least a full day

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(RateUs::now().time_since_epoch()).count();
}

}  // namespace

bool RateUs::WasShown() {
    // A close with no stars saves 0, so it reads as not rated here even though it was counted.
    return PlayerData::RateUs.Get() != 0;
}

bool RateUs::CanShowAgain() {
    // A count of 2 still passes; 3 refuses for good.
    if (PlayerData::RateUsCount.Get() > kMaxCloses) return false;
    // A saved time later than the clock gives a negative difference, so the answer is no until the
    // clock has passed it by a day.
    return NowSeconds() - PlayerData::RateUsLast.Get() > kMinSecondsBetween;
}

void RateUs::ShowBefore() {
    SetStars(0);
    if (helpLabel) helpLabel->SetActive(false);
    IsShow = true;
}

void RateUs::StarClick(int number) {
    SetStars(number);
    if (helpLabel) helpLabel->SetActive(false);
}

void RateUs::RateUsClick() {
    const int given = ShownStars();
    if (given == 0) {
        if (helpLabel) helpLabel->SetActive(true);
        return;
    }
    if (given >= RateUsSettings::Get().ApproveStars) {
        const RateUsSettings& settings = RateUsSettings::Get();
        eng::ExternalLinks::Open(eng::ExternalLinks::OnIos() ? settings.IosStoreLink
                                                             : settings.AndroidStoreLink);
    }
    Close();
}

bool RateUs::CloseBefore() {
    // Read while the pictures are still lit; the next ShowBefore clears them.
    const int given = ShownStars();
    PlayerData::RateUsCount.Set(PlayerData::Incremented(PlayerData::RateUsCount.Get()));
    // Saved as 32-bit seconds: held at the largest value rather than wrapping to a date in the past.
    const long long seconds = std::clamp<long long>(NowSeconds(), 0, std::numeric_limits<int>::max());
    PlayerData::RateUsLast.Set(static_cast<int>(seconds));
    PlayerData::RateUs.Set(given);
    EventsManager::Instance().RateUs(RateUsReason::new_player, given);
    IsShow = false;
    return true;
}

int RateUs::ShownStars() const {
    return static_cast<int>(
        std::count_if(stars.begin(), stars.end(),
                      [](const eng::Ref<eng::GameObject>& star) { return star && star->ActiveSelf(); }));
}

void RateUs::SetStars(int count) {
    // Out-of-range numbers are held to the pictures present: 7 with five stars lights all five.
    const int shown = std::clamp(count, 0, static_cast<int>(stars.size()));
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        if (stars[static_cast<std::size_t>(i)]) stars[static_cast<std::size_t>(i)]->SetActive(i < shown);
    }
}

}  // namespace brawl
