#pragma once
// Keeps a UI element over a point of the 3D world (hit-point bars, aim markers, the tutorial pointer,
// hit announcements): after all frame updates it converts the followed point through the drawing camera
// into a position on its canvas.

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace brawl {

// Screen anchoring of one UI rectangle (see the top of this file).
class TransformUI : public eng::Component {
public:
    // Where an element goes while its followed object is inactive: far off every screen.
    static constexpr glm::vec2 OffScreen{99999.0f, 99999.0f};

    eng::Ref<eng::Transform> _attachedTransform;  // the world node followed; default none
    glm::vec3 _attachedPosition{0.0f};            // the world point followed without a node, default 0
    glm::vec3 Offset{0.0f};                       // added to the followed point, world units, default 0
    bool _useScreenBoard = false;                 // keep the element inside the screen, default false
    // Found at start: the root rectangle of its canvas and its own rectangle.
    eng::Ref<eng::UIRect> _canvasRect;
    eng::Ref<eng::UIRect> _rectTransform;

    eng::Transform* AttachedTransform() const { return _attachedTransform.Get(); }
    void SetAttachedTransform(eng::Transform* node) { _attachedTransform = node; }
    // The followed node's world position while it is set and alive, otherwise the stored point.
    glm::vec3 AttachedPosition() const;
    // Stores the point and stops following a node.
    void SetAttachedPosition(glm::vec3 position);

    // Finds the rectangles when not yet found, then places the element now.
    void ForceUpdate();

    // A world point as an anchored position on the canvas (relative to its centre), through the camera
    // that draws; with useScreenBoard a point beyond a screen edge pins the element fully inside that edge.
    static glm::vec2 GetAnchoredPosition(glm::vec3 position, const eng::UIRect& rectTransform,
                                         const eng::UIRect& canvasRect, bool useScreenBoard = false);
    static glm::vec2 GetAnchoredPosition(glm::vec3 position, const eng::UIRect& canvasRect);
    // The maths of the two above on sizes (canvas units), for canvases without a root rectangle.
    static glm::vec2 GetAnchoredPosition(glm::vec3 position, glm::vec2 elementSize, glm::vec2 canvasSize,
                                         bool useScreenBoard);
    // Viewport point (0..1 across the screen, y up) to anchored position, with the optional edge clamp.
    static glm::vec2 ViewportToAnchored(glm::vec2 viewport, glm::vec2 elementSize, glm::vec2 canvasSize,
                                        bool useScreenBoard);

    void Start() override;
    void LateUpdate() override;

    static void DeclareFields(eng::Fields<TransformUI>& f);

private:
    bool FindRects();
    void Place();
    glm::vec2 CanvasSize() const;

    eng::Ref<eng::Canvas> canvas_;  // the canvas when its root node has no rectangle of its own
};

}  // namespace brawl
