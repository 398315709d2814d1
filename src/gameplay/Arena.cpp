/*
 * Applies an arena's fog to its environment at creation, answers lookups of boss points by index,
 * and lays those points out on an ellipse when authoring. RingPoint is plain arithmetic without
 * scene state, so points made in a live scene and in a template file get the same local positions.
 */
#include "gameplay/Arena.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/base/Log.h"
#include "platform/render/Environment.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace brawl {

void Arena::Awake() {
    eng::Environment* environment = GetComponent<eng::Environment>();
    if (environment == nullptr) environment = gameObject().AddComponent<eng::Environment>();
    environment->fog.enabled = fog;
    environment->fog.colour = glm::vec3(fogColor);
    if (!skybox.empty()) {
        eng::Debug::LogError("Arena '" + gameObject().Name() + "': skybox '" + skybox +
                             "' is a sky material, which is not drawn; the gradient sky stays");
    }
}

bool Arena::TryGetBossPoint(int pointId, glm::vec3& position) const {
    // The range test has to come first: the cast to size_t would turn a negative id into a huge
    // index.
    if (pointId < 0 || pointId >= static_cast<int>(Points.size()) ||
        !Points[static_cast<std::size_t>(pointId)]) {
        eng::Debug::LogError("Arena '" + gameObject().Name() + "': no boss point " + std::to_string(pointId) +
                             " (it has " + std::to_string(Points.size()) + ")");
        return false;
    }
    position = Points[static_cast<std::size_t>(pointId)]->Position();
    return true;
}

glm::vec3 Arena::GetBossPoint(int pointId) const {
    // Set before the lookup because TryGetBossPoint leaves its output untouched on failure, which
    // is what makes the origin the fallback.
    glm::vec3 position{0.0f};
    TryGetBossPoint(pointId, position);
    return position;
}

glm::vec3 Arena::RingPoint(int n, int count, float ellipseX, float ellipseY) {
    // The count must not be 0. With 8 points, n = 2 gives 90 degrees, which lands at (ellipseX, 0,
    // 0).
    const float degrees = 360.0f / static_cast<float>(count) * static_cast<float>(n);
    const float radians = degrees * glm::pi<float>() / 180.0f;
    // Turning the forward axis (0, 0, 1) about the vertical axis gives (sin, 0, cos).
    return Ellipse({std::sin(radians), 0.0f, std::cos(radians)}, ellipseX, ellipseY);
}

void Arena::Generate() {
    for (const eng::Ref<eng::Transform>& point : Points) {
        if (point) eng::Destroy(&point->gameObject());
    }
    Points.clear();
    // Tested after the clearing, so a count of 0 or less leaves the arena with no points.
    if (targetPointsCount <= 0) {
        eng::Debug::LogError("Arena '" + gameObject().Name() + "': targetPointsCount must be at least 1");
        return;
    }
    for (int n = 0; n < targetPointsCount; ++n) {
        eng::GameObject* node = gameObject().scene().CreateObject("Point " + std::to_string(n), &transform());
        node->transform().SetLocalPosition(RingPoint(n, targetPointsCount, EllipseX, EllipseY));
        Points.emplace_back(&node->transform());
    }
}

}  // namespace brawl
