/*
 * Works out which UI roles a component plays by testing its dynamic type once, then answers later
 * queries for that type from a list.
 */
#include "platform/ui/UIComponentKind.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIPointerHandler.h"
#include "platform/ui/UIRect.h"

namespace eng {

std::uint8_t UIComponentKind::Of(const Component& component) {
    // A handful of component types exist; a flat list of type identities beats hashing their names.
    static std::vector<std::pair<const std::type_info*, std::uint8_t>> cache;
    const std::type_info* type = &typeid(component);
    for (const auto& [t, bits] : cache) {
        if (t == type) return bits;
    }
    // The tests are independent, not exclusive: a type that is both a UIGraphic and a
    // UIPointerHandler gets 16 | 32 = 48. Since dynamic_cast accepts derived classes, subclasses
    // carry the bits of their bases.
    std::uint8_t bits = None;
    if (dynamic_cast<const UIRect*>(&component) != nullptr) bits |= Rect;
    if (dynamic_cast<const CanvasGroup*>(&component) != nullptr) bits |= Group;
    if (dynamic_cast<const HorizontalLayoutGroup*>(&component) != nullptr) bits |= Layout;
    if (dynamic_cast<const SnapPager*>(&component) != nullptr) bits |= Pager;
    if (dynamic_cast<const UIGraphic*>(&component) != nullptr) bits |= Graphic;
    if (dynamic_cast<const UIPointerHandler*>(&component) != nullptr) bits |= Handler;
    if (dynamic_cast<const Canvas*>(&component) != nullptr) bits |= CanvasRoot;
    if (dynamic_cast<const RectMask*>(&component) != nullptr) bits |= Mask;
    // Types that match nothing are stored too, with None, so they also skip the casts next time.
    cache.emplace_back(type, bits);
    return bits;
}

}  // namespace eng
