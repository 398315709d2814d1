#pragma once
// The map's shop button: its "new" badge says that the coins cover the next random hat, some hat is
// still locked, and some coin cosmetic is affordable and not owned.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace brawl {

// The shop button's badge (see the top of this file).
class SkinWindowButton : public eng::Component {
public:
    eng::Ref<eng::GameObject> NewIndicator;  // the badge

    // Shows or hides the badge from the save as it is now.
    void Refresh();
    // Whether the badge is due (the rule above).
    static bool HasSomethingNew();

    void Start() override { Refresh(); }

    static void DeclareFields(eng::Fields<SkinWindowButton>& f) {
        f.Add("NewIndicator", &SkinWindowButton::NewIndicator);
    }
};

}  // namespace brawl
