#pragma once
// A full-body set worn over a character. The set is a hierarchy whose nodes carry the character's bone
// names (Model, Body, Head, Arm L, Hand L, Leg L, Foot L, ... under its root bone); after every frame
// update each of them takes the world pose of its namesake in the followed skeleton, so the set moves with
// every pose of the run, the throw and, once the hero dies, the ragdoll. Nodes without a namesake keep
// their own pose under their parent.
//
// The character's own body is hidden under the set: the set turns off the body's renderers and gives
// back exactly the ones it turned off (each part keeps its own look) when it is taken off. Renderers
// below the nodes it is told to keep (the hat mount) stay visible.

#include <span>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace brawl {

// The set's follower (see the top of this file).
class SkinSetController : public eng::Component {
public:
    eng::Ref<eng::Transform> CurrentHips;  // root bone of the set's own skeleton
    eng::Ref<eng::Transform> PlayerHips;   // root bone of the skeleton followed; set by the dresser
    bool CanUpdate = false;                // following is on
    bool HidesBody = true;                 // a set covers the body; gloves or a cape leave it in view

    // Follows `playerHips` from now on and hides the renderers under `body` (none: hides nothing new),
    // except those below `keep`. Called by the dresser, and again with the ragdoll's bones at death: the
    // body hidden before stays hidden until the set is taken off.
    void SetPlayerHips(eng::Transform* playerHips, eng::GameObject* body,
                       std::span<eng::Transform* const> keep = {});
    // Gives the body back every renderer this set turned off. Called before the set is taken off (a
    // destroy lands only at the end of the frame, after the next set has hidden the body).
    void ReleaseBody();
    // Copies the followed skeleton's pose now (also done after every frame update).
    void Follow();

    void LateUpdate() override;
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<SkinSetController>& f) {
        f.Add("CurrentHips", &SkinSetController::CurrentHips).Add("HidesBody", &SkinSetController::HidesBody);
    }

private:
    struct BonePair {
        eng::Ref<eng::Transform> set;
        eng::Ref<eng::Transform> followed;
    };
    void PairBones();

    std::vector<BonePair> pairs_;  // set node -> namesake, in parent-first order
    eng::OwnerId pairedWith_ = 0;  // the skeleton the pairs were made for (ids are never reused)
    std::vector<eng::Ref<eng::MeshRenderer>> hidden_;
};

}  // namespace brawl
