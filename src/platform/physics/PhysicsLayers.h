#pragma once
// The physics layers of a scene: up to 32 named layers and which of them collide with which.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A set of layers, one bit per layer index; queries and the collision matrix speak in masks.
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask All() { return LayerMask{0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return LayerMask{0u}; }
    static constexpr LayerMask Of(int layer) {
        return (layer >= 0 && layer < 32) ? LayerMask{1u << layer} : LayerMask{0u};
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask{bits | o.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// The layer table the game hands to every physics world: names by index and the collision matrix.
// Every layer collides with every layer until told otherwise.
class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 32;

    PhysicsLayers();
    // Layers get the indices of their order in the list; more than 32 names is a programmer error.
    explicit PhysicsLayers(std::initializer_list<std::string_view> names);

    // Adds a name at the next free index and returns it; an existing name returns its index.
    int Add(std::string_view name);
    // -1 (and a log line) when no layer has this name, so a typo in designer data is visible.
    int IndexOf(std::string_view name) const;
    // The name of a layer index, empty for an unused index.
    const std::string& NameOf(int layer) const;
    int Count() const { return static_cast<int>(names_.size()); }

    // A mask of the named layers; unknown names are logged and left out.
    LayerMask MaskOf(std::initializer_list<std::string_view> names) const;

    // Symmetric: whether bodies on layer a touch bodies on layer b.
    void SetCollision(int a, int b, bool collide);
    bool Collides(int a, int b) const;
    // All layers that layer a collides with.
    LayerMask CollisionMask(int a) const;

private:
    std::vector<std::string> names_;
    std::array<std::uint32_t, kMaxLayers> matrix_{};
};

}  // namespace eng
