#pragma once
// Welds the Rigidbody on its own node to `connectedBody`. Bodies joined by fixed joints (directly or
// through others) move as one rigid piece, with no sag, until a joint is broken or destroyed; then the
// piece falls apart into its parts, each keeping the velocity it had.

#include "platform/assets/FieldCodec.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
struct PhysicsScene;

// A rigid weld between two bodies; needs a Rigidbody on its own node. A joint without a connected body
// holds nothing (it is logged once): pieces cannot be nailed to the world.
class FixedJoint final : public Component {
public:
    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    bool IsBroken() const { return broken_; }
    // Lets go at once (before the next step or query) and destroys this joint at the end of the frame.
    // Destroy(joint) does the same.
    void Break();

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(Fields<FixedJoint>& f);

private:
    friend class PhysicsSystem;

    Ref<Rigidbody> connectedBody_;  // default none
    bool broken_ = false;
    PhysicsSystem* system_ = nullptr;
    PhysicsScene* scene_ = nullptr;
};

}  // namespace eng
