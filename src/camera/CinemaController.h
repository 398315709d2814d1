#pragma once
// Hands the hero and the boss to the virtual cameras: the follow camera looks from behind the hero at the
// boss, and the target group frames both.

#include "core/ComponentSingleton.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"

namespace brawl {

class CinemaController : public ComponentSingleton<CinemaController> {
public:
    eng::Ref<eng::VirtualCamera> followCamera;  // follows the hero; its look-at becomes the boss
    eng::Ref<eng::TargetGroup> group;           // hero and boss framed together
    eng::Ref<eng::Transform> playerPos;         // mirrors the hero, turned toward the boss

    // Once per level, with the hero's node and the boss's LookAt node.
    void FollowPlayer(eng::Transform& player, eng::Transform& boss);
    void LateUpdate() override;

    static void DeclareFields(eng::Fields<CinemaController>& f);

private:
    eng::Ref<eng::Transform> player_;
    eng::Ref<eng::Transform> boss_;
};

}  // namespace brawl
