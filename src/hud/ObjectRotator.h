#pragma once
// Spins a decoration (a coin on a plinth, a windmill) at a steady rate about its axes.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// Adds Speed times the frame's duration to its node's Euler angles every frame.
class ObjectRotator : public eng::Component {
public:
    glm::vec3 Speed{0.0f};     // degrees per second about x, y and z, default 0
    bool useUnscaled = false;  // turn on while the game is paused too, default false

    void Start() override;
    void Update() override;

    static void DeclareFields(eng::Fields<ObjectRotator>& f) {
        f.Add("Speed", &ObjectRotator::Speed).Add("useUnscaled", &ObjectRotator::useUnscaled);
    }

private:
    // The angles are kept here rather than read back from the node each frame: reading Euler angles
    // out of a rotation can flip to an equivalent triple (pitch past 90) and the spin would reverse.
    glm::vec3 angles_{0.0f};
    glm::quat written_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace brawl
