/*
 * Moves its node onto a bone's exact world pose, with no offset added.
 */
#include "hud/BoneAttacher.h"

#include "platform/scene/GameObject.h"

namespace brawl {

void BoneAttacher::LateUpdate() {
    if (eng::Transform* bone = Bone.Get())
        transform().SetPositionAndRotation(bone->Position(), bone->Rotation());
}

}  // namespace brawl
