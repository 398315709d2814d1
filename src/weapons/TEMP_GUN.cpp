/*
 * On a developer key press, spawns a bullet at this node and pushes its rigidbody once towards
 * Target.
 */
#include "weapons/TEMP_GUN.h"

#include "gameplay/DevKeys.h"
#include "gameplay/GameRoot.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace brawl {

void TEMP_GUN::Update() {
    if (!GameRoot::DevKeysEnabled()) return;
    const eng::InputState* keys = GameRoot::DevInput();
    if (keys != nullptr && keys->GetKeyDown(DevKeys::TestLauncher)) Launch();
}

void TEMP_GUN::Launch() {
    if (!BulletTemplate || !Target) return;
    eng::GameObject* bullet =
        eng::Instantiate(*BulletTemplate.asset, transform().Position(), transform().Rotation());
    if (bullet == nullptr) return;
    eng::Rigidbody* body = bullet->GetComponentInChildren<eng::Rigidbody>(true);
    const glm::vec3 to = Target->Position() - transform().Position();
    // Normalizing a zero vector would give NaN, so a bullet spawned right on Target gets no push.
    // Otherwise distance doesn't matter: at 2 or 20 units the force is power.
    if (body != nullptr && glm::length(to) > 1e-5f)
        body->AddForce(glm::normalize(to) * power, eng::Rigidbody::ForceMode::Force);
}

}  // namespace brawl
