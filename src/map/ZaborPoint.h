#pragma once
// One level's stop on an island: where the hero stands, where a boss or a strength tester waits, the
// ground markers and the path on to the next stop. Set in the island template, listed in level order.

#include "platform/anim/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"

namespace brawl {

// One level point of an island (see the top of this file).
struct ZaborPoint {
    eng::Ref<eng::Transform> Position;            // where the hero stands
    eng::Ref<eng::Transform> BossPosition;        // where a boss figure stands; a fleeing boss's waypoint
    eng::Ref<eng::Transform> PowerMeterPosition;  // where a strength-tester figure stands
    eng::Ref<eng::Transform> VFXPosition;         // where the next-point marker is put
    eng::Ref<eng::MeshRenderer> BossSpot;         // ground marker of a boss point
    eng::Ref<eng::MeshRenderer> PowerMeterSpot;   // ground marker of a power-meter point
    eng::Ref<eng::MeshRenderer> Path;             // the path on to the next point; may be none

    // The boss figure standing here; none until one is spawned on this point.
    eng::Animator* Boss() const { return boss_.Get(); }
    void SetBoss(eng::Animator* boss) { boss_ = boss; }

    static void DeclareFields(eng::Fields<ZaborPoint>& f) {
        f.Add("Position", &ZaborPoint::Position)
            .Add("BossPosition", &ZaborPoint::BossPosition)
            .Add("PowerMeterPosition", &ZaborPoint::PowerMeterPosition)
            .Add("VFXPosition", &ZaborPoint::VFXPosition)
            .Add("BossSpot", &ZaborPoint::BossSpot)
            .Add("PowerMeterSpot", &ZaborPoint::PowerMeterSpot)
            .Add("Path", &ZaborPoint::Path);
    }

private:
    eng::Ref<eng::Animator> boss_;
};

}  // namespace brawl
