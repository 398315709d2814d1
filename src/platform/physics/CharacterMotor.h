#pragma once
// Internal to src/platform/physics: moves one character controller's capsule by sweeps (Bullet's own
// kinematic character controller jitters in corners and clips through walls). Used by PhysicsWorld.

#include "platform/physics/PhysicsWorldImpl.h"

namespace eng {

// The sweep-and-slide mover of one controller for the duration of one Move call.
class CharacterMotor {
public:
    CharacterMotor(PhysicsWorld::Impl& impl, std::uint32_t slot);

    // Depenetrates, then steps up, slides horizontally (up to 4 sweeps), and steps down / falls.
    PhysicsWorld::CollisionFlags Move(glm::vec3 displacement);

    // (Re)makes the capsule from the slot's settings; the object must be out of the world.
    static void BuildShape(Slot& ctrl);
    // Places the collision object at the slot's position.
    static void Place(PhysicsWorld::Impl& impl, Slot& ctrl);

private:
    struct Hit {
        bool hit = false;
        float fraction = 1.0f;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};
        const btCollisionObject* object = nullptr;
        int child = -1;
    };

    struct Attempt {
        btVector3 centre{0, 0, 0};
        std::uint8_t flags = 0;
        bool grounded = false;
    };

    Attempt Try(btVector3 centre, glm::vec3 displacement, float stepUp);
    Hit Sweep(const btVector3& from, const btVector3& motion) const;
    void Depenetrate(btVector3& centre) const;
    btVector3 Slide(btVector3 centre, btVector3 motion, bool horizontal, float footStart,
                    std::uint8_t& flags);
    bool OnEdge(const Hit& hit) const;
    void Touch(const Hit& hit);

    PhysicsWorld::Impl& impl_;
    Slot& ctrl_;
    float cosSlope_;
};

}  // namespace eng
