/*
 * Sets up and drains the boss's bar. Init resets the count, removes the old dividers and lays new
 * ones; Hit takes one point and tweens the fill to the share that is left. Both kill the running
 * tween first, so an earlier drain cannot keep pulling the fill. Init has to come before Hit,
 * which moves no fill while MaxHealth is 0.
 */
#include "boss/HpBar.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/UIRect.h"

namespace brawl {

void HpBar::DeclareFields(eng::Fields<HpBar>& f) {
    DeclareSingletonFields(f);
    f.Add("progress", &HpBar::progress).Add("delTemplate", &HpBar::delTemplate);
}

void HpBar::Init(int maxHealth) {
    Init(maxHealth, HpBar::BossHpBar::Get());
}

void HpBar::Init(int maxHealth, const BossHpBar& sizes) {
    // Set before the early returns below, so hits still count when the bar cannot be sized or
    // divided.
    MaxHealth = CurrentHealth = maxHealth;
    tween_.Kill();
    if (eng::Image* fill = progress.Get()) fill->SetFillAmount(1.0f);
    for (const eng::Ref<eng::GameObject>& old : dividers_) {
        if (eng::GameObject* d = old.Get()) eng::Destroy(d);
    }
    dividers_.clear();

    // Only an exact match counts: a health missing from the table keeps the bar's present width
    // and gets no dividers.
    auto entry = std::find_if(sizes.HpInfo.begin(), sizes.HpInfo.end(),
                              [maxHealth](const SizeData& s) { return s.HealthCount == maxHealth; });
    if (entry == sizes.HpInfo.end()) return;
    eng::UIRect* rect = gameObject().GetComponent<eng::UIRect>();
    if (rect == nullptr) return;
    rect->SetWidth(entry->Size);
    if (!delTemplate || maxHealth <= 1) return;
    // A width of 300 for 3 points gives a step of 100 and dividers at 100 and 200, none at the
    // ends.
    const float step = entry->Size / static_cast<float>(maxHealth);
    for (int i = 1; i < maxHealth; ++i) {
        eng::GameObject* divider = eng::Instantiate(*delTemplate.asset, &transform());
        if (divider == nullptr) continue;
        divider->transform().SetAsLastSibling();  // drawn over the fill
        if (eng::UIRect* r = divider->GetComponent<eng::UIRect>()) {
            // Measured from the bar's left edge.
            r->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            r->SetAnchoredPosition({step * static_cast<float>(i), 0.0f});
        }
        dividers_.emplace_back(divider);
    }
}

void HpBar::Hit() {
    // Clamped below only: a boss with more than a hundred hit points keeps all of them.
    CurrentHealth = std::max(CurrentHealth - 1, 0);
    tween_.Kill();
    eng::Image* fill = progress.Get();
    if (fill == nullptr || MaxHealth <= 0) return;
    tween_ =
        eng::Tweens::Fill(*fill, static_cast<float>(CurrentHealth) / static_cast<float>(MaxHealth), FillTime);
}

}  // namespace brawl
