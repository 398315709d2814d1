/*
 * Ties component types to the names that scene data uses and adds the icons in the same pass.
 */
#include "hud/RegisterHudTypes.h"

#include "hud/BoneAttacher.h"
#include "hud/GamePictures.h"
#include "hud/HitAnnouncer.h"
#include "hud/ObjectRotator.h"
#include "hud/PlayerHpBar.h"
#include "hud/ScoreCounter.h"
#include "hud/TransformUI.h"
#include "platform/assets/ComponentRegistry.h"

namespace brawl {

void RegisterHudTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a repeated call returns at once. There is no lock, so call it from
    // one thread.
    done = true;
    // These strings must match the names in the data.
    eng::ComponentRegistry::Register<TransformUI>("TransformUI");
    eng::ComponentRegistry::Register<ObjectRotator>("ObjectRotator");
    eng::ComponentRegistry::Register<BoneAttacher>("BoneAttacher");
    // The HUD's icons (coin, heart, hand...) that scenes and effects name.
    RegisterGamePictures();
    eng::ComponentRegistry::Register<PlayerHpBar>("PlayerHpBar");
    eng::ComponentRegistry::Register<ScoreCounter>("ScoreCounter");
    eng::ComponentRegistry::Register<HitAnnouncer>("HitAnnouncer");
}

}  // namespace brawl
