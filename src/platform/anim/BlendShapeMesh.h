#pragma once
// Named blend-shape weights (0..100) of a mesh. Clips and tweens set them; the renderer reads them to
// deform its mesh and uses ChangeCount to skip meshes whose weights did not move since it last looked.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace eng {

class BlendShapeMesh : public Component {
public:
    static constexpr float MaxWeight = 100.0f;

    // One shape as designers list it; the list order is the shape index.
    struct Shape {
        std::string name;
        float weight = 0.0f;  // 0..100, default 0
        static void DeclareFields(Fields<Shape>& f) {
            f.Add("name", &Shape::name).Add("weight", &Shape::weight);
        }
    };

    std::vector<Shape> shapes;  // designer field "shapes"

    int Count() const { return static_cast<int>(shapes.size()); }
    // 0 for an index that names no shape (logged once per index).
    float GetWeight(int index) const;
    // Clamped to 0..100; an index that names no shape is logged once and ignored.
    void SetWeight(int index, float weight);
    // -1 when no shape has that name.
    int IndexOf(std::string_view name) const;
    // Grows by one whenever a weight actually changes.
    std::uint64_t ChangeCount() const { return changeCount_; }

    void Awake() override;

    static void DeclareFields(Fields<BlendShapeMesh>& f) { f.Add("shapes", &BlendShapeMesh::shapes); }

private:
    bool CheckIndex(int index) const;

    std::uint64_t changeCount_ = 0;
    mutable std::unordered_set<int> loggedIndexes_;
};

}  // namespace eng
