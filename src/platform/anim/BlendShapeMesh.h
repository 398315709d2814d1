#pragma once
// Named blend-shape weights (0..100) of a mesh. Clips and tweens set them. Our meshes are composed of
// primitive parts, so a shape is defined in the designer data as offsets of named parts (position,
// Euler rotation, scale) that apply in full at weight 100; several shapes add up. ChangeCount lets a
// reader skip meshes whose weights did not move since it last looked.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"

namespace eng {

class BlendShapeMesh : public Component {
public:
    static constexpr float MaxWeight = 100.0f;

    // How one part moves when a shape is at full weight.
    struct PartOffset {
        std::string node;          // path from this object ("Button/Cap"); "" is this object
        glm::vec3 position{0.0f};  // added to the part's local position, units
        glm::vec3 rotation{0.0f};  // added to its local Euler angles, degrees
        glm::vec3 scale{0.0f};     // added to its local scale
        static void DeclareFields(Fields<PartOffset>& f) {
            f.Add("node", &PartOffset::node)
                .Add("position", &PartOffset::position)
                .Add("rotation", &PartOffset::rotation)
                .Add("scale", &PartOffset::scale);
        }
    };

    // One shape as designers list it; the list order is the shape index.
    struct Shape {
        std::string name;
        float weight = 0.0f;  // 0..100, default 0
        std::vector<PartOffset> parts;
        static void DeclareFields(Fields<Shape>& f) {
            f.Add("name", &Shape::name).Add("weight", &Shape::weight).Add("parts", &Shape::parts);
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
    void Start() override;
    // Poses the parts after all frame updates, so clips and tweens of this frame are seen.
    void LateUpdate() override;

    static void DeclareFields(Fields<BlendShapeMesh>& f) { f.Add("shapes", &BlendShapeMesh::shapes); }

private:
    bool CheckIndex(int index) const;

    struct Bound {
        Ref<Transform> node;
        glm::vec3 basePosition{0.0f};
        glm::vec3 baseEuler{0.0f};
        glm::vec3 baseScale{1.0f};
    };
    std::vector<Bound> bound_;  // one per distinct part, in first-mention order
    std::uint64_t appliedChange_ = ~std::uint64_t{0};
    std::uint64_t changeCount_ = 0;
    mutable std::unordered_set<int> loggedIndexes_;
};

}  // namespace eng
