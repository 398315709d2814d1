#pragma once
// A camera-facing sprite in the world: how the renderer draws particles (and anything else that should
// always face the viewer).

#include <glm/glm.hpp>

namespace eng {

// One sprite; Renderer::DrawBillboards takes a list of these.
struct Billboard {
    glm::vec3 position{0.0f};
    float size = 1.0f;       // world units, full width, default 1
    glm::vec4 colour{1.0f};  // RGBA, multiplied with the texture (or the built-in soft dot)
    float rotation = 0.0f;   // degrees about the view axis, default 0
    // World units: the sprite is lengthened along this vector as seen on screen (sparks streak along their
    // motion), and turned to it; zero (default) keeps it square and uses `rotation`.
    glm::vec3 stretch{0.0f};
};

}  // namespace eng
