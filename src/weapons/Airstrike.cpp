/*
 * Sends two jets over the boss and lets the rocket gun's own firing code launch what hangs beneath
 * them. Fire spawns the jets, gathers their rockets, hides the racks and hands over to
 * RocketGun::Fire, which calls back into BeforeLaunchBullets after the delay to show the racks
 * again. The jets destroy themselves at the end of their path, and the chase view runs as a
 * separate routine on the gameplay root.
 */
#include "weapons/Airstrike.h"

#include "gameplay/GameRoot.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void Airstrike::DeclareFields(eng::Fields<Airstrike>& f) {
    DeclareRocketGunFields(f);
    // A jet is destroyed when its move completes, so the minimum speed keeps it from hanging in
    // the air for good.
    f.Add("flyingHeight", &Airstrike::flyingHeight)
        .Add("flyingSpeed", &Airstrike::flyingSpeed)
        .Min(0.1)
        .Add("JetTemplate", &Airstrike::JetTemplate)
        .Add("ChangeCameraDelay", &Airstrike::ChangeCameraDelay)
        .Min(0.0)
        .Add("JetCameraTime", &Airstrike::JetCameraTime)
        .Min(0.0)
        .Add("camera", &Airstrike::camera);
}

void Airstrike::Fire(std::function<void()> allBulletsActivated) {
    SpawnJets();
    // Each firing brings new jets, so their rockets are collected afresh.
    isBulletsInited = false;
    // Needs the jets, whose racks GetBulletsContainer reads. RocketGun::Fire leads to InitBullets
    // again, but the flag is set by then and that second call returns at once.
    InitBullets();
    bulletContainers.clear();
    for (eng::Transform* rack : GetBulletsContainer()) {
        bulletContainers.emplace_back(rack);
        rack->gameObject().SetActive(false);
    }
    if (GameRoot* root = Root(); root != nullptr && camera && !jets.empty()) {
        root->StartRoutine(
            CameraRoutine(eng::Ref<Airstrike>(this), camera, jets.front(), ChangeCameraDelay, JetCameraTime));
    }
    RocketGun::Fire(std::move(allBulletsActivated));
}

void Airstrike::SpawnJets() {
    // Drops the references alone; jets still flying from an earlier firing are destroyed by their
    // own tween.
    jets.clear();
    eng::Transform* point = TargetPoint();
    GameRoot* root = Root();
    IPlayer* hero = root != nullptr ? root->Player() : nullptr;
    if (point == nullptr || hero == nullptr || !JetTemplate) {
        // With no jets the rocket list stays empty, so the base class finds nothing in flight and
        // goes straight to KillBoss after the delay.
        eng::Debug::LogError("Airstrike: no boss, hero or jet to fly; the racks stay empty");
        return;
    }
    const glm::vec3 b = point->Position();
    // Along the ground: the hero stands lower than the boss's hit point, and the lead is a distance over
    // the arena.
    glm::vec3 toHero = hero->transform().Position() - b;
    toHero.y = 0.0f;
    toHero = glm::length(toHero) > 1e-5f ? glm::normalize(toHero) : eng::Math::Forward;
    const glm::vec3 d = glm::angleAxis(glm::radians(kApproachTurn), eng::Math::Up) * toHero;
    // d has unit length, so the path ends one unit past the boss, on the side away from the
    // approach.
    const glm::vec3 end(b.x - d.x, b.y + flyingHeight, b.z - d.z);
    // The distance flown during the launch delay plus the rockets' flight. At speed 20 with a
    // delay of 1 and a flight of 2 seconds it is 60, so the jets start 60 and 75 units out.
    const float lead = flyingSpeed * rocketsDelay + flyingSpeed * settings.FlyingTime;
    for (int k = 0; k < 2; ++k) {
        const glm::vec3 start = b + d * (lead + kJetSpacing * static_cast<float>(k));
        const glm::vec3 at(start.x, flyingHeight, start.z);
        const glm::quat facing = glm::length(d) > 1e-5f ? eng::Math::LookRotation(-d) : glm::quat(1, 0, 0, 0);
        eng::GameObject* jet = eng::Instantiate(*JetTemplate.asset, at, facing);
        if (jet == nullptr) continue;
        eng::Ref<eng::GameObject> jetRef(jet);
        eng::Tweens::Move(jet->transform(), end, flyingSpeed)
            .SetSpeedBased()
            .SetEase(eng::Tween::Ease::Linear)
            .OnComplete([jetRef] {
                if (jetRef) eng::Destroy(jetRef.Get());
            });
        jets.emplace_back(&jet->transform());
    }
}

std::vector<eng::Transform*> Airstrike::GetBulletsContainer() {
    std::vector<eng::Transform*> racks;
    for (const eng::Ref<eng::Transform>& jet : jets) {
        eng::Transform* node = jet.Get();
        if (node != nullptr && node->ChildCount() > 1) racks.push_back(node->GetChild(1));
    }
    return racks;
}

void Airstrike::BeforeLaunchBullets() {
    for (const eng::Ref<eng::Transform>& rack : bulletContainers) {
        if (eng::Transform* node = rack.Get()) node->gameObject().SetActive(true);
    }
}

eng::Co Airstrike::CameraRoutine(eng::Ref<Airstrike>, eng::Ref<eng::VirtualCamera> view,
                                 eng::Ref<eng::Transform> jet, float delay, float time) {
    // The references are resolved again after each wait, as the camera or the jet may be gone by
    // then.
    co_await eng::Wait::Seconds(delay);
    if (eng::VirtualCamera* cam = view.Get()) {
        // A chase view: it rides behind the jet at its offset and keeps the jet in sight.
        cam->follow = jet.Get();
        cam->lookAt = jet.Get();
        cam->Snap();
        cam->gameObject().SetActive(true);
    }
    co_await eng::Wait::Seconds(time);
    // Hosted by the gameplay root, so the view comes back even when the weapon is lowered first.
    if (eng::VirtualCamera* cam = view.Get()) cam->gameObject().SetActive(false);
}

void Airstrike::OnDestroy() {
    if (eng::VirtualCamera* cam = camera.Get()) cam->gameObject().SetActive(false);
}

void AirPlanesMotor::Update() {
    // The step ignores the frame time: 20 degrees at 60 frames per second is 1200 degrees a
    // second. Multiplying on the right turns the node about its own up axis.
    transform().SetLocalRotation(transform().LocalRotation() *
                                 glm::angleAxis(glm::radians(Speed), eng::Math::Up));
}

}  // namespace brawl
