#pragma once
// Loose scenery the hero can grab, carry and throw: a physics body shown in one of two looks. Active
// objects (active materials) may be grabbed, pulled by the magnet and thrown; inactive ones (inactive
// materials) wait until something hits them or the hero comes near in favor mode.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/IInteractable.h"
#include "platform/anim/Animator.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace brawl {

// The scenery component on an interactable object's root (see the top of this file).
class InteractableObject : public IInteractable {
public:
    // The tag of every interactable object's collider objects.
    static constexpr const char* Tag = "InteractableObject";

    std::string TypeName;            // the kind of object, for designers only; default ""
    glm::vec3 AttachPosition{0.0f};  // local position in the hero's hand, units, default 0
    bool UseAttachRotation = true;   // whether AttachRotation is applied in the hand, default true
    glm::vec3 AttachRotation{0.0f};  // local rotation in the hand, Euler degrees, default 0
    bool IsActiveAtStart = false;    // the state a copy of the template starts in, default false
    // IsTutorialPickup (inherited): the tutorial points at it; set by the level builder.
    eng::Ref<eng::MeshRenderer> target;   // renderer showing the state; default none
    eng::Ref<eng::MeshRenderer> target2;  // used without `target` (a blend-shape model); default none
    std::vector<eng::MaterialRef> activeMaterials;    // the active look, default none
    std::vector<eng::MaterialRef> inactiveMaterials;  // the inactive look, default none
    eng::Ref<eng::Animator> animator;                 // has the bool "Throwing"; default none
    eng::TemplateRef<> SpecialHitVFX;  // spawned by the hero's attack when it hits; default none
    // The body on this object, found at creation; null without one.
    eng::Ref<eng::Rigidbody> rigidbody;

    // Writing shows the new state's materials on `target` (or `target2`), then stores it.
    // A piece fading away is no longer there to grab.
    bool IsActive() const override { return _isActive && !fading_; }
    void SetIsActive(bool active) override;

    // Makes an inactive object active with the activation effect; an active one is left alone.
    void HitActivation();
    // The hero throws / lets go of the object: the animation's "Throwing" flag follows.
    void Throw();
    void Drop();
    // Leaves the arena: the body stops where it lies and shrinks away over `seconds`, then is removed.
    void FadeAway(float seconds);
    bool IsFading() const { return fading_; }

    bool HasBody() const override { return static_cast<bool>(rigidbody); }
    glm::vec3 BodyPosition() const override;
    void AddExplosionForce(float force, glm::vec3 centre, float radius) override;

    void Awake() override;

    static void DeclareFields(eng::Fields<InteractableObject>& f);

private:
    bool _isActive = false;
    bool fading_ = false;
};

}  // namespace brawl
