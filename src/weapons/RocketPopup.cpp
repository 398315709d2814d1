/*
 * Runs a rewarded-ad offer from opening to closing. ShowBefore freezes time, hides the game UI and
 * fills in the name and preview from the popup's content, and CloseBefore undoes the freeze and
 * the hiding. In between, TakeItem starts an ad whose two callbacks lead to OnGetRewardVideo or
 * OnFailRewardVideo, and both of these close the popup. The adShown_ flag blocks a second ad and a
 * cancel while one is running.
 */
#include "weapons/RocketPopup.h"

#include <cctype>

#include "gameplay/GameRoot.h"
#include "platform/base/EnumNames.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "popups/AdsCalls.h"

namespace brawl {

std::string RocketPopup::Placement(IRwKiller::RwKillerType type) {
    std::string name(eng::EnumName(type));
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string RocketPopup::DisplayName(IRwKiller::RwKillerType type) {
    switch (type) {
        case IRwKiller::RwKillerType::RocketGun:
            return "ROCKET GUN";
        case IRwKiller::RwKillerType::MiniGun:
            return "MINIGUN";
        case IRwKiller::RwKillerType::Airstrike:
            return "AIRSTRIKE";
    }
    // Reached only by a value without a case above, which then shows its raw enum name.
    return std::string(eng::EnumName(type));
}

void RocketPopup::ShowBefore() {
    // Taken before the content check, so the world is held even when there is no content to show.
    freeze_ = eng::TimeScaleHold("weapon offer");
    adShown_ = false;
    GameRoot* root = GameRoot::TryInstance();
    if (root != nullptr && root->UI) root->UI->SetActive(false);
    auto content = GetContent<RocketPopupContent>();
    if (content == nullptr) return;
    if (eng::Label* name = weaponName.Get()) name->SetText(DisplayName(content->Type));
    if (RwKillerRenderer* preview = renderer.Get()) preview->Show(content->Type);
}

void RocketPopup::TakeItem() {
    auto content = GetContent<RocketPopupContent>();
    if (content == nullptr || adShown_) return;
    // The ad answers later, so the callbacks hold a Ref and test it before calling back into the
    // popup.
    eng::Ref<RocketPopup> self(this);
    const bool shown = AdsCalls::ShowRewardAd(
        [self] {
            if (self) self->OnGetRewardVideo();
        },
        [self] {
            if (self) self->OnFailRewardVideo();
        },
        Placement(content->Type), nullptr);
    // With no ad ready the offer stays with its buttons.
    adShown_ = shown;
}

void RocketPopup::OnGetRewardVideo() {
    adShown_ = false;
    auto content = GetContent<RocketPopupContent>();
    if (content != nullptr) {
        // The pick-up goes before the hero is looked up, so it is used up even when no hero can
        // take the weapon.
        if (PickableObject* pickup = content->Object.Get()) pickup->DestroyObject();
        GameRoot* root = GameRoot::TryInstance();
        if (IPlayer* hero = root != nullptr ? root->Player() : nullptr) {
            hero->ActivateRwKiller(content->Type);
        } else {
            eng::Debug::LogError("RocketPopup: no hero to hand the " + Placement(content->Type) + " to");
        }
    }
    Close();
}

void RocketPopup::OnFailRewardVideo() {
    adShown_ = false;
    Close();
}

void RocketPopup::Cancel() {
    if (adShown_) return;  // the ad has the screen; its own answer closes the offer
    Close();
}

void RocketPopup::OnBack() {
    // Back counts as a refusal only while noThanks is visible; before that the key does nothing.
    if (noThanks && noThanks->ActiveInHierarchy()) Cancel();
}

bool RocketPopup::CloseBefore() {
    freeze_.Release();
    GameRoot* root = GameRoot::TryInstance();
    if (root != nullptr && root->UI) root->UI->SetActive(true);
    if (root != nullptr && root->RocketRenderer) root->RocketRenderer->SetActive(false);
    if (RwKillerRenderer* preview = renderer.Get()) preview->Hide();
    return true;
}

}  // namespace brawl
