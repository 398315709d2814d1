#pragma once
// Field tables name members through the concrete component type; widgets inherit many of their fields,
// and a pointer to a base member does not deduce as a member of the derived type. Derived<T>(&B::m)
// makes the conversion explicit.

namespace eng {

template <class T, class V, class B>
constexpr V T::*Derived(V B::*member) {
    return static_cast<V T::*>(member);
}

}  // namespace eng
