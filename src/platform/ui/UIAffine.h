#pragma once
// A 2D affine map (linear part plus offset) between UI spaces: a node's own frame (origin at its pivot,
// y up, canvas units), the canvas (origin bottom-left, y up) and the screen (origin top-left, y down).

#include <glm/glm.hpp>

namespace eng {

// p' = x * p.x + y * p.y + t.
struct UIAffine {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 t{0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    glm::vec2 ApplyVector(glm::vec2 v) const { return x * v.x + y * v.y; }
    float Determinant() const { return x.x * y.y - y.x * x.y; }
    // The inverse map; a degenerate map (a zero scale) inverts to one that sends everything to the
    // origin, so hit tests on collapsed widgets simply miss.
    UIAffine Inverse() const {
        const float det = Determinant();
        if (det == 0.0f) return UIAffine{glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(1e30f)};
        const float inv = 1.0f / det;
        UIAffine r;
        r.x = glm::vec2(y.y, -x.y) * inv;
        r.y = glm::vec2(-y.x, x.x) * inv;
        r.t = -(r.x * t.x + r.y * t.y);
        return r;
    }
    // The axis-aligned box (x0, y0, x1, y1) around the rectangle r once mapped: a rotated widget's
    // bounds, for clipping and hit boxes.
    glm::vec4 Bounds(glm::vec4 r) const {
        const glm::vec2 c[4] = {Apply({r.x, r.y}), Apply({r.z, r.y}), Apply({r.z, r.w}), Apply({r.x, r.w})};
        glm::vec2 lo = c[0], hi = c[0];
        for (const glm::vec2& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return {lo.x, lo.y, hi.x, hi.y};
    }
    friend UIAffine operator*(const UIAffine& a, const UIAffine& b) {
        return UIAffine{a.ApplyVector(b.x), a.ApplyVector(b.y), a.Apply(b.t)};
    }
};

}  // namespace eng
