/*
 * Combines a graphic's colour with its frame context and turns frame-space corners into screen
 * quads.
 */
#include "platform/ui/UIGraphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"

namespace eng {

glm::vec4 UIGraphic::DrawColor(const DrawContext& ctx) const {
    glm::vec4 c = color * tint_;
    // Alpha 0.8 with tint alpha 0.5 and group alpha 0.5 gives 0.2.
    c.w *= ctx.alpha;
    return c;
}

UIRect* UIGraphic::Rect() const {
    return GetComponent<UIRect>();
}

UIDrawList::Quad& UIGraphic::Emit(UIDrawList& out, const DrawContext& ctx, const glm::vec2 (&corners)[4],
                                  const glm::vec2 (&uvs)[4], glm::vec4 drawColor) const {
    // The returned reference lasts only until the next Add, which may move the quads.
    UIDrawList::Quad& q = out.Add();
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = ctx.toScreen.Apply(corners[i]);
        q.uv[i] = uvs[i];
    }
    q.color = drawColor;
    q.clip = ctx.clip;
    q.hasClip = ctx.hasClip;
    q.owner = Id();
    return q;
}

}  // namespace eng
