/*
 * Decides whether running into a weapon pick-up may open the offer, and opens it with this pick-up
 * and its weapon kind as the content; no weapon is raised here.
 */
#include "weapons/RWKillerPickUp.h"

#include <memory>

#include "gameplay/GameRoot.h"
#include "platform/base/EnumNames.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "player/Player.h"
#include "weapons/RWKiller.h"
#include "weapons/RocketPopup.h"

namespace brawl {

RocketPopup* RWKillerPickUp::Offer() {
    GameRoot* root = GameRoot::TryInstance();
    return root != nullptr && root->RocketScreen ? root->RocketScreen->GetComponent<RocketPopup>() : nullptr;
}

bool RWKillerPickUp::CanPickUp() const {
    GameRoot* root = GameRoot::TryInstance();
    if (root == nullptr || root->CurrentState() != GameRoot::States::Game) return false;
    auto* hero = dynamic_cast<Player*>(root->Player());
    if (hero == nullptr || hero->CurrentState() == Player::States::Rocket) return false;
    if (!hero->CanRaiseRwKiller(Type)) return false;
    RocketPopup* offer = Offer();
    // Tested after the other refusals, so the error is logged just when the missing offer is what
    // stands in the way.
    if (offer == nullptr) {
        eng::Debug::LogError(
            "RWKillerPickUp: no weapon offer (GameRoot.RocketScreen with a RocketPopup) in "
            "the scene; the " +
            std::string(eng::EnumName(Type)) + " pick-up stays");
        return false;
    }
    // An offer already on screen is not replaced by a second pick-up's.
    return !offer->IsShown();
}

void RWKillerPickUp::PickUpAction() {
    RocketPopup* offer = Offer();
    if (offer == nullptr) return;
    auto content = std::make_shared<RocketPopupContent>();
    content->Object = this;
    content->Type = Type;
    offer->Show(content);
}

}  // namespace brawl
