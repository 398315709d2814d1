/*
 * Shows a won hat or skin as a rendered model and puts the meter's buttons back when the window
 * closes. ShowBefore picks a renderer by slot, CloseBefore empties both, and IsShow spans the time
 * between them.
 */
#include "powermeter/RewardItemPopup.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/UITweens.h"
#include "powermeter/PowerMeterController.h"

namespace brawl {

void RewardItemPopup::ShowBefore() {
    // Set before the early return, so the flag is raised even with nothing to show and falls only
    // in CloseBefore.
    IsShow = true;
    auto content = GetContent<RewardItemContent>();
    if (content == nullptr || !content->SkinData.Model) return;
    if (RewardRender) RewardRender->SetActive(true);
    const SkinsData::SkinData& skin = content->SkinData;
    // Head goes to the hat renderer, which also takes the centre offset; other slots go to the
    // skin renderer.
    if (skin.Slot == SkinsData::SkinSlot::Head) {
        if (hatRenderer) {
            hatRenderer->gameObject().SetActive(true);
            hatRenderer->transform().SetLocalScale(glm::vec3(1.0f));
            hatRenderer->Show(skin.Model, skin.CenterOffset);
        }
    } else if (skinRenderer) {
        skinRenderer->gameObject().SetActive(true);
        skinRenderer->transform().SetLocalScale(glm::vec3(1.0f));
        skinRenderer->Show(skin.Model, glm::vec3(0.0f));
    }
}

bool RewardItemPopup::CloseBefore() {
    for (ItemRenderer* r : {skinRenderer.Get(), hatRenderer.Get()}) {
        if (r == nullptr) continue;
        r->Clear();
        r->gameObject().SetActive(false);
    }
    if (RewardRender) RewardRender->SetActive(false);
    if (auto* meter = eng::FindObjectOfType<PowerMeterController>(); meter != nullptr && meter->ButtonsGroup)
        eng::Tweens::Fade(*meter->ButtonsGroup, 1.0f, 0.3f);
    IsShow = false;
    return true;
}

}  // namespace brawl
