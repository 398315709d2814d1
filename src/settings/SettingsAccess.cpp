// The records each part of the game reads, reached through the settings assets that hold them. The parts
// name only their own record (LevelSettings::Get()), so they need not include the assets that gather
// every record, and those assets can include every part.

#include "boss/HpBar.h"
#include "settings/GameSettings.h"
#include "settings/MenuSettings.h"
#include "settings/UISettings.h"

namespace brawl {

// Returns a reference into the shared asset, not a copy, so it is good only as long as that
// GameSettings instance lives. The other accessors here work the same way.
const LevelSettings& LevelSettings::Get() {
    return GameSettings::Instance().LevelSettings;
}
// This record is held by the interface asset, not by GameSettings, although the weapons code
// declares it.
const AimAnimationSettings& AimAnimationSettings::Get() {
    return UISettings::Instance().AimAnimationSettings;
}
const CoinSettings& CoinSettings::Get() {
    return GameSettings::Instance().CoinSettings;
}
// The asset's field is called Magnet, without the Settings ending that the other records keep.
const MagnetSettings& MagnetSettings::Get() {
    return GameSettings::Instance().Magnet;
}
const PlayerSettings& PlayerSettings::Get() {
    return GameSettings::Instance().PlayerSettings;
}
const PlayerBulletSettings& PlayerBulletSettings::Get() {
    return GameSettings::Instance().PlayerBulletSettings;
}
const CameraSettings& CameraSettings::Get() {
    return GameSettings::Instance().CameraSettings;
}

const SceneLoadingSettings& SceneLoadingSettings::Get() {
    return UISettings::Instance().SceneLoadingSettings;
}
const PlayerHpBarSettings& PlayerHpBarSettings::Get() {
    return UISettings::Instance().PlayerHpBarSettings;
}
const HitAnnouncerSettings& HitAnnouncerSettings::Get() {
    return UISettings::Instance().HitAnnouncerSettings;
}
// One of two records of this type: this one lives in UISettings and serves the counter outside the
// power meter, while PowerMeter() returns the one in MenuSettings. A change to one leaves the
// other as it was.
const ScoreUISettings& ScoreUISettings::Get() {
    return UISettings::Instance().ScoreUISettings;
}
// The record type is nested in HpBar and its field is named BossHpInfo, so a search for the type
// name alone misses the designer data's key.
const HpBar::BossHpBar& HpBar::BossHpBar::Get() {
    return UISettings::Instance().BossHpInfo;
}
const PopupBgSettings& PopupBgSettings::Get() {
    return UISettings::Instance().PopupBgSettings;
}
const ButtonAppearSettings& ButtonAppearSettings::Get() {
    return UISettings::Instance().ButtonAppearSettings;
}
const WinScreenSettings& WinScreenSettings::Get() {
    return UISettings::Instance().WinScreenSettings;
}

// Same type as Get() but a separate record, so the counter inside the power meter can be tuned
// alone.
const ScoreUISettings& ScoreUISettings::PowerMeter() {
    return MenuSettings::Instance().PowerMeterScoreCounterSettings;
}
const PowerMeterSettings& PowerMeterSettings::Get() {
    return MenuSettings::Instance().PowerMeterSettings;
}
const BoatSettings& BoatSettings::Get() {
    return MenuSettings::Instance().BoatSettings;
}
const MenuCharacterSettings& MenuCharacterSettings::Get() {
    return MenuSettings::Instance().MenuCharacterSettings;
}

const RateUsSettings& RateUsSettings::Get() {
    return MenuSettings::Instance().RateUsSettings;
}

const SkinsPopupSettings& SkinsPopupSettings::Get() {
    return MenuSettings::Instance().SkinsPopupSettings;
}

}  // namespace brawl
