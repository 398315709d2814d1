#pragma once
// Lines up the active child rectangles of a node from left to right: padding, spacing, where the row and
// each child sit when there is room to spare, and whether the group sets the children's widths (equal
// shares of the room) and heights (the room's height). Inactive children and children without a
// UIRect are skipped. The canvas applies it in its layout pass, before the
// children are placed; Apply() does it at once for code that reads child rectangles right away.

#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/base/EnumNames.h"
#include "platform/scene/Component.h"

namespace eng {

template <class Owner>
class Fields;

// A horizontal row layout of a node's children.
class HorizontalLayoutGroup final : public Component {
public:
    BRAWL_NESTED_ENUM(Alignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                      LowerLeft, LowerCenter, LowerRight);

    float Spacing() const { return spacing; }
    void SetSpacing(float s) { spacing = s; }
    // Left, right, top, bottom.
    glm::vec4 Padding() const { return padding; }
    void SetPadding(glm::vec4 p) { padding = p; }

    // Places the children inside the given rectangle of this node's frame (x0, y0, x1, y1).
    void ApplyIn(glm::vec4 rect) const;
    // Places the children inside this node's current rectangle.
    void Apply() const;
    // Width the children and the padding take up.
    float ContentWidth() const;

    static void DeclareFields(Fields<HorizontalLayoutGroup>& f);

    glm::vec4 padding{0.0f};                          // canvas units: left, right, top, bottom, default 0
    float spacing = 0.0f;                             // canvas units between children, default 0
    Alignment childAlignment = Alignment::UpperLeft;  // where the row and the children sit, default UpperLeft
    bool childControlWidth = false;   // give every child an equal share of the width, default false
    bool childControlHeight = false;  // give every child the full height, default false
};

}  // namespace eng
