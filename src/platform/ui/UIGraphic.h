#pragma once
// Base of the widgets that put quads on the screen (Image, Label): colour, a tint that selectables drive
// (kept apart from the colour so colour tweens and the pressed/disabled tint do not fight), and whether
// the widget catches pointer raycasts.

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UIAffine.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIMember.h"

namespace eng {

template <class Owner>
class Fields;
class UIRect;

// Something the canvas draws and hit-tests on a UI node.
class UIGraphic : public Component {
public:
    // Where and how a graphic is drawn this frame.
    struct DrawContext {
        UIAffine toScreen;     // node frame (canvas units, y up, origin at the pivot) to screen units
        glm::vec4 rect{0.0f};  // the node's rectangle in its frame (x0, y0, x1, y1)
        float alpha = 1.0f;    // groups' alpha product
        glm::vec4 clip{0.0f};
        bool hasClip = false;
    };

    glm::vec4 Color() const { return color; }
    void SetColor(glm::vec4 c) { color = c; }
    float Alpha() const { return color.w; }
    void SetAlpha(float a) { color.w = a; }
    glm::vec4 Tint() const { return tint_; }
    void SetTint(glm::vec4 t) { tint_ = t; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }

    // The final colour of this graphic's quads (colour x tint, alpha x groups).
    glm::vec4 DrawColor(const DrawContext& ctx) const;
    UIRect* Rect() const;

    virtual void Populate(UIDrawList& out, const DrawContext& ctx) = 0;

    template <class T>
    static void DeclareGraphicFields(Fields<T>& f);

    glm::vec4 color{1.0f};      // straight RGBA 0..1, default opaque white
    bool raycastTarget = true;  // catches pointers (and blocks those beneath), default true

protected:
    // Appends one quad from four frame-space corners (top-left, top-right, bottom-right, bottom-left).
    UIDrawList::Quad& Emit(UIDrawList& out, const DrawContext& ctx, const glm::vec2 (&corners)[4],
                           const glm::vec2 (&uvs)[4], glm::vec4 drawColor) const;

private:
    glm::vec4 tint_{1.0f};
};

template <class T>
void UIGraphic::DeclareGraphicFields(Fields<T>& f) {
    f.Add("color", Derived<T>(&T::color)).Add("raycastTarget", Derived<T>(&T::raycastTarget));
}

}  // namespace eng
