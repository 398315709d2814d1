#pragma once
// Glues an object (a hat, a weapon) to a bone of an animated model: after all frame updates, once the
// animation has posed the bone, its node takes the bone's world position and rotation.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// Follows one bone's world pose every frame.
class BoneAttacher : public eng::Component {
public:
    eng::Ref<eng::Transform> Bone;  // the bone to follow; default none (then it stays where it is)

    void LateUpdate() override;

    static void DeclareFields(eng::Fields<BoneAttacher>& f) { f.Add("Bone", &BoneAttacher::Bone); }
};

}  // namespace brawl
