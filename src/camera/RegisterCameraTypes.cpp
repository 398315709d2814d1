/*
 * Registers the camera components under the names data uses for them; a static flag turns every
 * later call into a no-op, so callers need not coordinate.
 */
#include "camera/RegisterCameraTypes.h"

#include "camera/CameraController.h"
#include "camera/CinemaController.h"
#include "camera/VertMinusCameraFOV.h"
#include "platform/assets/ComponentRegistry.h"

namespace brawl {

void RegisterCameraTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<CinemaController>("CinemaController");
    eng::ComponentRegistry::Register<CameraController>("CameraController");
    eng::ComponentRegistry::Register<VertMinusCameraFOV>("VertMinusCameraFOV");
}

}  // namespace brawl
