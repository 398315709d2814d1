#pragma once
// Keeps the horizontal field of view of the design screen on any screen shape (a taller phone sees more
// above and below, never less to the sides).

#include "platform/assets/FieldCodec.h"
#include "platform/camera/Camera.h"
#include "platform/scene/Component.h"

namespace brawl {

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
