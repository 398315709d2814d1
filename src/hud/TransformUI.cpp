/*
 * Projects a followed world point through the main camera and moves a UI rectangle to the matching
 * place on its canvas. Start looks up the rectangle and canvas, and LateUpdate then runs Place,
 * which adds Offset to the point and passes the sizes to the static GetAnchoredPosition. That goes
 * through viewport coordinates to canvas units around the centre. An inactive followed node or a
 * missing camera sends the element to OffScreen instead.
 */
#include "hud/TransformUI.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/scene/GameObject.h"

namespace brawl {

void TransformUI::DeclareFields(eng::Fields<TransformUI>& f) {
    f.Add("_attachedTransform", &TransformUI::_attachedTransform)
        .Add("_attachedPosition", &TransformUI::_attachedPosition)
        .Add("Offset", &TransformUI::Offset)
        .Add("_useScreenBoard", &TransformUI::_useScreenBoard);
}

glm::vec3 TransformUI::AttachedPosition() const {
    if (eng::Transform* node = _attachedTransform.Get()) return node->Position();
    return _attachedPosition;
}

void TransformUI::SetAttachedPosition(glm::vec3 position) {
    _attachedPosition = position;
    // Without this reset a live node would still win in AttachedPosition and the new point would
    // have no effect.
    _attachedTransform.Reset();
}

void TransformUI::Start() {
    FindRects();
}

void TransformUI::LateUpdate() {
    Place();
}

void TransformUI::ForceUpdate() {
    // Either canvas reference is enough to place the element, so the search is repeated only while
    // both, or the element's own rectangle, are missing.
    if (!_rectTransform || (!_canvasRect && !canvas_)) FindRects();
    Place();
}

bool TransformUI::FindRects() {
    _rectTransform = GetComponent<eng::UIRect>();
    if (!_rectTransform) {
        eng::Debug::LogError("TransformUI on '" + gameObject().Name() + "' has no UIRect to place");
        return false;
    }
    eng::Canvas* canvas = _rectTransform->RootCanvas();
    if (canvas == nullptr) {
        eng::Debug::LogError("TransformUI on '" + gameObject().Name() + "' is not inside a canvas");
        return false;
    }
    canvas_ = canvas;
    _canvasRect = canvas->GetComponent<eng::UIRect>();
    return true;
}

glm::vec2 TransformUI::CanvasSize() const {
    if (_canvasRect) return _canvasRect->Size();
    if (canvas_) return canvas_->Size();
    return glm::vec2(0.0f);
}

void TransformUI::Place() {
    eng::UIRect* rect = _rectTransform.Get();
    if (rect == nullptr || (!_canvasRect && !canvas_)) return;
    eng::Transform* node = _attachedTransform.Get();
    // A node that is gone reads as null and skips this branch, so the element moves to the stored
    // point; only a live but inactive node hides it.
    if (node != nullptr && !node->gameObject().ActiveInHierarchy()) {
        rect->SetAnchoredPosition(OffScreen);
        return;
    }
    rect->SetAnchoredPosition(
        GetAnchoredPosition(AttachedPosition() + Offset, rect->Size(), CanvasSize(), _useScreenBoard));
}

glm::vec2 TransformUI::ViewportToAnchored(glm::vec2 viewport, glm::vec2 elementSize, glm::vec2 canvasSize,
                                          bool useScreenBoard) {
    // Viewport 0.5 maps to the centre: on a 1920 by 1080 canvas, (0.75, 0.5) gives (1440, 540)
    // minus (960, 540), which is (480, 0).
    glm::vec2 p = viewport * canvasSize - canvasSize * 0.5f;
    if (useScreenBoard) {
        for (int axis = 0; axis < 2; ++axis) {
            const float half = canvasSize[axis] * 0.5f;
            if (std::abs(p[axis]) > half) {
                // copysign keeps the side on which the point left the screen: with half = 960 and
                // an element 100 wide, x = -1200 becomes -(960 - 50) = -910.
                p[axis] = std::copysign(half - elementSize[axis] * 0.5f, p[axis]);
            }
        }
    }
    return p;
}

glm::vec2 TransformUI::GetAnchoredPosition(glm::vec3 position, glm::vec2 elementSize, glm::vec2 canvasSize,
                                           bool useScreenBoard) {
    // Our cameras have no clear modes (each one draws the sky behind its view), so the camera whose view
    // is on screen is the one that draws.
    const eng::Camera* camera = eng::Camera::Main();
    if (camera == nullptr) {
        // Shared by all elements, so a missing camera logs one error rather than one per
        // placement.
        static bool logged = false;
        if (!logged) {
            logged = true;
            eng::Debug::LogError("TransformUI: no camera draws; screen markers are kept off-screen");
        }
        return OffScreen;
    }
    const glm::vec2 screen = eng::Canvas::ScreenSize();
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    const glm::vec3 v = eng::CameraMath::WorldToViewport(camera->GetPose(), camera->Lens(), aspect, position);
    return ViewportToAnchored(glm::vec2(v), elementSize, canvasSize, useScreenBoard);
}

glm::vec2 TransformUI::GetAnchoredPosition(glm::vec3 position, const eng::UIRect& rectTransform,
                                           const eng::UIRect& canvasRect, bool useScreenBoard) {
    return GetAnchoredPosition(position, rectTransform.Size(), canvasRect.Size(), useScreenBoard);
}

glm::vec2 TransformUI::GetAnchoredPosition(glm::vec3 position, const eng::UIRect& canvasRect) {
    // Without the edge clamp the element size is not used, so zero will do.
    return GetAnchoredPosition(position, glm::vec2(0.0f), canvasRect.Size(), false);
}

}  // namespace brawl
