#pragma once
// Routes the back key (Escape on desktop, the back button on a phone) to the window on top, which closes
// itself the way its own close or skip button would; with no window open, in a fight, it pauses the level.
// One per scene that has windows.

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// Back key -> Popup::Top()->OnBack().
class BackKey : public eng::Component {
public:
    void Update() override;
    static void DeclareFields(eng::Fields<BackKey>&) {}
};

}  // namespace brawl
