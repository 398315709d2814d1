#pragma once
// The airstrike: a rocket gun whose rockets hang under two jets. Fired, the jets come in low behind the
// hero's side of the arena and pass over the boss, the view follows the first jet for a moment, and the
// racks release their homing rockets as the rocket gun's do, ending with its finishing blow.
//
// AirPlanesMotor spins a part of an aircraft model (a propeller, a radar) by a fixed step each frame.

#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Transform.h"
#include "weapons/RocketGun.h"

namespace brawl {

// The airstrike (see the top of this file).
class Airstrike : public RocketGun {
public:
    // Units the second jet trails the first.
    static constexpr float kJetSpacing = 15.0f;
    // Degrees the jets' line is turned from the line between the boss and the hero.
    static constexpr float kApproachTurn = 25.0f;

    float flyingHeight = 8.0f;            // units above the ground the jets fly at, default 8
    float flyingSpeed = 20.0f;            // units per second, default 20
    eng::TemplateRef<> JetTemplate;       // a jet; its second child is the rack whose bodies are the rockets
    float ChangeCameraDelay = 0.3f;       // seconds from the firing to the jet view, default 0.3
    float JetCameraTime = 1.5f;           // seconds of the jet view, default 1.5
    eng::Ref<eng::VirtualCamera> camera;  // the jet view, inactive until used; default none

    void Fire(std::function<void()> allBulletsActivated) override;
    // Two jets on their way over the boss.
    void SpawnJets();
    const std::vector<eng::Ref<eng::Transform>>& Jets() const { return jets; }

    void OnDestroy() override;

    static void DeclareFields(eng::Fields<Airstrike>& f);

protected:
    std::vector<eng::Transform*> GetBulletsContainer() override;
    void BeforeLaunchBullets() override;

private:
    static eng::Co CameraRoutine(eng::Ref<Airstrike> self, eng::Ref<eng::VirtualCamera> view,
                                 eng::Ref<eng::Transform> jet, float delay, float time);

    std::vector<eng::Ref<eng::Transform>> jets;
    std::vector<eng::Ref<eng::Transform>> bulletContainers;
};

// Turns its node about the vertical axis by Speed degrees every frame.
class AirPlanesMotor : public eng::Component {
public:
    float Speed = 20.0f;  // degrees per frame, default 20

    void Update() override;

    static void DeclareFields(eng::Fields<AirPlanesMotor>& f) { f.Add("Speed", &AirPlanesMotor::Speed); }
};

}  // namespace brawl
