#pragma once
// A bare Bullet world holding the same bodies as a PhysicsWorld, with none of our layer (no layer
// filter, no contact notifications, no triggers or controllers): the yardstick our physics benchmark
// measures PhysicsWorld's own cost against, and a quick way to check whether odd behaviour is Bullet's.

#include <memory>

#include "platform/physics/PhysicsTypes.h"

namespace eng {

// Bullet with its default filters and nothing else; bodies are addressed by creation order.
class BulletBaseline {
public:
    explicit BulletBaseline(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
    ~BulletBaseline();
    BulletBaseline(const BulletBaseline&) = delete;
    BulletBaseline& operator=(const BulletBaseline&) = delete;

    // Same shapes, mass, damping, friction, pose and velocities as PhysicsWorld would build; trigger
    // shapes are skipped, and a lone shape off its node is placed where it is (GetPosition then names
    // the shape's place). Returns the body's index.
    int AddBody(const BodyDesc& desc);
    // Places a kinematic body (the bare stand-in for a character controller) where it is told.
    void MoveKinematic(int body, glm::vec3 position);
    void Step(float dt);
    void ApplyImpulse(int body, glm::vec3 impulse);
    glm::vec3 GetPosition(int body) const;
    int BodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
