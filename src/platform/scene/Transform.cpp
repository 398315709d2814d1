/*
 * Stores position, rotation and scale relative to the parent and derives world values on demand.
 * Setters write local values and call MarkDirty, which flags the subtree; world reads go through
 * UpdateWorld, which refreshes the ancestors first and caches the result. World setters convert
 * into the parent's space and end in the local setters. The sibling lists edited here are also the
 * scene's tree, so changes of parent or order invalidate its tree order.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/MathUtil.h"
#include "platform/scene/Scene.h"

namespace eng {

glm::vec3 Transform::LocalEulerAngles() const {
    return Math::QuatToEuler(localRotation_);
}

void Transform::SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    MarkDirty();
}
void Transform::SetLocalRotation(glm::quat rotation) {
    // Normalizing keeps rounding errors from building up over repeated rotations; a zero
    // quaternion has no direction to keep.
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(Math::EulerToQuat(degrees));
}

// A dirty transform has only dirty descendants, because cleaning a child through UpdateWorld
// cleans its ancestors first. That rule lets the walk stop early, so several setters in a row cost
// one walk of the subtree.
void Transform::MarkDirty() {
    changed_ = true;
    if (dirty_) return;  // everything below is already dirty
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied from right to left: scale, then rotation, then translation, so the position is
    // neither scaled nor turned by the transform's own values.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_ != nullptr) {
        localToWorld_ = parent_->LocalToWorldMatrix() * local;
        // Kept apart from the matrix, since a rotation cannot be read back reliably once scale or
        // shear is mixed in.
        worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}
glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    // The fourth column of the matrix is its translation.
    return glm::vec3(LocalToWorldMatrix()[3]);
}
glm::quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}
glm::vec3 Transform::EulerAngles() const {
    return Math::QuatToEuler(Rotation());
}

// Multiplies scales per axis and ignores the rotations between levels, so it is exact only when
// those keep the axes aligned. Parent (2, 1, 1) and child (3, 1, 1) give (6, 1, 1).
glm::vec3 Transform::LossyScale() const {
    glm::vec3 scale = localScale_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) scale *= p->localScale_;
    return scale;
}

void Transform::SetPosition(glm::vec3 position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
    } else {
        // Needs an invertible parent matrix, so no axis of the parent's scale may be zero.
        SetLocalPosition(glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(position, 1.0f)));
    }
}

void Transform::SetRotation(glm::quat rotation) {
    if (parent_ == nullptr) {
        SetLocalRotation(rotation);
    } else {
        // Undoes the parent's turn: under a parent at 90 degrees about an axis, a world rotation
        // of 120 about that axis is stored as 30.
        SetLocalRotation(glm::inverse(parent_->Rotation()) * rotation);
    }
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Math::EulerToQuat(degrees));
}

// The two steps are independent: the position converts through the parent alone, and turning a
// transform does not move its origin.
void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * Math::Forward;
}
glm::vec3 Transform::Right() const {
    return Rotation() * Math::Right;
}
glm::vec3 Transform::Up() const {
    return Rotation() * Math::Up;
}
void Transform::SetForward(glm::vec3 forward) {
    SetRotation(Math::LookRotation(forward));
}

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
    const glm::vec3 direction = target - Position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(Math::LookRotation(direction, up));
}
void Transform::LookAt(const Transform& target, glm::vec3 up) {
    LookAt(target.Position(), up);
}

void Transform::Translate(glm::vec3 offset, bool inWorldSpace) {
    // A local offset is turned but not scaled: under a scale of 3, an offset of length 1 still
    // moves the object by 1 world unit.
    SetPosition(Position() + (inWorldSpace ? offset : TransformDirection(offset)));
}

void Transform::Rotate(glm::vec3 eulerDegrees, bool inWorldSpace) {
    const glm::quat delta = Math::EulerToQuat(eulerDegrees);
    if (inWorldSpace) {
        // Multiplying on the left turns about the world axes, on the right about the transform's
        // own.
        SetRotation(delta * Rotation());
    } else {
        SetLocalRotation(localRotation_ * delta);
    }
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    // With w = 1 the translation applies. For an unrotated root at (5, 0, 0) with scale 2, the
    // point (1, 0, 0) becomes (7, 0, 0); TransformVector gives (2, 0, 0) and TransformDirection
    // (1, 0, 0).
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return Rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(Rotation()) * world;
}
glm::vec3 Transform::TransformVector(glm::vec3 local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 0.0f));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

// Follows the current parent_, so a reference taken before a change of parent still names the old
// list.
std::vector<Transform*>& Transform::SiblingList() {
    return parent_ != nullptr ? parent_->children_ : gameObject().scene().roots_;
}

// With worldPositionStays the local values are recomputed to hold the world pose; without it they
// stay and the object moves with its new parent. The transform becomes the last sibling either
// way.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        assert(false && "a transform cannot become a child of its own subtree");
        return;
    }
    assert(parent == nullptr || &parent->gameObject().scene() == &gameObject().scene());
    // Read before parent_ changes, because these values depend on the old chain.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    auto& oldList = SiblingList();
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    SiblingList().push_back(this);
    gameObject().scene().treeOrderValid_ = false;

    if (worldPositionStays) {
        if (parent_ == nullptr) {
            // The fields are written directly, and the single MarkDirty below covers them all.
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        } else {
            localPosition_ = glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(worldPosition, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRotation);
            const glm::vec3 parentScale = parent_->LossyScale();
            // Dividing by the magnitude and restoring the sign keeps mirrored parents right: world
            // 2 under -4 gives -0.5, and -4 times -0.5 is 2 again. A parent axis of 0 gives a
            // local scale of 0 there, not infinity.
            localScale_ =
                worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
        }
    }
    MarkDirty();
    GameObject& object = gameObject();
    // Hooks run only if the new parent changes the effective activity, and after all links are in
    // place, so they see the finished tree.
    if (object.placed_ &&
        object.activeInHierarchy_ !=
            (object.activeSelf_ && (parent_ == nullptr || parent_->gameObject().ActiveInHierarchy()))) {
        object.RefreshActiveInHierarchy(parent_ == nullptr || parent_->gameObject().ActiveInHierarchy());
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = const_cast<Transform*>(this)->SiblingList();
    const auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the removal, so the index counts the other siblings and is the final place: in
    // A, B, C, D, moving A to 2 gives B, C, A, D.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    gameObject().scene().treeOrderValid_ = false;
    changed_ = true;
}

void Transform::SetAsLastSibling() {
    // The size still counts this transform, one too many after its removal; the clamp brings it
    // down to the end.
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Walks one path part at a time; an empty path returns this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty and "." parts stay on the same node, so "a//b" and "a/./b" both mean "a/b".
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (const Transform* child : node->children_) {
            // The first live child of that name is taken for good. If the rest of the path fails
            // below it, siblings of the same name are not tried.
            if (child->gameObject().IsAlive() && child->gameObject().Name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        node = next;
    }
    return const_cast<Transform*>(node);
}

void Transform::DetachChildren() {
    // Copied because SetParent erases each child from children_. The children become the last
    // roots in their old order and keep their world pose.
    const std::vector<Transform*> children = children_;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

}  // namespace eng
