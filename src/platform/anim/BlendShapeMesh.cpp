/*
 * Poses the parts of a mesh from its weighted shapes by recomputing each part from a remembered
 * base pose. Awake brings the weights into range, Start records the base poses and applies the
 * shapes once, and LateUpdate repeats that when SetWeight has moved changeCount_ past
 * appliedChange_. Since each pose is built from the base, repeated updates do not drift and a
 * weight of 0 gives the base back.
 */
#include "platform/anim/BlendShapeMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace eng {

void BlendShapeMesh::Awake() {
    // Designer data may carry weights out of range; the renderer must never see them.
    for (Shape& shape : shapes) {
        const float clamped = std::isfinite(shape.weight) ? std::clamp(shape.weight, 0.0f, MaxWeight) : 0.0f;
        if (clamped != shape.weight) {
            Debug::LogError("BlendShapeMesh on '" + gameObject().Name() + "': weight of shape '" +
                            shape.name + "' is outside 0..100; using " + std::to_string(clamped));
            shape.weight = clamped;
        }
    }
}

void BlendShapeMesh::Start() {
    for (const Shape& shape : shapes) {
        for (const PartOffset& part : shape.parts) {
            Transform* node = part.node.empty() ? &transform() : transform().Find(part.node);
            if (node == nullptr) {
                Debug::LogError("BlendShapeMesh on '" + gameObject().Name() + "': shape '" + shape.name +
                                "' names no part '" + part.node + "'");
                continue;
            }
            // A part named by several shapes is bound once, so LateUpdate sums their offsets onto
            // a single base pose.
            const bool known = std::any_of(bound_.begin(), bound_.end(),
                                           [&](const Bound& b) { return b.node.Get() == node; });
            if (!known)
                bound_.push_back(
                    Bound{node, node->LocalPosition(), node->LocalEulerAngles(), node->LocalScale()});
        }
    }
    // appliedChange_ starts at the largest 64-bit value and so differs from a changeCount_ of 0:
    // this call poses the designer weights even if SetWeight was not called. It must follow the
    // loop, which has to read the poses before offsets are added.
    LateUpdate();
}

void BlendShapeMesh::LateUpdate() {
    if (bound_.empty() || appliedChange_ == changeCount_) return;
    appliedChange_ = changeCount_;
    for (const Bound& b : bound_) {
        Transform* node = b.node.Get();
        if (node == nullptr) continue;
        glm::vec3 position = b.basePosition, euler = b.baseEuler, scale = b.baseScale;
        for (const Shape& shape : shapes) {
            // With a position offset of 2 units and a weight of 25, w is 0.25 and the part moves
            // 0.5 units.
            const float w = shape.weight / MaxWeight;
            if (w <= 0.0f) continue;
            for (const PartOffset& part : shape.parts) {
                Transform* target = part.node.empty() ? &transform() : transform().Find(part.node);
                if (target != node) continue;
                position += part.position * w;
                euler += part.rotation * w;
                scale += part.scale * w;
            }
        }
        node->SetLocalPosition(position);
        node->SetLocalEulerAngles(euler);
        node->SetLocalScale(scale);
    }
}

bool BlendShapeMesh::CheckIndex(int index) const {
    if (index >= 0 && index < Count()) return true;
    // insert reports true only for an index not yet in the set, so a bad index used each frame
    // logs once.
    if (loggedIndexes_.insert(index).second) {
        Debug::LogError("BlendShapeMesh on '" + gameObject().Name() + "': no blend shape at index " +
                        std::to_string(index) + " (it has " + std::to_string(Count()) + "); ignored");
    }
    return false;
}

float BlendShapeMesh::GetWeight(int index) const {
    if (!CheckIndex(index)) return 0.0f;
    return shapes[static_cast<std::size_t>(index)].weight;
}

void BlendShapeMesh::SetWeight(int index, float weight) {
    if (!CheckIndex(index)) return;
    // NaN would pass through clamp and, being unequal to itself, count as a change on each call.
    if (!std::isfinite(weight)) return;
    weight = std::clamp(weight, 0.0f, MaxWeight);
    float& current = shapes[static_cast<std::size_t>(index)].weight;
    if (current == weight) return;
    current = weight;
    ++changeCount_;
}

int BlendShapeMesh::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace eng
