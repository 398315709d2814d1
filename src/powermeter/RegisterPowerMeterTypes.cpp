/*
 * Makes the power meter's components creatable by name and its button calls reachable by text,
 * once per process.
 */
#include "powermeter/RegisterPowerMeterTypes.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"
#include "powermeter/ArrowBulbs.h"
#include "powermeter/PowerMeterController.h"
#include "powermeter/PowerMeterRewardItem.h"
#include "powermeter/RewardItemPopup.h"

namespace brawl {

void RegisterPowerMeterTypes() {
    // The flag is set before the first registration, so a repeated call returns without adding any
    // name twice.
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<PowerMeterController>("PowerMeterController");
    eng::ComponentRegistry::Register<PowerMeterRewardItem>("PowerMeterRewardItem");
    eng::ComponentRegistry::Register<ArrowBulbs>("ArrowBulbs");
    eng::ComponentRegistry::Register<RewardItemPopup>("RewardItemPopup");
    // Buttons find these calls by the text, so a renamed C++ method must keep its old string here
    // or the scene's binding no longer matches.
    eng::UIActions::Register<PowerMeterController>("PowerMeterController.TryShowAds",
                                                   &PowerMeterController::TryShowAds);
    eng::UIActions::Register<PowerMeterController>("PowerMeterController.ExitPowerMeter",
                                                   &PowerMeterController::ExitPowerMeter);
    eng::UIActions::Register<RewardItemPopup>("RewardItemPopup.Cancel", &RewardItemPopup::Cancel);
}

}  // namespace brawl
