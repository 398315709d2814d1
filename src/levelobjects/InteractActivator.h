#pragma once
// Favor mode's touch: the hero carries this while favor mode lasts, and every inactive interactable
// object that comes within Radius of it turns active.

#include "levelobjects/InteractableObject.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// Activates inactive scenery near its object, from the object tracker's last report.
class InteractActivator : public eng::Component {
public:
    // All four are set by the hero; only Radius is read here.
    float PushForce = 0.0f;               // newtons, default 0
    float VerticalPushForce = 0.0f;       // newtons, default 0
    float Radius = 3.0f;                  // reach from the hero, units, inclusive, default 3
    eng::Ref<InteractableObject> Ignore;  // default none

    void Update() override;

    static void DeclareFields(eng::Fields<InteractActivator>& f) {
        f.Add("PushForce", &InteractActivator::PushForce)
            .Add("VerticalPushForce", &InteractActivator::VerticalPushForce)
            .Add("Radius", &InteractActivator::Radius)
            .Add("Ignore", &InteractActivator::Ignore);
    }
};

}  // namespace brawl
