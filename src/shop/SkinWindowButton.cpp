/*
 * Works out from the save and the catalogue whether the shop button's badge is due, and switches
 * the badge object to match.
 */
#include "shop/SkinWindowButton.h"

#include "shop/SkinButton.h"
#include "shop/SkinsPopup.h"
#include "skins/SkinOwnership.h"
#include "skins/SkinsData.h"

namespace brawl {

bool SkinWindowButton::HasSomethingNew() {
    if (!SkinsPopup::HasEnoughCoins()) return false;
    const SkinsData& catalogue = SkinsData::Instance();
    bool hatLocked = false;
    bool anyNew = false;
    // One pass gathers two separate facts, as the record that is new need not be the locked hat.
    for (const SkinsData::SkinData& skin : catalogue.Skins) {
        if (skin.Slot == SkinsData::SkinSlot::Head && !SkinOwnership::IsSkinPurchased(skin.Name()))
            hatLocked = true;
        if (SkinButton::IsNew(skin)) anyNew = true;
    }
    return hatLocked && anyNew;
}

void SkinWindowButton::Refresh() {
    if (eng::GameObject* badge = NewIndicator.Get()) badge->SetActive(HasSomethingNew());
}

}  // namespace brawl
