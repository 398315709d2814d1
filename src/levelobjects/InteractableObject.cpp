/*
 * Holds one piece of scenery from creation to removal. Both Awake and HitActivation change the
 * state through SetIsActive, which keeps the shown materials and the stored flag in step. FadeAway
 * is a one-way exit: once it has set fading_, IsActive answers false whatever state is stored. The
 * body calls use the reference that Awake looks up; without a body, forces do nothing and the
 * position comes from the transform.
 */
#include "levelobjects/InteractableObject.h"
#include "gameplay/LevelSettings.h"

#include "levelobjects/MaterialSet.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void InteractableObject::DeclareFields(eng::Fields<InteractableObject>& f) {
    f.Add("TypeName", &InteractableObject::TypeName)
        .Add("AttachPosition", &InteractableObject::AttachPosition)
        .Add("UseAttachRotation", &InteractableObject::UseAttachRotation)
        .Add("AttachRotation", &InteractableObject::AttachRotation)
        .Add("IsActiveAtStart", &InteractableObject::IsActiveAtStart)
        .Add("IsTutorialPickup", static_cast<bool InteractableObject::*>(&IInteractable::IsTutorialPickup))
        .Add("target", &InteractableObject::target)
        .Add("target2", &InteractableObject::target2)
        .Add("activeMaterials", &InteractableObject::activeMaterials)
        .Add("inactiveMaterials", &InteractableObject::inactiveMaterials)
        .Add("animator", &InteractableObject::animator)
        .Add("SpecialHitVFX", &InteractableObject::SpecialHitVFX);
}

void InteractableObject::Awake() {
    rigidbody = GetComponent<eng::Rigidbody>();
    if (rigidbody) rigidbody->SetMass(LevelSettings::Get().CalmObjectWeight);
    // A copy of the template starts in the state the template was saved in, showing its looks; the
    // level builder sets the state of what it spawns right after.
    SetIsActive(IsActiveAtStart);
}

void InteractableObject::SetIsActive(bool active) {
    // `target` wins when both are set. With neither, the state still changes but no look does.
    eng::MeshRenderer* renderer = target ? target.Get() : target2.Get();
    if (renderer != nullptr) MaterialSet::Apply(*renderer, active ? activeMaterials : inactiveMaterials);
    _isActive = active;
}

void InteractableObject::HitActivation() {
    // Tests the stored flag, not IsActive(): a fading piece that was active answers false there,
    // yet must not spawn the effect again.
    if (_isActive) return;
    SetIsActive(true);
    const eng::TemplateRef<>& vfx = LevelSettings::Get().ActivateItemVfx;
    if (vfx) eng::Instantiate(*vfx.asset, transform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void InteractableObject::Throw() {
    if (animator) animator->SetBool("Throwing", true);
}

void InteractableObject::Drop() {
    if (animator) animator->SetBool("Throwing", false);
}

void InteractableObject::FadeAway(float seconds) {
    // The first call decides the duration; later ones must not start a second tween on the same
    // scale.
    if (fading_) return;
    fading_ = true;
    if (eng::Rigidbody* body = rigidbody.Get()) body->SetIsKinematic(true);
    eng::GameObject* self = &gameObject();
    // Written as a negation so that NaN, like zero and negative times, removes the object at once.
    if (!(seconds > 0.0f)) {
        eng::Destroy(self);
        return;
    }
    // Something else may destroy the object before the tween ends, so the callback holds a
    // reference it can test, not the raw pointer.
    eng::Ref<eng::GameObject> ref(self);
    eng::Tweens::Scale(transform(), 0.0f, seconds).SetEase(eng::Tween::Ease::InBack).OnComplete([ref] {
        if (eng::GameObject* object = ref.Get()) eng::Destroy(object);
    });
}

glm::vec3 InteractableObject::BodyPosition() const {
    return rigidbody ? rigidbody->Position() : transform().Position();
}

void InteractableObject::AddExplosionForce(float force, glm::vec3 centre, float radius) {
    if (rigidbody) rigidbody->AddExplosionForce(force, centre, radius);
}

}  // namespace brawl
