/*
 * Keeps layer names by index and a 32 by 32 collision matrix, one bit mask per layer. Names and
 * matrix are independent: the matrix covers all 32 indices from the start, named or not, so
 * collisions can be set before a name is added.
 */
#include "platform/physics/PhysicsLayers.h"

#include <cassert>

#include "platform/base/Log.h"

namespace eng {

PhysicsLayers::PhysicsLayers() {
    matrix_.fill(0xFFFFFFFFu);
}

// The default constructor runs first and fills the matrix. Repeated names share an index, so {"A",
// "A", "B"} puts B at 1.
PhysicsLayers::PhysicsLayers(std::initializer_list<std::string_view> names) : PhysicsLayers() {
    for (std::string_view n : names) Add(n);
}

int PhysicsLayers::Add(std::string_view name) {
    for (int i = 0; i < Count(); ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    assert(Count() < kMaxLayers && "at most 32 physics layers");
    // Still needed where NDEBUG removes the assert.
    if (Count() >= kMaxLayers) {
        Debug::LogError("PhysicsLayers: no room for layer \"" + std::string(name) + "\" (32 in use)");
        return -1;
    }
    names_.emplace_back(name);
    return Count() - 1;
}

int PhysicsLayers::IndexOf(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    Debug::LogError("PhysicsLayers: no layer named \"" + std::string(name) + "\"");
    return -1;
}

const std::string& PhysicsLayers::NameOf(int layer) const {
    static const std::string kEmpty;
    if (layer < 0 || layer >= Count()) return kEmpty;
    // The reference points into the vector, so a later Add may invalidate it.
    return names_[static_cast<size_t>(layer)];
}

LayerMask PhysicsLayers::MaskOf(std::initializer_list<std::string_view> names) const {
    LayerMask m;
    // An unknown name gives -1, which LayerMask::Of turns into no bits.
    for (std::string_view n : names) m = m | LayerMask::Of(IndexOf(n));
    return m;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) {
        Debug::LogError("PhysicsLayers::SetCollision: layer index out of range");
        return;
    }
    // Writing both directions keeps the matrix symmetric. SetCollision(1, 3, false) clears bit 3
    // in row 1 and bit 1 in row 3.
    auto set = [&](int row, int col) {
        if (collide)
            matrix_[static_cast<size_t>(row)] |= (1u << col);
        else
            matrix_[static_cast<size_t>(row)] &= ~(1u << col);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsLayers::Collides(int a, int b) const {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
    return (matrix_[static_cast<size_t>(a)] & (1u << b)) != 0;
}

LayerMask PhysicsLayers::CollisionMask(int a) const {
    if (a < 0 || a >= kMaxLayers) return LayerMask::None();
    return LayerMask{matrix_[static_cast<size_t>(a)]};
}

}  // namespace eng
