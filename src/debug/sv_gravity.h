#pragma once
// Developer test of a body's response: in --dev runs, the G key (DevKeys::GravityPush) gives the body a kick
// along the world's forward axis.

#include "platform/assets/FieldCodec.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

namespace brawl {

// Kicks its body forward when G is pressed (developer runs only).
class sv_gravity : public eng::Component {
public:
    float force = 10.0f;              // velocity change per press, units/s, default 10
    eng::Ref<eng::Transform> Target;  // not used; default none
    eng::Ref<eng::Rigidbody> rigid;   // its body, found at creation

    void Awake() override;
    void Update() override;

    static void DeclareFields(eng::Fields<sv_gravity>& f) {
        f.Add("force", &sv_gravity::force).Add("Target", &sv_gravity::Target);
    }
};

}  // namespace brawl
