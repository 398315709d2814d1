/*
 * Lays out the row in two passes, because the total width must be known before the first child can
 * be placed. ApplyIn first settles the size of each child, then walks from left to right and
 * writes anchors, size and position. It reckons y downwards from the top edge and turns it into
 * upward coordinates only at the end. ContentWidth changes nothing and adds up the sizes the
 * children have now.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIComponentKind.h"
#include "platform/ui/UIRect.h"

namespace eng {

namespace {

std::vector<UIRect*> LaidOutChildren(const Transform& t) {
    std::vector<UIRect*> out;
    for (Transform* child : t.Children()) {
        // Only the child's own flag counts, so a row below an inactive parent can still be laid
        // out.
        if (!child->gameObject().ActiveSelf()) continue;
        if (auto* r = UIComponentKind::Find<UIRect>(child->gameObject(), UIComponentKind::Rect))
            out.push_back(r);
    }
    return out;
}

}  // namespace

void HorizontalLayoutGroup::ApplyIn(glm::vec4 rect) const {
    const std::vector<UIRect*> children = LaidOutChildren(transform());
    if (children.empty()) return;
    const float left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
    const float roomW = (rect.z - rect.x) - left - right;
    const float roomH = (rect.w - rect.y) - top - bottom;
    const auto n = static_cast<float>(children.size());
    // With 320 units of room, a spacing of 10 and three children, each share is (320 - 20) / 3 =
    // 100.
    const float share = (roomW - spacing * (n - 1.0f)) / n;

    std::vector<glm::vec2> sizes;
    sizes.reserve(children.size());
    float total = 0.0f;
    const glm::vec2 parentSize(rect.z - rect.x, rect.w - rect.y);
    for (UIRect* c : children) {
        glm::vec2 size = c->SizeIn(parentSize);
        if (childControlWidth) size.x = share;
        if (childControlHeight) size.y = roomH;
        sizes.push_back(size);
        total += size.x;
    }
    total += spacing * (n - 1.0f);

    // This relies on Alignment listing its values row by row in threes: MiddleRight is 5, which
    // gives column 2 and row 1. Reordering the enum would break it.
    const int column = static_cast<int>(childAlignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(childAlignment) / 3;     // 0 upper, 1 middle, 2 lower
    // The spare room is shifted by none, half or all of it. When the children are too wide the
    // spare is negative, and a centred or right-aligned row sticks out on the left.
    float x = left + (roomW - total) * 0.5f * static_cast<float>(column);
    for (std::size_t i = 0; i < children.size(); ++i) {
        UIRect* c = children[i];
        const glm::vec2 size = sizes[i];
        const float y = top + (roomH - size.y) * 0.5f * static_cast<float>(row);  // down from the top edge
        // Anchored at the parent's top-left so the numbers read like the row: x right, y down.
        c->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
        c->SetSizeDelta(size);
        const glm::vec2 pivot = c->Pivot();
        // The position is that of the pivot, not of the corner: a 100 by 40 child with a centred
        // pivot at x 10, y 5 gets (60, -25).
        c->SetAnchoredPosition({x + pivot.x * size.x, -y - (1.0f - pivot.y) * size.y});
        x += size.x + spacing;
    }
}

void HorizontalLayoutGroup::Apply() const {
    if (auto* r = GetComponent<UIRect>()) ApplyIn(r->LocalRect());
}

float HorizontalLayoutGroup::ContentWidth() const {
    const std::vector<UIRect*> children = LaidOutChildren(transform());
    float total = padding.x + padding.y;
    for (UIRect* c : children) total += c->Size().x;
    // The size is unsigned, so subtracting 1 from an empty list would wrap round; the test
    // prevents that.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    return total;
}

void HorizontalLayoutGroup::DeclareFields(Fields<HorizontalLayoutGroup>& f) {
    f.Add("padding", &HorizontalLayoutGroup::padding)
        .Add("spacing", &HorizontalLayoutGroup::spacing)
        .Add("childAlignment", &HorizontalLayoutGroup::childAlignment)
        .Add("childControlWidth", &HorizontalLayoutGroup::childControlWidth)
        .Add("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
}

}  // namespace eng
