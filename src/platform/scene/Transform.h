#pragma once
// Position, rotation and scale of a scene object and its place in the tree (parent, children in sibling
// order). Local values are stored; world values are derived and cached until something above changes.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace eng {

class Transform final : public Component {
public:
    glm::vec3 LocalPosition() const { return localPosition_; }
    glm::quat LocalRotation() const { return localRotation_; }
    glm::vec3 LocalScale() const { return localScale_; }
    glm::vec3 LocalEulerAngles() const;  // degrees
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;  // degrees
    // Scale in world space as far as it can be expressed without shear.
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    void SetForward(glm::vec3 forward);

    // Turns so that forward points at the target (world point), keeping up as close to `up` as it can.
    void LookAt(glm::vec3 target, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));
    void LookAt(const Transform& target, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));
    void Translate(glm::vec3 offset, bool inWorldSpace = false);
    void Rotate(glm::vec3 eulerDegrees, bool inWorldSpace = false);

    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;  // rotation only
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;
    glm::vec3 TransformVector(glm::vec3 local) const;  // rotation and scale
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    Transform* Parent() const { return parent_; }
    Transform& Root();
    // Moves under `parent` (null: to the scene's roots) as its last child. With worldPositionStays the
    // world pose is kept and the local pose recomputed; otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself as well
    // Descendant by a "Child/Grandchild" path of names; null when absent.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Call count of structural and pose changes below this node, for code that caches derived data.
    bool HasChanged() const { return changed_; }
    void ClearChanged() { changed_ = false; }

private:
    friend class GameObject;
    friend class Scene;

    void MarkDirty();
    void UpdateWorld() const;
    std::vector<Transform*>& SiblingList();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    bool changed_ = true;
};

}  // namespace eng
