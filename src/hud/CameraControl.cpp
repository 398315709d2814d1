#include "hud/CameraControl.h"
#include "hud/CameraSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Wait.h"
#include "platform/camera/CameraShake.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Canvas.h"

namespace brawl {

void CinemaController::DeclareFields(eng::Fields<CinemaController>& f) {
    DeclareSingletonFields(f);
    f.Add("followCamera", &CinemaController::followCamera)
        .Add("group", &CinemaController::group)
        .Add("playerPos", &CinemaController::playerPos);
}

void CinemaController::FollowPlayer(eng::Transform& player, eng::Transform& boss) {
    player_ = &player;
    boss_ = &boss;
    if (eng::TargetGroup* g = group.Get()) {
        g->AddMember(player, 1.0f, 1.0f);
        g->AddMember(boss, 1.0f, 1.0f);
    }
    if (eng::VirtualCamera* cam = followCamera.Get()) cam->lookAt = &boss;
}

void CinemaController::LateUpdate() {
    eng::Transform* mirror = playerPos.Get();
    eng::Transform* player = player_.Get();
    if (mirror == nullptr || player == nullptr) return;
    mirror->SetPosition(player->Position());
    if (eng::Transform* boss = boss_.Get()) {
        glm::vec3 target = boss->Position();
        target.y = 0.0f;
        mirror->LookAt(target);
    }
}

namespace {

eng::Co WaitAfterShake(int milliseconds) {
    co_await eng::Wait::Milliseconds(milliseconds, true);
}

}  // namespace

void CameraController::Shake() {
    const CameraSettings& s = CameraSettings::Get();
    eng::Transform* parent = transform().Parent();
    eng::Transform& node = parent != nullptr ? *parent : transform();
    // The brain lays a CameraShake on top of its view; without one the node itself turns.
    if (auto* shake = node.gameObject().GetComponent<eng::CameraShake>()) {
        const int perSecond =
            s.ShakeDuration > 0.0f ? static_cast<int>(std::lround(s.ShakeVibrato / s.ShakeDuration)) : 0;
        shake->Shake(s.ShakeDuration, s.ShakeStrength, perSecond, 90.0f, true, true);
    } else {
        eng::Tweens::ShakeRotation(node, s.ShakeDuration, glm::vec3(s.ShakeStrength), s.ShakeVibrato, 90.0f,
                                   true)
            .SetUpdate(eng::Tween::UpdateType::Frame, true);
    }
    StartRoutine(WaitAfterShake(static_cast<int>(std::lround(s.ShakeDuration * 1000.0f))));
}

void VertMinusCameraFOV::DeclareFields(eng::Fields<VertMinusCameraFOV>& f) {
    f.Add("camera", &VertMinusCameraFOV::camera)
        .Add("designTimeVerticalFieldOfView", &VertMinusCameraFOV::designTimeVerticalFieldOfView)
        .Add("designTimeWidth", &VertMinusCameraFOV::designTimeWidth)
        .Add("designTimeHeight", &VertMinusCameraFOV::designTimeHeight);
}

float VertMinusCameraFOV::HorizontalRadians(float verticalDegrees, float width, float height) {
    return 2.0f * std::atan(width / height * std::tan(glm::radians(verticalDegrees) / 2.0f));
}

float VertMinusCameraFOV::VerticalFor(float hFovRadians, float width, float height) {
    return glm::degrees(2.0f * std::atan(std::tan(hFovRadians / 2.0f) / (width / height)));
}

void VertMinusCameraFOV::Start() {
    prevWidth = designTimeWidth;
    prevHeight = designTimeHeight;
    hFOVInRads = HorizontalRadians(designTimeVerticalFieldOfView, static_cast<float>(designTimeWidth),
                                   static_cast<float>(designTimeHeight));
}

void VertMinusCameraFOV::Update() {
    const glm::vec2 screen = eng::Canvas::ScreenSize();
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    if ((width == prevWidth && height == prevHeight) || width <= 0 || height <= 0) return;
    prevWidth = width;
    prevHeight = height;
    if (eng::Camera* cam = camera.Get()) {
        float vertical = VerticalFor(hFOVInRads, static_cast<float>(width), static_cast<float>(height));
        // A view laid out in portrait keeps its width on taller phones, but on a wider screen (a tablet,
        // a phone turned to landscape) keeping the width would zoom deep into the middle of the picture
        // and lose the hero at its bottom: there it keeps the design's vertical view and shows more at
        // the sides instead. Landscape designs follow the plain rule.
        if (designTimeWidth < designTimeHeight) vertical = std::max(vertical, designTimeVerticalFieldOfView);
        cam->fieldOfView = vertical;
    }
}

}  // namespace brawl
