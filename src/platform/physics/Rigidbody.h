#pragma once
// A simulated body: the node it sits on and the colliders on that node and below it (down to the next
// Rigidbody) move as one, under gravity, forces and contacts; or, while kinematic, only where the game
// moves it, pushing dynamic bodies out of the way.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace eng {

class PhysicsSystem;
struct PhysicsScene;
class PhysicsWorld;

// The physics body component. Settings made before the body exists (before its first step) are kept
// and applied when it is built. A Rigidbody without any collider is not simulated.
class Rigidbody final : public Component {
public:
    // How AddForce reads its vector:
    //   Force          N, spread over the next physics step      (dv = F / m * step)
    //   Acceleration   units/s^2 over the next step, mass ignored (dv = a * step)
    //   Impulse        N*s, at once                               (dv = J / m)
    //   VelocityChange units/s, at once, mass ignored             (dv = v)
    enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

    float Mass() const { return mass_; }
    void SetMass(float mass);  // kg, must be positive
    bool IsKinematic() const { return isKinematic_; }
    // Kinematic bodies move only by MovePosition/MoveRotation or their node; becoming dynamic starts at rest.
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return drag_; }
    void SetDrag(float drag);  // fraction of linear velocity lost per second, 0..1
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);  // fraction of angular velocity lost per second, 0..1
    bool Continuous() const { return continuous_; }
    void SetContinuous(bool continuous);  // swept collision for fast thin things; takes effect on rebuild

    glm::vec3 Velocity() const;  // units/s
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;  // radians/s
    void SetAngularVelocity(glm::vec3 angularVelocity);

    // The body's pose (its node's pose); setting it teleports the body and its node.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    glm::vec3 WorldCenterOfMass() const;

    // For kinematic bodies: travel there during the next physics step, pushing dynamic bodies on the
    // way (a dynamic body is placed there at the start of the next step instead).
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`: along the line from (centre - up * upwardsModifier) to the
    // body's centre of mass, with `force` at the centre falling off linearly to nothing at `radius`
    // (radius <= 0: no fall-off). Bodies at or beyond the radius are not touched.
    void AddExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(Fields<Rigidbody>& f);

    // Engine use (PhysicsSystem).
    BodyDesc Describe() const;

private:
    friend class PhysicsSystem;
    // The world and the body, with pending changes applied first; null when not simulated.
    PhysicsWorld* Ready() const;
    // The world while the body exists, without applying pending changes: settings stored here reach a
    // body rebuilt later through Describe.
    PhysicsWorld* Live() const;

    float mass_ = 1.0f;                // kg, default 1
    bool isKinematic_ = false;         // default false
    bool useGravity_ = true;           // default true
    float drag_ = 0.0f;                // fraction of linear velocity lost per second, default 0
    float angularDrag_ = 0.05f;        // fraction of angular velocity lost per second, default 0.05
    bool continuous_ = false;          // default false
    glm::vec3 velocity_{0.0f};         // units/s, until the body exists
    glm::vec3 angularVelocity_{0.0f};  // radians/s, until the body exists

    PhysicsSystem* system_ = nullptr;
    PhysicsScene* scene_ = nullptr;
    BodyId body_;
};

}  // namespace eng
