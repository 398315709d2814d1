#pragma once
// The hero's hit-point bar: one element per hit point in a row over the hero. A lost point's heart flies
// off the bar and shrinks away; the bar is rebuilt from scratch for every new life.

#include <memory>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

namespace brawl {

struct PlayerHpBarSettings;

// The bar component on a HUD rectangle (GameRoot.PlayerHpBar).
class PlayerHpBar : public eng::Component {
public:
    // One hit-point element; its first child is the part that is seen (and flies off). Default none.
    eng::TemplateRef<eng::UIRect> Template;

    // Throws the old elements away and shows `maxHealth` new ones, all alive.
    void Set(int maxHealth);
    // Lets the elements from `health` up fly off; a higher value than shown changes nothing.
    void UpdateBar(int health);

    int CurrentHealth() const { return currentHealth; }
    // The elements in use, index 0 first (inactive once lost).
    const std::vector<eng::Ref<eng::UIRect>>& Elements() const { return elements; }

    static const PlayerHpBarSettings& settings();
    static void DeclareFields(eng::Fields<PlayerHpBar>& f) { f.Add("Template", &PlayerHpBar::Template); }

private:
    void FlyOff(eng::UIRect& element);

    std::unique_ptr<ObjectPool<eng::UIRect>> pool;
    std::vector<eng::Ref<eng::UIRect>> elements;
    int currentHealth = 0;
};

}  // namespace brawl
