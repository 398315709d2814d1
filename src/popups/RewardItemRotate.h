#pragma once
// A slow, endless turn of a reward item about the up axis: one turn every 5 seconds from a three-quarter
// start, while enabled.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace brawl {

// Spins its node (see the top of this file).
class RewardItemRotate : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override { tween.Kill(); }
    static void DeclareFields(eng::Fields<RewardItemRotate>&) {}

private:
    eng::Tween tween;
};

}  // namespace brawl
