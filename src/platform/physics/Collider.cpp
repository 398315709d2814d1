/*
 * Turns collider settings and node transforms into shape descriptions for the physics system, and
 * into world boxes for callers. Enabling a collider registers it with the current system and
 * disabling it unregisters it. Setters only store the value and mark the scene as changed; no
 * shape is rebuilt here. Each BuildShape calls LocalFrame for the pose relative to the body's
 * node, then applies the returned scale to its own dimensions, because a ShapeDesc has no scale of
 * its own.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace eng {
namespace {

float MaxOf(glm::vec3 v) {
    return std::max({v.x, v.y, v.z});
}

// World box around a local box (centre, half size) under a node's matrix.
Collider::Bounds Around(const glm::mat4& m, glm::vec3 center, glm::vec3 half) {
    // Each world extent sums the absolute contributions of the three local axes, so rotation and
    // scale are both covered. A box of half size 1 turned 45 degrees about Y reaches 0.707 + 0.707
    // = 1.414 along X and Z.
    Collider::Bounds b;
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i)
        b.extents[i] = std::abs(m[0][i]) * half.x + std::abs(m[1][i]) * half.y + std::abs(m[2][i]) * half.z;
    return b;
}

glm::vec3 AxisVector(CapsuleCollider::Axis axis) {
    switch (axis) {
        case CapsuleCollider::Axis::X:
            return {1.0f, 0.0f, 0.0f};
        case CapsuleCollider::Axis::Y:
            return {0.0f, 1.0f, 0.0f};
        case CapsuleCollider::Axis::Z:
            return {0.0f, 0.0f, 1.0f};
    }
    return {0.0f, 1.0f, 0.0f};
}

// Radius and total height of a capsule under a lossy scale.
std::pair<float, float> ScaledCapsule(float radius, float height, CapsuleCollider::Axis axis,
                                      glm::vec3 scale) {
    // The enum value doubles as a vector index. Scale must be non-negative, which both callers
    // ensure with glm::abs. For axis Y and scale (2, 3, 1), radius 0.5 and height 2 become 0.5 * 2
    // = 1 and 2 * 3 = 6.
    const int a = static_cast<int>(axis);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != a) across = std::max(across, scale[i]);
    return {std::abs(radius) * across, std::abs(height) * scale[a]};
}

}  // namespace

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // A controller is a Collider too, but never counts as part of a Rigidbody, even one on its own
    // node.
    if (dynamic_cast<const CharacterController*>(this) != nullptr) return nullptr;
    // The same rule the physics system groups bodies by: nearest Rigidbody, unless a controller comes first.
    for (const Transform* t = &transform(); t != nullptr; t = t->Parent()) {
        // The controller is only noted until all components of the node are seen, so a Rigidbody
        // on the same node wins in either order. Disabled components are skipped, and the search
        // then goes on to the parent.
        bool controller = false;
        for (const auto& c : t->gameObject().Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) return rb;
            controller = controller || dynamic_cast<CharacterController*>(c.get()) != nullptr;
        }
        if (controller) return nullptr;
    }
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system == nullptr) {
        // A run without physics (tools, some tests): the collider simply does nothing.
        static bool warned = false;
        if (!warned) Debug::LogError("Collider on '" + gameObject().Name() + "': no physics system runs");
        warned = true;
        return;
    }
    system->Register(*this);
}

void Collider::OnDisable() {
    // system_ is null when enabling found no physics system, so there is nothing to undo.
    if (system_ != nullptr) system_->Unregister(*this);
}

void Collider::ShapeChanged() {
    // The mark covers the whole scene, not this collider alone. Without a system the new value
    // just waits in its field until BuildShape reads it.
    if (system_ != nullptr) system_->MarkChanged(scene_);
}

bool Collider::BuildShape(ShapeDesc&, const Transform&) const {
    // False means the collider contributes no shape to a body.
    return false;
}

void Collider::LocalFrame(const Transform& bodyNode, glm::vec3 center, ShapeDesc& out,
                          glm::vec3& scale) const {
    const Transform& node = transform();
    // Scale is handed back for the dimensions only; the position below already contains it through
    // TransformPoint. A child offset by 1 under a body node scaled by 2 gets a localPosition of
    // length 2, as the body's own frame is unscaled.
    scale = glm::abs(node.LossyScale());
    const glm::quat toBody = glm::inverse(bodyNode.Rotation());
    out.localPosition = toBody * (node.TransformPoint(center) - bodyNode.Position());
    // Normalizing removes the rounding drift of the quaternion product, since a rotation must have
    // unit length.
    out.localRotation = glm::normalize(toBody * node.Rotation());
    out.isTrigger = isTrigger_;
}

// ---- Box ----------------------------------------------------------------------------------------------

void BoxCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}
void BoxCollider::SetSize(glm::vec3 size) {
    size_ = size;
    ShapeChanged();
}

Collider::Bounds BoxCollider::bounds() const {
    return Around(transform().LocalToWorldMatrix(), center_, glm::abs(size_) * 0.5f);
}

bool BoxCollider::BuildShape(ShapeDesc& out, const Transform& bodyNode) const {
    glm::vec3 scale;
    LocalFrame(bodyNode, center_, out, scale);
    out.kind = ShapeDesc::Kind::Box;
    // Taking the absolute value makes a negative size give the same box as a positive one. Size
    // (2, 1, 1) under scale (1, 3, 1) gives half extents (1, 1.5, 0.5).
    out.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return true;
}

void BoxCollider::DeclareFields(Fields<BoxCollider>& f) {
    DeclareColliderFields(f);
    // Held like a sphere's radius: a box below 0 or far beyond any arena has no sensible volume (an arena
    // wall 1e30 deep slowed the physics fifteenfold and left a level that could not be finished).
    f.Add("center", &BoxCollider::center_).Add("size", &BoxCollider::size_).Range(0, 1000);
}

// ---- Sphere -------------------------------------------------------------------------------------------

void SphereCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

Collider::Bounds SphereCollider::bounds() const {
    Bounds b;
    b.center = transform().TransformPoint(center_);
    b.extents = glm::vec3(std::abs(radius_) * MaxOf(glm::abs(transform().LossyScale())));
    return b;
}

bool SphereCollider::BuildShape(ShapeDesc& out, const Transform& bodyNode) const {
    glm::vec3 scale;
    LocalFrame(bodyNode, center_, out, scale);
    out.kind = ShapeDesc::Kind::Sphere;
    // A sphere cannot become an ellipsoid, so the largest axis scale wins: radius 0.5 under scale
    // (1, 2, 3) becomes 1.5. bounds() uses the same rule and must stay in step with this.
    out.radius = std::abs(radius_) * MaxOf(scale);
    return true;
}

void SphereCollider::DeclareFields(Fields<SphereCollider>& f) {
    DeclareColliderFields(f);
    f.Add("center", &SphereCollider::center_).Add("radius", &SphereCollider::radius_).Range(0, 1000);
}

// ---- Capsule ------------------------------------------------------------------------------------------

void CapsuleCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(Axis direction) {
    direction_ = direction;
    ShapeChanged();
}

Collider::Bounds CapsuleCollider::bounds() const {
    const auto [r, h] = ScaledCapsule(radius_, height_, direction_, glm::abs(transform().LossyScale()));
    const glm::vec3 axis = transform().Rotation() * AxisVector(direction_);
    // Half the distance between the cap centres; 0 when the height is below the diameter, which
    // leaves a sphere's box. The box is this segment's reach on each world axis, widened by the
    // radius. With radius 0.5, height 2 and the axis tilted 45 degrees from Y towards X, the X
    // extent is 0.354 + 0.5 = 0.854.
    const float half = std::max(h * 0.5f - r, 0.0f);
    Bounds b;
    b.center = transform().TransformPoint(center_);
    b.extents = glm::abs(axis) * half + glm::vec3(r);
    return b;
}

bool CapsuleCollider::BuildShape(ShapeDesc& out, const Transform& bodyNode) const {
    glm::vec3 scale;
    LocalFrame(bodyNode, center_, out, scale);
    out.kind = ShapeDesc::Kind::Capsule;
    const auto [r, h] = ScaledCapsule(radius_, height_, direction_, scale);
    out.radius = r;
    // This is the full height with both caps, so whoever builds the capsule must subtract them.
    out.height = h;
    // The world's capsules run along Y; turn them onto the chosen axis.
    constexpr float kQuarter = 1.5707963267948966f;
    // The turn is multiplied on the right, so it acts in the collider's own frame before the
    // node's rotation. Minus 90 degrees about Z takes +Y to +X, and plus 90 about X takes +Y to
    // +Z; Y needs no turn.
    if (direction_ == Axis::X)
        out.localRotation = out.localRotation * glm::angleAxis(-kQuarter, glm::vec3(0.0f, 0.0f, 1.0f));
    else if (direction_ == Axis::Z)
        out.localRotation = out.localRotation * glm::angleAxis(kQuarter, glm::vec3(1.0f, 0.0f, 0.0f));
    return true;
}

void CapsuleCollider::DeclareFields(Fields<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f.Add("center", &CapsuleCollider::center_)
        .Add("radius", &CapsuleCollider::radius_)
        .Range(0, 1000)
        .Add("height", &CapsuleCollider::height_)
        .Range(0, 1000)
        .Add("direction", &CapsuleCollider::direction_);
}

}  // namespace eng
