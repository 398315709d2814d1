#pragma once
// What a component is to the UI passes (a rectangle, a group, a layout, a pager, a graphic, a pointer
// handler, a clipping mask), found with one cached lookup per component type instead of a chain of dynamic
// casts on every node every frame: the layout, draw and raycast passes walk every UI node once per frame and
// per tap.

#include <cstdint>

#include "platform/scene/GameObject.h"

namespace eng {

// Classifies components by their dynamic type (cached per type).
class UIComponentKind {
public:
    enum Bits : std::uint8_t {
        None = 0,
        Rect = 1 << 0,
        Group = 1 << 1,
        Layout = 1 << 2,
        Pager = 1 << 3,
        Graphic = 1 << 4,
        Handler = 1 << 5,
        CanvasRoot = 1 << 6,
        Mask = 1 << 7,
    };
    static std::uint8_t Of(const Component& component);

    // The first live component of the object with that bit, as T (T must be the type the bit names or
    // one of its bases).
    template <class T>
    static T* Find(const GameObject& object, Bits bit) {
        for (const auto& c : object.Components()) {
            if (c->IsAlive() && (Of(*c) & bit) != 0) return static_cast<T*>(c.get());
        }
        return nullptr;
    }
};

}  // namespace eng
