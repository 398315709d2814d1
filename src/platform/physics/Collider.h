#pragma once
// Colliders: the shapes scene objects touch with. A collider belongs to the nearest Rigidbody on its own
// node or above it (all colliders of one body move as one); a collider with no Rigidbody above it is
// static scenery. Shapes follow the node's lossy scale. Triggers report enter/exit and push nothing.

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
class PhysicsWorld;
struct PhysicsScene;

// Base of every collider (the three shapes and CharacterController): trigger flag, owning body, bounds.
class Collider : public Component {
public:
    // An axis-aligned box in world space.
    struct Bounds {
        glm::vec3 center{0.0f};
        glm::vec3 extents{0.0f};  // half the size along each world axis
        glm::vec3 min() const { return center - extents; }
        glm::vec3 max() const { return center + extents; }
        glm::vec3 size() const { return extents * 2.0f; }
        bool Contains(glm::vec3 p) const {
            return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
        }
    };

    bool IsTrigger() const { return isTrigger_; }
    // A trigger reports OnTriggerEnter/Exit to both sides and never pushes or is pushed.
    void SetIsTrigger(bool isTrigger);

    // The body this collider moves with: the nearest active, enabled Rigidbody on its node or above it;
    // null for static colliders and character controllers.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape (current node pose and scale).
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Engine use (PhysicsSystem): the shape relative to the body's node `bodyNode`, scaled by this
    // node's lossy scale. False for character controllers, which are no body shape.
    virtual bool BuildShape(ShapeDesc& out, const Transform& bodyNode) const;

protected:
    // The geometry changed: the body is rebuilt before the next step or query.
    void ShapeChanged();
    // Fields every collider shares, for the shape types' field tables.
    template <class T>
    static void DeclareColliderFields(Fields<T>& f) {
        f.Add("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_));
    }
    // Shape of this node's collider in `bodyNode`'s frame: centre and rotation, lossy scale in `scale`.
    void LocalFrame(const Transform& bodyNode, glm::vec3 center, ShapeDesc& out, glm::vec3& scale) const;

    bool isTrigger_ = false;  // default false

    PhysicsSystem* system_ = nullptr;  // where this collider is registered while active and enabled
    PhysicsScene* scene_ = nullptr;

private:
    friend class PhysicsSystem;
    BodyId body_;  // the world body it is part of, once built
};

// A box collider: `size` along the node's local axes around `center`.
class BoxCollider final : public Collider {
public:
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    glm::vec3 Size() const { return size_; }
    void SetSize(glm::vec3 size);

    Bounds bounds() const override;
    bool BuildShape(ShapeDesc& out, const Transform& bodyNode) const override;

    static void DeclareFields(Fields<BoxCollider>& f);

private:
    glm::vec3 center_{0.0f};  // local units, default (0, 0, 0)
    glm::vec3 size_{1.0f};    // local units, default (1, 1, 1)
};

// A sphere collider; the radius follows the largest axis of the node's lossy scale.
class SphereCollider final : public Collider {
public:
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    Bounds bounds() const override;
    bool BuildShape(ShapeDesc& out, const Transform& bodyNode) const override;

    static void DeclareFields(Fields<SphereCollider>& f);

private:
    glm::vec3 center_{0.0f};  // local units, default (0, 0, 0)
    float radius_ = 0.5f;     // local units, default 0.5
};

// A capsule collider along one local axis; `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    BRAWL_NESTED_ENUM(Axis, X, Y, Z);

    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    Axis Direction() const { return direction_; }
    void SetDirection(Axis direction);

    Bounds bounds() const override;
    bool BuildShape(ShapeDesc& out, const Transform& bodyNode) const override;

    static void DeclareFields(Fields<CapsuleCollider>& f);

private:
    glm::vec3 center_{0.0f};    // local units, default (0, 0, 0)
    float radius_ = 0.5f;       // local units, default 0.5
    float height_ = 2.0f;       // local units including both caps, default 2
    Axis direction_ = Axis::Y;  // default Y
};

}  // namespace eng
