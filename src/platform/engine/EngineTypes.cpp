#include "platform/engine/EngineTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/assets/SceneFiles.h"
#include "platform/camera/Camera.h"
#include "platform/camera/RegisterCameraTypes.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/Environment.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PictureLibrary.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UIComponents.h"
#include "platform/ui/UITextureRegistry.h"

namespace eng {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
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
    // UI images name these pictures ("coin", "panel", ...); the game may register its own first.
    PictureLibrary::RegisterUISprites(UITextureRegistry::Instance());
}

}  // namespace eng
