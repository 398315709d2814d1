#pragma once
// Registers the virtual-camera components (VirtualCamera, TargetGroup, CameraBrain, CameraShake) under
// their own names so scenes and templates can name them. Call once at start-up before reading designer data;
// calling it again is harmless.

namespace eng {

void RegisterCameraTypes();

}  // namespace eng
