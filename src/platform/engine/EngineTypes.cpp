/*
 * Runs the registrations of asset kinds, animation, physics, UI and camera types in one pass, then
 * adds the remaining components directly. A static flag limits this to one pass per process,
 * however many runs are built.
 */
#include "platform/engine/EngineTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/camera/Camera.h"
#include "platform/camera/RegisterCameraTypes.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/Environment.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/UIComponents.h"

namespace eng {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made from inside one of these registrations returns at once;
    // a pass cut short by an exception is not repeated either.
    done = true;
    SceneFiles::RegisterAssetKinds();
    Material::RegisterAssetKind();
    AnimTypes::Register();
    RegisterPhysicsTypes();
    RegisterUIComponents();
    RegisterCameraTypes();
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Environment>("Environment");
    ComponentRegistry::Register<OnScreenJoystick>("OnScreenJoystick");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    // The generated UI pictures ("panel", "circle", ...) are drawn only where something is drawn: the
    // render system installs them (see PictureLibrary::StartUISprites).
}

}  // namespace eng
