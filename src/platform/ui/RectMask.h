#pragma once
// Clips what its subtree draws (and what can be tapped there) to its own rectangle: a progress fill that
// slides out of its frame, a scrolling list.

#include "platform/scene/Component.h"

namespace eng {

template <class Owner>
class Fields;

// A clipping viewport for a UI subtree.
class RectMask final : public Component {
public:
    static void DeclareFields(Fields<RectMask>&) {}
};

}  // namespace eng
