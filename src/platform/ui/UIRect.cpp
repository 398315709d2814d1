/*
 * Turns anchors, pivot, anchored position and size delta into a size and affine maps, from which
 * rectangles, corners and hit tests follow. A node's map to the canvas is built recursively: each
 * ancestor with a UIRect supplies its frame and rectangle, and PlaceIn positions the child inside
 * it. The recursion ends at a node without a parent rectangle, which takes its size from a Canvas
 * on the same object if there is one. Results are recomputed on every call, so field changes show
 * at once but deep trees cost more.
 */
#include "platform/ui/UIRect.h"

#include <cmath>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace eng {

namespace {

// The node's own scale (x, y) and its rotation about z, as a linear map.
UIAffine ScaleRotation(const Transform& t) {
    const glm::vec3 s = t.LocalScale();
    const glm::quat q = t.LocalRotation();
    UIAffine m;
    if (q.w != 1.0f) {
        // Only the turn about the screen's normal matters for flat widgets.
        const glm::vec3 axis = q * glm::vec3(1.0f, 0.0f, 0.0f);
        // Dropping z shortens the axis when the node is tilted, so it is normalised to keep tilt
        // from shrinking the widget; an axis pointing straight along z falls back to no turn.
        glm::vec2 dir(axis.x, axis.y);
        const float len = glm::length(dir);
        dir = len > 1e-6f ? dir / len : glm::vec2(1.0f, 0.0f);
        m.x = dir;
        m.y = glm::vec2(-dir.y, dir.x);
    }
    // Scaling the already turned axes stretches the node along its own sides, not the parent's.
    m.x *= s.x;
    m.y *= s.y;
    return m;
}

// Size (100, 40) with pivot (0.5, 0) gives (-50, 0, 50, 40).
glm::vec4 RectOf(glm::vec2 size, glm::vec2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, (1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y};
}

}  // namespace

void UIRect::DeclareFields(Fields<UIRect>& f) {
    f.Add("anchorMin", &UIRect::anchorMin)
        .Add("anchorMax", &UIRect::anchorMax)
        .Add("pivot", &UIRect::pivot)
        .Add("anchoredPosition", &UIRect::anchoredPosition)
        .Add("sizeDelta", &UIRect::sizeDelta);
}

void UIRect::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
}

// Ancestors without a UIRect are skipped, so their scale and rotation never reach the node.
UIRect* UIRect::ParentRect() const {
    for (Transform* t = transform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* r = t->gameObject().GetComponent<UIRect>()) return r;
    }
    return nullptr;
}

// Keeps climbing after a match, so with nested canvases the outermost one wins.
Canvas* UIRect::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t != nullptr; t = t->Parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

UIAffine UIRect::PlaceIn(glm::vec4 parentRect, glm::vec2& size) const {
    const glm::vec2 pmin(parentRect.x, parentRect.y);
    const glm::vec2 psize(parentRect.z - parentRect.x, parentRect.w - parentRect.y);
    const glm::vec2 amin = pmin + anchorMin * psize;
    const glm::vec2 amax = pmin + anchorMax * psize;
    size = (amax - amin) + sizeDelta;
    UIAffine m = ScaleRotation(transform());
    // The pivot also picks the reference point between the anchors: a parent spanning x -100 to
    // 100, anchors 0 to 1 and pivot 0.25 give x = -50 before the offset.
    m.t = amin + (amax - amin) * pivot + anchoredPosition;
    return m;
}

// The root's own anchors, offset, scale and rotation are ignored here.
UIAffine UIRect::PlaceAsRoot(glm::vec2 canvasSize) const {
    UIAffine m;
    m.t = canvasSize * pivot;
    return m;
}

void UIRect::ParentFrame(UIAffine& toCanvas, glm::vec4& rect) const {
    if (UIRect* parent = ParentRect()) {
        toCanvas = parent->LocalToCanvas();
        rect = parent->LocalRect();
        return;
    }
    toCanvas = UIAffine{};
    rect = glm::vec4(0.0f);
}

glm::vec2 UIRect::Size() const {
    // The parent is checked first, so a nested canvas is sized by its anchors.
    if (UIRect* parent = ParentRect()) {
        const glm::vec2 psize = glm::vec2(parent->Size());
        return (anchorMax - anchorMin) * psize + sizeDelta;
    }
    if (auto* canvas = GetComponent<Canvas>()) return canvas->Size();
    return sizeDelta;
}

void UIRect::SetSize(glm::vec2 size) {
    const glm::vec2 psize = ParentRect() != nullptr ? ParentRect()->Size() : glm::vec2(0.0f);
    // With anchors 0 to 1 in a parent 200 wide, asking for 150 stores -50.
    sizeDelta = size - (anchorMax - anchorMin) * psize;
}

glm::vec4 UIRect::LocalRect() const {
    return RectOf(Size(), pivot);
}

UIAffine UIRect::LocalToCanvas() const {
    if (ParentRect() == nullptr) {
        if (auto* canvas = GetComponent<Canvas>()) return PlaceAsRoot(canvas->Size());
    }
    UIAffine parentToCanvas;
    glm::vec4 parentRect;
    ParentFrame(parentToCanvas, parentRect);
    glm::vec2 size;
    return parentToCanvas * PlaceIn(parentRect, size);
}

UIAffine UIRect::LocalToScreen() const {
    Canvas* canvas = RootCanvas();
    const UIAffine toScreen = canvas != nullptr ? canvas->CanvasToScreen() : UIAffine{};
    return toScreen * LocalToCanvas();
}

glm::vec4 UIRect::CanvasRect() const {
    return LocalToCanvas().Bounds(LocalRect());
}

glm::vec4 UIRect::ScreenRect() const {
    return LocalToScreen().Bounds(LocalRect());
}

std::array<glm::vec2, 4> UIRect::ScreenCorners() const {
    const UIAffine m = LocalToScreen();
    const glm::vec4 r = LocalRect();
    // The frame is y up: its top edge is r.w.
    return {m.Apply({r.x, r.w}), m.Apply({r.z, r.w}), m.Apply({r.z, r.y}), m.Apply({r.x, r.y})};
}

glm::vec2 UIRect::CanvasPosition() const {
    return LocalToCanvas().t;
}

void UIRect::SetCanvasPosition(glm::vec2 canvasPoint) {
    UIAffine parentToCanvas;
    glm::vec4 parentRect;
    ParentFrame(parentToCanvas, parentRect);
    if (ParentRect() == nullptr) return;  // a canvas root stays where its canvas puts it
    // The offset is stored in the parent's frame, so the target is converted there before the
    // difference is added.
    const glm::vec2 inParent = parentToCanvas.Inverse().Apply(canvasPoint);
    glm::vec2 size;
    const glm::vec2 current = PlaceIn(parentRect, size).t;
    anchoredPosition += inParent - current;
}

bool UIRect::ContainsScreenPoint(glm::vec2 screenPoint) const {
    // Undoing the node's rotation and scale reduces the test to plain ranges, edges included.
    const glm::vec2 p = LocalToScreen().Inverse().Apply(screenPoint);
    const glm::vec4 r = LocalRect();
    return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
}

}  // namespace eng
