/*
 * Passes hero and boss to the cameras once, then moves a helper node onto the hero every frame and
 * turns it toward the boss. Until FollowPlayer has run, LateUpdate does nothing.
 */
#include "camera/CinemaController.h"

namespace brawl {

void CinemaController::DeclareFields(eng::Fields<CinemaController>& f) {
    DeclareSingletonFields(f);
    f.Add("followCamera", &CinemaController::followCamera)
        .Add("group", &CinemaController::group)
        .Add("playerPos", &CinemaController::playerPos);
}

void CinemaController::FollowPlayer(eng::Transform& player, eng::Transform& boss) {
    player_ = &player;
    boss_ = &boss;
    if (eng::TargetGroup* g = group.Get()) {
        g->AddMember(player, 1.0f, 1.0f);
        g->AddMember(boss, 1.0f, 1.0f);
    }
    if (eng::VirtualCamera* cam = followCamera.Get()) cam->lookAt = &boss;
}

// Runs after the frame's Update calls, so it copies the position the hero reached in them.
void CinemaController::LateUpdate() {
    eng::Transform* mirror = playerPos.Get();
    eng::Transform* player = player_.Get();
    if (mirror == nullptr || player == nullptr) return;
    mirror->SetPosition(player->Position());
    if (eng::Transform* boss = boss_.Get()) {
        glm::vec3 target = boss->Position();
        // Aims at height zero: a boss at (3, 2, 5) is looked at as (3, 0, 5).
        target.y = 0.0f;
        mirror->LookAt(target);
    }
}

}  // namespace brawl
