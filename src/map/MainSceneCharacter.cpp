/*
 * Drives the hero figure on the map: it dresses him, plays his animations and walks him along
 * waypoint paths. Start dresses him once; after that Move does the main work, holding its one
 * running tween in walk_, which IsMoving reads. The "Run" flag on the animator goes up when a walk
 * begins and down when that walk completes.
 */
#include "map/MainSceneCharacter.h"

#include "map/MenuCharacterSettings.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "skins/SkinController.h"

namespace brawl {

void MainSceneCharacter::Awake() {
    PlayerTransform = &transform();
}

void MainSceneCharacter::Start() {
    PlayerTransform = &transform();
    ImplementSet();
}

// The assigned animator wins; without one the children are searched again on each call, so callers
// must expect null.
eng::Animator* MainSceneCharacter::Anim() const {
    if (animator) return animator.Get();
    return GetComponentInChildren<eng::Animator>(true);
}

glm::vec3 MainSceneCharacter::Position() const {
    return transform().Position();
}

void MainSceneCharacter::SetPosition(glm::vec3 position) {
    transform().SetPosition(position);
}

void MainSceneCharacter::ImplementSet() {
    // The same dressing as the fight's hero: the skin controller on the hero's object does it.
    if (auto* skins = GetComponent<SkinController>()) skins->ImplementSet();
}

void MainSceneCharacter::PlayAnimationState(const char* state) {
    if (eng::Animator* a = Anim()) a->Play(state);
}

// An earlier walk is killed first, so two tweens never pull the same node. An empty path leaves
// the "Run" flag alone and reports arrival before Move returns.
void MainSceneCharacter::Move(std::vector<glm::vec3> destination, std::function<void()> onComplete) {
    walk_.Kill();
    if (destination.empty()) {
        eng::Debug::Log("MainSceneCharacter: asked to walk an empty path; already there");
        if (onComplete) onComplete();
        return;
    }
    if (eng::Animator* a = Anim()) a->SetBool("Run", true);
    eng::Ref<MainSceneCharacter> self(this);
    // The callback needs its own copy, because destination is moved into the tween below.
    const std::vector<glm::vec3> path = destination;
    auto face = [self, path](int index) {
        if (!self || index < 0 || index >= static_cast<int>(path.size())) return;
        eng::Transform& node = self->transform();
        const glm::vec3 to = path[static_cast<std::size_t>(index)];
        // Turn about the vertical only: a waypoint a little higher or lower must not tip the hero over.
        if (glm::length(glm::vec2(to.x - node.Position().x, to.z - node.Position().z)) < 1e-4f) return;
        node.LookAt(glm::vec3(to.x, node.Position().y, to.z));
    };
    face(0);
    walk_ = eng::Tweens::Path(transform(), std::move(destination), MenuCharacterSettings::Get().MoveSpeed)
                .SetSpeedBased()
                .SetEase(eng::Tween::Ease::Linear)
                .OnWaypointChange(face)
                .OnComplete([self, onComplete = std::move(onComplete)] {
                    // The hero may be gone by the time the walk ends; then onComplete is not
                    // called either.
                    if (!self) return;
                    if (eng::Animator* a = self->Anim()) a->SetBool("Run", false);
                    if (onComplete) onComplete();
                });
}

}  // namespace brawl
