/*
 * Answers small queries on stored draw data: a quad's extent and a material's named float.
 */
#include "platform/ui/UIDrawList.h"

#include <algorithm>

#include <glm/common.hpp>

namespace eng {

glm::vec4 UIDrawList::Quad::Bounds() const {
    glm::vec2 lo = pos[0], hi = pos[0];
    for (const glm::vec2& p : pos) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

float UIDrawList::Material::Get(const std::string& name, float fallback) const {
    // A linear scan where the first match wins, so a later duplicate name has no effect.
    for (const auto& [key, value] : floats) {
        if (key == name) return value;
    }
    return fallback;
}

}  // namespace eng
