#include "platform/camera/RegisterCameraTypes.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/ComponentRegistry.h"

namespace eng {

void RegisterCameraTypes() {
    ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
    ComponentRegistry::Register<TargetGroup>("TargetGroup");
    ComponentRegistry::Register<CameraBrain>("CameraBrain");
    ComponentRegistry::Register<CameraShake>("CameraShake");
}

}  // namespace eng
