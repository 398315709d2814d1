/*
 * Shows a set by dressing a whole character instead of building the model in the container. It
 * replaces the base Show without calling it and shares only the spin.
 */
#include "skins/SkinRenderer.h"

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace brawl {

void SkinRenderer::Show(const eng::TemplateRef<>& model, glm::vec3 offset, float scaleMultiplier) {
    SkinController* character = skin.Get();
    if (character == nullptr) {
        eng::Debug::LogError("SkinRenderer '" + gameObject().Name() + "': no character to dress");
        return;
    }
    character->transform().SetLocalPosition(offset);
    // Sets the scale outright, so showing again at 1.5 stays 1.5.
    character->transform().SetLocalScale(glm::vec3(scaleMultiplier));
    // Only the asset's name is passed on; the dresser finds the record by it. No model gives "",
    // which takes the set off.
    character->SetSkin(model ? model.asset->Name() : std::string());
    gameObject().SetActive(true);
    character->gameObject().SetActive(true);
    StartRotator();
}

void SkinRenderer::PlayAnimation(const std::string& name) {
    SkinController* character = skin.Get();
    eng::Animator* animator =
        character != nullptr ? character->GetComponentInChildren<eng::Animator>(true) : nullptr;
    if (animator == nullptr) {
        eng::Debug::Log("SkinRenderer '" + gameObject().Name() + "': no animator to play " + name);
        return;
    }
    animator->Play(name);
}

}  // namespace brawl
