#pragma once
// The hero's skin and hat as the hero uses them.
//
// Seam: SkinController (the worn skin set and hat) is not built yet. The real SkinController derives
// from SkinControllerSeam (or the seam becomes an alias of it). A hero without one wears nothing extra.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace brawl {

// What the hero asks of its skin controller: put the worn set on, and where the hat sits.
class SkinControllerSeam : public eng::Component {
public:
    eng::Ref<eng::Transform> HatSlot;  // the hat mount, default none

    // Applies the saved skin set and hat to the hero.
    virtual void ImplementSet() = 0;

    // Field tables of derived controllers start with this.
    template <class T>
    static void DeclareSkinControllerFields(eng::Fields<T>& f) {
        f.template Add<eng::Ref<eng::Transform>>("HatSlot", &T::HatSlot);
    }
};

}  // namespace brawl
