/*
 * Binds component classes to the string keys designer data uses, so changing a string here leaves
 * scenes and templates with the old name without a match.
 */
#include "platform/camera/RegisterCameraTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"

namespace eng {

void RegisterCameraTypes() {
    ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
    ComponentRegistry::Register<TargetGroup>("TargetGroup");
    ComponentRegistry::Register<CameraBrain>("CameraBrain");
    ComponentRegistry::Register<CameraShake>("CameraShake");
}

}  // namespace eng
