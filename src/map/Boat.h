#pragma once
// The boat that carries the hero from one island to the next: the hero sits at its driver's place for
// the ride, and the boat turns gradually towards each waypoint as it sails.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace brawl {

class MainSceneCharacter;

// An island's boat (see the top of this file). Rides by BoatSettings.
class Boat : public eng::Component {
public:
    eng::Ref<eng::Transform> driverPlace;  // where the hero sits

    // Seats the hero: parented to the driver's place, at its origin, playing "Boat".
    void PutDriver(MainSceneCharacter& player);
    // Puts the hero back on the scene root where it is, playing "Run".
    void OffDriver(MainSceneCharacter& player);
    // Sails through `path` (world positions), then calls onComplete once. An empty path completes at once.
    void Move(std::vector<glm::vec3> path, std::function<void()> onComplete);

    // The waypoint the boat is heading for (an index into the path of the running ride).
    int CurrentWaypoint() const { return currentWaypoint_; }

    static void DeclareFields(eng::Fields<Boat>& f) { f.Add("driverPlace", &Boat::driverPlace); }

private:
    int currentWaypoint_ = 0;
    std::vector<glm::vec3> path_;
    eng::Tween ride_;
};

}  // namespace brawl
