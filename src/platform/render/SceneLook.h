#pragma once
// The per-scene look the renderer draws with: gradient sky, fog and the sun with its ambient.
// Colours are plain 0..1 RGB as the designers pick them (no gamma conversion anywhere).

#include <glm/glm.hpp>

namespace eng {

// Gradient sky behind everything.
struct SkySettings {
    bool enabled = true;                     // off: clear to clearColour instead (icons want transparency)
    glm::vec3 top{0.33f, 0.62f, 0.96f};      // straight up
    glm::vec3 horizon{0.78f, 0.90f, 0.99f};  // at eye level
    glm::vec3 bottom{0.60f, 0.72f, 0.82f};   // straight down (seen past the edge of the world)
    float sharpness = 0.6f;       // exponent of the blend from the horizon, default 0.6 (< 1 widens the top)
    glm::vec4 clearColour{0.0f};  // RGBA used when the sky is off
};

// Distance fog blended over lit colours.
struct FogSettings {
    bool enabled = false;
    glm::vec3 colour{0.78f, 0.88f, 0.97f};
    float startDistance = 25.0f;  // world units from the camera where fog begins, default 25
    float endDistance = 80.0f;    // world units where it is total, default 80
};

// One directional light with hemisphere ambient.
struct LightSettings {
    glm::vec3 direction{0.35f, -1.0f, 0.45f};  // the way the light travels (need not be unit length)
    glm::vec3 colour{1.0f, 0.96f, 0.88f};
    float intensity = 0.8f;  // multiplier of colour, default 0.8
    float softness = 0.35f;  // wrap of the diffuse term 0..1, default 0.35 (0 = hard terminator)
    glm::vec3 ambientSky{0.55f, 0.62f, 0.75f};     // ambient from above
    glm::vec3 ambientGround{0.34f, 0.31f, 0.30f};  // ambient bounced from below
    glm::vec3 shadowColour{0.08f, 0.10f, 0.18f};   // colour of blob shadows
};

// Everything a scene sets about how it looks; handed to Renderer::BeginFrame every frame.
struct SceneLook {
    SkySettings sky;
    FogSettings fog;
    LightSettings light;
};

}  // namespace eng
