/*
 * Animates the loading rectangle by tweening its size between scaled versions of one remembered
 * default size. Show and Hide both activate the object, jump to a starting size and hand the rest
 * to SizeTween. The completion callback then sets IsFull or deactivates the object. Without a
 * running tween both jump straight to the end state.
 */
#include "persistence/SceneLoading.h"
#include "persistence/SceneLoadingSettings.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIRect.h"

namespace brawl {

const SceneLoadingSettings& SceneLoading::settings() const {
    return SceneLoadingSettings::Get();
}

void SceneLoading::Awake() {
    ComponentSingleton<SceneLoading>::Awake();
    groupAlpha_ = 1.0f;
    if (auto* group = GetComponent<eng::CanvasGroup>()) group->SetAlpha(1.0f);
    // The object waits inactive after creation; Show and Hide each activate it before touching the
    // size.
    gameObject().SetActive(false);
}

glm::vec2 SceneLoading::RectSize() const {
    if (const auto* rect = GetComponent<eng::UIRect>()) return rect->Size();
    return rectSize_;
}

void SceneLoading::SetRectSize(glm::vec2 size) {
    if (auto* rect = GetComponent<eng::UIRect>()) {
        rect->SetSize(size);
    } else {
        rectSize_ = size;
    }
}

float SceneLoading::CoverScale() const {
    const auto* rect = GetComponent<eng::UIRect>();
    const eng::Canvas* canvas = rect != nullptr ? rect->RootCanvas() : nullptr;
    if (canvas == nullptr) return 1.0f;
    const float reference = glm::length(canvas->referenceResolution);
    // Example: a 1080 x 1920 reference has a diagonal of about 2203, so a 3413 x 1920 canvas
    // (about 3916) gives 1.78. A zero reference gives 1 instead of a division by zero.
    return reference > 0.0f ? std::max(1.0f, glm::length(canvas->Size()) / reference) : 1.0f;
}

float SceneLoading::GroupAlpha() const {
    if (const auto* group = GetComponent<eng::CanvasGroup>()) return group->Alpha();
    return groupAlpha_;
}

eng::Tween SceneLoading::SizeTween(glm::vec2 target, float duration) {
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    if (tweens == nullptr) return eng::Tween{};
    // The tween's callbacks hold a Ref and test it, so a step that runs after the component is
    // gone does nothing.
    eng::Ref<SceneLoading> self(this);
    return tweens
        ->To<glm::vec2>(
            gameObject().Id(), [self] { return self ? self->RectSize() : glm::vec2(0.0f); },
            [self](const glm::vec2& v) {
                if (self) self->SetRectSize(v);
            },
            target, duration)
        .SetTarget(transform().Id());
}

void SceneLoading::Show() {
    IsFull = false;
    gameObject().SetActive(true);
    // Taken once, before the scaling below. Taken after it, a StartScale of 0 would make every
    // later target zero.
    if (!defaultSize) defaultSize = RectSize();
    SetRectSize(RectSize() * settings().StartScale);
    eng::Ref<SceneLoading> self(this);
    const glm::vec2 full = *defaultSize * settings().TargetScale * CoverScale();
    eng::Tween t = SizeTween(full, settings().Time);
    if (!t.IsActive()) {
        // No tween system: the screen is as full as it will get.
        SetRectSize(full);
        IsFull = true;
        return;
    }
    t.OnComplete([self] {
        if (self) self->IsFull = true;
    });
}

void SceneLoading::Hide() {
    gameObject().SetActive(true);
    if (!defaultSize) defaultSize = RectSize();
    SetRectSize(RectSize() * settings().TargetScale);
    eng::Ref<SceneLoading> self(this);
    const glm::vec2 gone = *defaultSize * settings().StartScale * CoverScale();
    eng::Tween t = SizeTween(gone, settings().Time);
    if (!t.IsActive()) {
        SetRectSize(gone);
        gameObject().SetActive(false);
        return;
    }
    t.SetEase(eng::Tween::Ease::Linear).OnComplete([self] {
        if (self) self->gameObject().SetActive(false);
    });
}

}  // namespace brawl
