/*
 * Switches a shop tab's background between its selected look and its own.
 */
#include "shop/SkinTab.h"

namespace brawl {

void SkinTab::SetSelected(bool selected) {
    selected_ = selected;
    eng::Image* image = background.Get();
    if (image == nullptr) return;
    // Captured once, before the first tint; taking it later would store the selected look as the
    // default.
    if (!defaultsTaken_) {
        defaultsTaken_ = true;
        defaultColor = image->Color();
        defaultSprite = image->sprite;
    }
    image->SetColor(selected ? selectedColor : defaultColor);
    const std::string& sprite = selected && !selectedSprite.empty() ? selectedSprite : defaultSprite;
    // With no sprite name at all, id 0 clears the picture.
    if (sprite.empty())
        image->SetSprite(eng::UISpriteId{0});
    else
        image->SetSprite(sprite);
}

}  // namespace brawl
