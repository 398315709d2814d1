#pragma once
// The component of an arena template: the ring of points the boss walks, and the scene look (sky and
// fog) that comes with the arena. The look goes to the renderer through the scene's Environment: the
// arena's own (an arena template carries one with its sky gradient, fog distances and sun), or one it
// adds to itself. The arena's fog switch and colour win over the environment's.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// An arena: boss points and scene look.
class Arena : public eng::Component {
public:
    float EllipseX = 10.0f;     // scene units: semi-axis of the point ellipse along X, default 10
    float EllipseY = 10.0f;     // scene units: semi-axis along forward (Z), default 10
    int targetPointsCount = 8;  // how many points Generate lays out, default 8
    std::vector<eng::Ref<eng::Transform>> Points;  // the boss points in order; stored in the template
    // Sky material asset path; default "" (the environment's gradient sky). Sky materials are not
    // drawn by our renderer: any other value keeps the gradient sky and says so in the log.
    std::string skybox;
    bool fog = false;                            // default off
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};  // RGBA 0..1, default mid grey

    void Awake() override;

    // World position of Points[pointId]; false (and a log line naming the arena) when there is no such
    // live point.
    bool TryGetBossPoint(int pointId, glm::vec3& position) const;
    // Same, with the origin for a missing point.
    glm::vec3 GetBossPoint(int pointId) const;

    // Authoring: replaces Points with targetPointsCount new children "Point 0", "Point 1", ... on the
    // ellipse, point 0 on the forward axis at distance EllipseY. Old points are destroyed.
    void Generate();
    // Local position of ring point n of count (what Generate places).
    static glm::vec3 RingPoint(int n, int count, float ellipseX, float ellipseY);
    static glm::vec3 Ellipse(glm::vec3 point, float semiMajor, float semiMinor) {
        return {point.x * semiMajor, 0.0f, point.z * semiMinor};
    }

    static void DeclareFields(eng::Fields<Arena>& f) {
        f.Add("EllipseX", &Arena::EllipseX)
            .Add("EllipseY", &Arena::EllipseY)
            .Add("targetPointsCount", &Arena::targetPointsCount)
            .Add("Points", &Arena::Points)
            .Add("skybox", &Arena::skybox)
            .Add("fog", &Arena::fog)
            .Add("fogColor", &Arena::fogColor);
    }
};

}  // namespace brawl
