#pragma once
// The boot screen's sign of life: turns its node about the screen's axis at a steady speed on unscaled
// time, so the spinner keeps going while the first scene loads, whatever the time scale.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"

namespace brawl {

class BootSpinner : public eng::Component {
public:
    void Update() override;

    static void DeclareFields(eng::Fields<BootSpinner>& f) {
        f.Add("degreesPerSecond", &BootSpinner::degreesPerSecond);
    }

    float degreesPerSecond = 360.0f;  // degrees a second, clockwise on screen; default 360

private:
    float angle_ = 0.0f;
};

}  // namespace brawl
