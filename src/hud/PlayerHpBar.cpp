#include "hud/PlayerHpBar.h"
#include "hud/PlayerHpBarSettings.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UITweens.h"

namespace brawl {
namespace {

constexpr float kFlyDrop = 500.0f;  // canvas units a lost heart falls while it shrinks

}  // namespace

const PlayerHpBarSettings& PlayerHpBar::settings() {
    return PlayerHpBarSettings::Get();
}

void PlayerHpBar::Set(int maxHealth) {
    for (const eng::Ref<eng::UIRect>& element : elements) {
        if (eng::UIRect* live = element.Get()) eng::Destroy(&live->gameObject());
    }
    elements.clear();
    if (!Template) {
        eng::Debug::LogError("PlayerHpBar '" + gameObject().Name() +
                             "': Template is not set; no hit points shown");
        currentHealth = std::max(0, maxHealth);
        return;
    }
    pool = std::make_unique<ObjectPool<eng::UIRect>>(Template, 0, &transform());
    for (int i = 0; i < maxHealth; ++i) {
        eng::UIRect* element = pool->Pop(true);
        if (element == nullptr) break;  // the template cannot be built: logged by the pool
        elements.emplace_back(element);
    }
    currentHealth = std::max(0, maxHealth);
}

void PlayerHpBar::UpdateBar(int health) {
    // The hero never shows fewer than no hearts.
    health = std::max(0, health);
    for (int i = std::min(currentHealth, static_cast<int>(elements.size())) - 1; i >= health; --i) {
        eng::UIRect* element = elements[static_cast<std::size_t>(i)].Get();
        if (element == nullptr || !element->gameObject().ActiveSelf()) continue;
        FlyOff(*element);
        element->gameObject().SetActive(false);
    }
    currentHealth = health;
}

void PlayerHpBar::FlyOff(eng::UIRect& element) {
    const auto& children = element.transform().Children();
    if (children.empty()) return;
    eng::Transform* heart = children.front();
    auto* rect = heart->gameObject().GetComponent<eng::UIRect>();
    eng::Transform* stage = transform().Parent();
    if (rect == nullptr || stage == nullptr) return;
    // Out of the row so it can fall freely and be drawn over the other hearts.
    const glm::vec2 at = rect->CanvasPosition();
    const glm::vec2 size = rect->Size();
    heart->SetParent(stage, true);
    rect->SetSize(size);
    rect->SetCanvasPosition(at);
    heart->SetAsLastSibling();
    const float time = settings().Time;
    eng::Tweens::AnchorPos(*rect, rect->AnchoredPosition() - glm::vec2(0.0f, kFlyDrop), time);
    // Once it has shrunk to nothing the piece has no more use: it would pile up with every hit.
    eng::Ref<eng::GameObject> piece(&heart->gameObject());
    eng::Tweens::Scale(*heart, 0.0f, time).OnComplete([piece] {
        if (eng::GameObject* p = piece.Get()) eng::Destroy(p);
    });
}

}  // namespace brawl
