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

bool BlendShapeMesh::CheckIndex(int index) const {
    if (index >= 0 && index < Count()) return true;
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
