#pragma once
// The gameplay camera as the game drives it: CinemaController hands the hero and the boss to the
// virtual cameras, CameraController shakes the view on hard hits and is the reference for steering,
// VertMinusCameraFOV keeps the horizontal field of view of the design screen on any screen shape.

#include "core/ComponentSingleton.h"
#include "platform/camera/Camera.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"

namespace brawl {

class CinemaController : public ComponentSingleton<CinemaController> {
public:
    eng::Ref<eng::VirtualCamera> followCamera;  // follows the hero; its look-at becomes the boss
    eng::Ref<eng::TargetGroup> group;           // hero and boss framed together
    eng::Ref<eng::Transform> playerPos;         // mirrors the hero, turned toward the boss

    // Once per level, with the hero's node and the boss's LookAt node.
    void FollowPlayer(eng::Transform& player, eng::Transform& boss);
    void LateUpdate() override;

    static void DeclareFields(eng::Fields<CinemaController>& f);

private:
    eng::Ref<eng::Transform> player_;
    eng::Ref<eng::Transform> boss_;
};

class CameraController : public ComponentSingleton<CameraController> {
public:
    // Shakes the camera node's parent (on unscaled time), then waits as long again. Overlapping
    // shakes both run.
    void Shake();
    // The camera node's world rotation: what steering is relative to.
    glm::quat Rotation() const { return transform().Rotation(); }

    static void DeclareFields(eng::Fields<CameraController>& f) { DeclareSingletonFields(f); }
};

class VertMinusCameraFOV : public eng::Component {
public:
    eng::Ref<eng::Camera> camera;
    float designTimeVerticalFieldOfView = 60.0f;  // degrees, default 60
    int designTimeWidth = 1280;                   // default 1280
    int designTimeHeight = 720;                   // default 720

    void Start() override;
    void Update() override;
    // Vertical field of view (degrees) that keeps hFovRadians on a width x height screen.
    static float VerticalFor(float hFovRadians, float width, float height);
    static float HorizontalRadians(float verticalDegrees, float width, float height);

    static void DeclareFields(eng::Fields<VertMinusCameraFOV>& f);

private:
    float hFOVInRads = 0.0f;
    int prevWidth = 0;
    int prevHeight = 0;
};

}  // namespace brawl
