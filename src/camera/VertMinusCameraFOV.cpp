#include "camera/VertMinusCameraFOV.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace brawl {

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
