#pragma once
// What a component learns about a collision that has just begun (OnCollisionEnter): the other side, its
// body and object, where the two touch and how fast they met.

#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// The record handed to OnCollisionEnter, seen from the receiving side ("this"). Its pointers are valid
// during the hook only: keep a Ref to anything needed later.
struct Collision {
    // One touching point between this side and the other.
    struct ContactPoint {
        glm::vec3 point{0.0f};             // world position of the touch
        glm::vec3 normal{0.0f};            // world unit normal, pointing from the other side towards this one
        float separation = 0.0f;           // units, negative while the two overlap
        Collider* thisCollider = nullptr;  // the collider of the receiving side at this point
        Collider* otherCollider = nullptr;  // the other side's collider at this point
    };

    Collider* collider = nullptr;      // the other side's collider (the first one that touched)
    Rigidbody* rigidbody = nullptr;    // the other side's body; null for static colliders and controllers
    GameObject* gameObject = nullptr;  // the object of the other collider
    Transform* transform = nullptr;    // its node
    // Velocity of this side relative to the other (this minus other) at the first point, before the step
    // that brought them together, units/s.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // at least one

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace eng
