#pragma once
// The bonus data of a power-meter stop: the rewards the level prefers for its three stages.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"

namespace brawl {

// What a power-meter stage grants (saved as integers in level data and settings).
BRAWL_ENUM(PowerMeterRewardType, Coins, Hat, Skin, Heart);

// One reward: coins (Value = amount), a hat or a skin (Value = index into SkinsData.Skins), or a heart.
struct PowerMeterStepData {
    PowerMeterRewardType Type = PowerMeterRewardType::Coins;
    int Value = 0;

    static void DeclareFields(eng::Fields<PowerMeterStepData>& f) {
        f.Add("Type", &PowerMeterStepData::Type).Add("Value", &PowerMeterStepData::Value);
    }
};

// LevelData.PowerMeterData.
struct PowerMeterLevelData {
    // Preferred rewards from the top stage down: Steps[0] for stage 3, [1] for stage 2, [2] for stage 1;
    // may be shorter or empty.
    std::vector<PowerMeterStepData> Steps;

    static void DeclareFields(eng::Fields<PowerMeterLevelData>& f) {
        f.Add("Steps", &PowerMeterLevelData::Steps);
    }
};

}  // namespace brawl
