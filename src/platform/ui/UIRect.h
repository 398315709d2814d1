#pragma once
// Placement of a UI node inside its parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of its own rectangle), the anchored position of the pivot and the size delta. The node's
// Transform adds its local scale (x, y) and its rotation about z around the pivot; the Transform's local
// position is not used by the UI.
//
// Canvas units: origin at the canvas's bottom-left, y up (anchors (0, 0) are the parent's bottom-left
// corner). Screen units: origin top-left, y down, as pointer events arrive.

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UIAffine.h"

namespace eng {

class Canvas;
template <class Owner>
class Fields;

// Layout rectangle of a UI node (the UI's counterpart of a scene node's position and size).
class UIRect final : public Component {
public:
    glm::vec2 AnchorMin() const { return anchorMin; }
    glm::vec2 AnchorMax() const { return anchorMax; }
    glm::vec2 Pivot() const { return pivot; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    glm::vec2 SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(glm::vec2 v) { anchorMin = v; }
    void SetAnchorMax(glm::vec2 v) { anchorMax = v; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void SetPivot(glm::vec2 v) { pivot = v; }
    void SetAnchoredPosition(glm::vec2 v) { anchoredPosition = v; }
    void SetSizeDelta(glm::vec2 v) { sizeDelta = v; }
    // Stretches all four edges with the parent: anchors (0, 0)-(1, 1), no size delta, centred.
    void StretchToParent();

    // Size of the rectangle in canvas units (before the node's own scale).
    glm::vec2 Size() const;
    // Size inside a parent of the given size.
    glm::vec2 SizeIn(glm::vec2 parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }
    // Sets the size delta so that the rectangle gets this size with its current anchors.
    void SetSize(glm::vec2 size);
    void SetWidth(float width) { SetSize({width, Size().y}); }
    void SetHeight(float height) { SetSize({Size().x, height}); }

    // The rectangle in the node's own frame: min and max corners relative to the pivot (x0, y0, x1, y1).
    glm::vec4 LocalRect() const;
    // The map from the node's frame to canvas units and to screen units (parents, scales and rotations).
    UIAffine LocalToCanvas() const;
    UIAffine LocalToScreen() const;
    // Axis-aligned bounds of the rectangle in canvas units / screen units (x0, y0, x1, y1).
    glm::vec4 CanvasRect() const;
    glm::vec4 ScreenRect() const;
    // Corners in screen units: top-left, top-right, bottom-right, bottom-left.
    std::array<glm::vec2, 4> ScreenCorners() const;
    // Pivot in canvas units; the setter moves the node (through its anchored position) so the pivot
    // lands there, which is how labels fly to another widget.
    glm::vec2 CanvasPosition() const;
    void SetCanvasPosition(glm::vec2 canvasPoint);

    // Whether a screen point lies inside the rectangle (rotation and scale included).
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // The canvas at the root of this node's UI tree, or null outside any canvas.
    Canvas* RootCanvas() const;
    UIRect* ParentRect() const;

    // Placement inside a parent rectangle (parent frame coordinates x0, y0, x1, y1): the map from this
    // node's frame to the parent's frame (pivot, scale, rotation), and this node's size.
    UIAffine PlaceIn(glm::vec4 parentRect, glm::vec2& size) const;
    // The same for the root of a canvas: the canvas's full size, origin at its bottom-left.
    UIAffine PlaceAsRoot(glm::vec2 canvasSize) const;
    // Where this node's frame starts: its parent's frame in canvas units and the parent's rectangle.
    void ParentFrame(UIAffine& toCanvas, glm::vec4& rect) const;

    static void DeclareFields(Fields<UIRect>& f);

    glm::vec2 anchorMin{0.5f};            // fraction of the parent, default (0.5, 0.5)
    glm::vec2 anchorMax{0.5f};            // fraction of the parent, default (0.5, 0.5)
    glm::vec2 pivot{0.5f};                // fraction of its own size, default (0.5, 0.5)
    glm::vec2 anchoredPosition{0.0f};     // canvas units from the anchors' reference point, default 0
    glm::vec2 sizeDelta{100.0f, 100.0f};  // canvas units added to the anchors' span, default (100, 100)
};

}  // namespace eng
