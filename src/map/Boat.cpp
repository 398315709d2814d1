/*
 * Seats the hero on the boat and sails it along a path with a tween. The tween moves the boat,
 * while its update callback turns it towards the current waypoint. The waypoint callback passes
 * the index to the update through currentWaypoint_, and path_ holds the positions to steer by.
 * Calling Move again kills the running ride first.
 */
#include "map/Boat.h"

#include <glm/gtc/quaternion.hpp>

#include "core/Sfx.h"
#include "map/BoatSettings.h"
#include "map/MainSceneCharacter.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {

void Boat::PutDriver(MainSceneCharacter& player) {
    eng::Transform& hero = player.transform();
    hero.SetParent(driverPlace ? driverPlace.Get() : &transform(), true);
    // Zeroed after the parenting, because local values count from the new parent.
    hero.SetLocalPosition(glm::vec3(0.0f));
    hero.SetLocalEulerAngles(glm::vec3(0.0f));
    player.PlayAnimationState("Boat");
}

void Boat::OffDriver(MainSceneCharacter& player) {
    player.transform().SetParent(nullptr, true);
    player.PlayAnimationState("Run");
}

void Boat::Move(std::vector<glm::vec3> path, std::function<void()> onComplete) {
    ride_.Kill();
    currentWaypoint_ = 0;
    // A copy is kept for steering, since `path` itself is moved into the tween below.
    path_ = path;
    if (path.empty()) {
        eng::Debug::Log("Boat '" + gameObject().Name() + "': no waypoints to sail; the ride ends at once");
        if (onComplete) onComplete();
        return;
    }
    const BoatSettings& settings = BoatSettings::Get();
    // The callbacks can outlive the boat, so each tests this reference before touching it.
    eng::Ref<Boat> self(this);
    ride_ = eng::Tweens::Path(transform(), std::move(path), settings.MoveSpeed).SetSpeedBased();
    Sfx::Play("boat", 0.6f);
    if (!settings.SpeedCurve.Keys().empty()) {
        ride_.SetEase(settings.SpeedCurve);
    } else {
        ride_.SetEase(eng::Tween::Ease::Linear);
    }
    ride_
        .OnWaypointChange([self](int index) {
            if (self) self->currentWaypoint_ = index;
        })
        .OnUpdate([self] {
            if (!self) return;
            const int index = self->currentWaypoint_;
            if (index < 0 || index >= static_cast<int>(self->path_.size())) return;
            eng::Transform& node = self->transform();
            glm::vec3 to = self->path_[static_cast<std::size_t>(index)] - node.Position();
            to.y = 0.0f;  // a boat turns on the water, it does not pitch towards a waypoint
            // Right above or below the waypoint there is no direction to face, so the boat keeps
            // its heading.
            if (glm::length(to) < 1e-4f) return;
            const glm::quat look = eng::Math::LookRotation(to, glm::vec3(0.0f, 1.0f, 0.0f));
            // At AngularSpeed 4, a frame of 0.02 s covers 0.08 of the remaining turn. A frame of
            // 0.5 s would give 2, and the clamp stops it at the target heading.
            const float t = glm::clamp(BoatSettings::Get().AngularSpeed * eng::Time::DeltaTime(), 0.0f, 1.0f);
            node.SetRotation(glm::slerp(node.Rotation(), look, t));
        })
        .OnComplete([self, onComplete = std::move(onComplete)] {
            // If the boat is gone by now, the caller's callback is not run.
            if (self && onComplete) onComplete();
        });
}

}  // namespace brawl
