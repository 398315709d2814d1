#pragma once
// The hero walking on the map: runs along waypoint paths at MenuCharacterSettings.MoveSpeed with its
// "Run" animation, faces each waypoint as it heads for it, and wears the player's skin and hat.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace brawl {

// The map's hero (see the top of this file).
class MainSceneCharacter : public eng::Component {
public:
    eng::Ref<eng::Animator> animator;          // the hero's animation controller; the object's own when none
    eng::Ref<eng::Transform> PlayerTransform;  // the hero's node, set at start

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    // Runs through `destination` (world positions), then stops running and calls onComplete once. An
    // empty path calls it at once.
    void Move(std::vector<glm::vec3> destination, std::function<void()> onComplete);
    // Puts on the saved skin set and hat through the skin controller on this object (none: as modelled).
    void ImplementSet();
    // Plays an animation state of the hero at once ("Boat", "Run").
    void PlayAnimationState(const char* state);
    bool IsMoving() const { return walk_.IsActive(); }

    void Awake() override;
    void Start() override;

    static void DeclareFields(eng::Fields<MainSceneCharacter>& f) {
        f.Add("animator", &MainSceneCharacter::animator);
    }

private:
    eng::Animator* Anim() const;
    eng::Tween walk_;
};

}  // namespace brawl
