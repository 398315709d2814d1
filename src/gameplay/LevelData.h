#pragma once
// A level record: where the hero, the boss, the scenery and the pickups stand, on which arena, and the
// level's numbers. One designer file per level (assets/levels/<Name>.json); its file name is the
// level's name as analytics reports it.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/DataAsset.h"
#include "gameplay/PowerMeterLevelData.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"

namespace brawl {

class Arena;

// The sense of a level's numbers, so a slip of the designer's keyboard is refused with its file and
// field instead of a level that cannot end.
namespace LevelLimits {
// Scene units from the arena's centre along each axis: the shipped arenas' walls stand 11.8 out and
// their floors end at 20, so a point further out than this is off every arena (a hero out there falls
// for ever and the level never ends).
inline constexpr double ArenaReach = 30.0;
// Boss hit points: the hero's throws run out long before a boss of thousands falls (the shipped bosses
// take 4 to 12 hits).
inline constexpr double MaxBossHp = 100.0;
// The hero's base hit points: each is one mark of the hit-point bar (the shipped levels give 3 to 5).
inline constexpr double MaxPlayerHp = 20.0;
// Launch speed of the boss's bullets, scene units per second: much faster and a bullet passes through
// the hero and the walls between two physics steps (the shipped bosses throw at 14 to 18).
inline constexpr double MaxAttackForce = 60.0;
// Coins for one win: keeps any number of wins far from the coin total's limit (the shipped levels pay
// 50 to 150).
inline constexpr double MaxReward = 100000.0;
}  // namespace LevelLimits

// Where the hero starts.
struct PlayerSpawnData {
    glm::vec3 Position{0.0f};  // scene units, default origin
    float Rotation = 0.0f;     // degrees about the vertical axis, default 0

    static void DeclareFields(eng::Fields<PlayerSpawnData>& f) {
        f.Add("Position", &PlayerSpawnData::Position)
            .Range(-LevelLimits::ArenaReach, LevelLimits::ArenaReach)
            .Add("Rotation", &PlayerSpawnData::Rotation);
    }
};

// One piece of loose scenery.
struct InteractableObjectSpawnData {
    glm::vec3 Position{0.0f};  // scene units, default origin
    glm::vec3 Rotation{0.0f};  // Euler degrees, default none
    bool IsActivated = false;  // starts active; default false
    bool IsTutorial = false;   // the first level points at it; default false
    int Id = 0;                // index into LevelSettings.InteractableObjectTemplates; default 0

    static void DeclareFields(eng::Fields<InteractableObjectSpawnData>& f) {
        f.Add("Position", &InteractableObjectSpawnData::Position)
            .Range(-LevelLimits::ArenaReach, LevelLimits::ArenaReach)
            .Add("Rotation", &InteractableObjectSpawnData::Rotation)
            .Add("IsActivated", &InteractableObjectSpawnData::IsActivated)
            .Add("IsTutorial", &InteractableObjectSpawnData::IsTutorial)
            .Add("Id", &InteractableObjectSpawnData::Id);
    }
};

// One pickup (coin, hat, heavy weapon, magnet).
struct PickableObjectSpawnData {
    int Id = 0;                // index into LevelSettings.PickableTemplates; default 0
    glm::vec3 Position{0.0f};  // scene units, default origin
    glm::vec3 Rotation{0.0f};  // Euler degrees, default none

    static void DeclareFields(eng::Fields<PickableObjectSpawnData>& f) {
        f.Add("Id", &PickableObjectSpawnData::Id)
            .Add("Position", &PickableObjectSpawnData::Position)
            .Range(-LevelLimits::ArenaReach, LevelLimits::ArenaReach)
            .Add("Rotation", &PickableObjectSpawnData::Rotation);
    }
};

// The arena the level is fought on.
struct PlatformData {
    int Id = 0;                        // designer's label, not read by code; default 0
    eng::TemplateRef<Arena> Template;  // the arena template to create; default none

    static void DeclareFields(eng::Fields<PlatformData>& f) {
        f.Add("Id", &PlatformData::Id).Add("Template", &PlatformData::Template).Required();
    }
};

// The boss of the level and its fight values.
struct BossSettings {
    int TemplateId = 0;             // index into LevelSettings.Bosses; default 0
    glm::vec3 SpawnPosition{0.0f};  // only the height is used, and only with the template's UseOwnY
    float SpawnRotation = 0.0f;     // degrees about the vertical axis, default 0
    int HP = 0;                     // starting hit points, default 0
    float MoveSpeed = 0.0f;         // scene units per second along the ring, default 0
    std::vector<int> StopsId;       // arena point indexes the boss stops at, in order; default none
    glm::vec2 StopTime{0.0f};       // seconds: minimum and maximum length of a stop; default 0, 0
    float AttackDelay = 0.0f;       // seconds from idling to the next charge, default 0
    float AttackForce = 0.0f;       // bullet launch speed in scene units per second, default 0
    // Templates of the scenery the boss hurls (their Bullet component arrives with the boss bullets).
    std::vector<eng::TemplateRef<>> BulletTypes;

    static void DeclareFields(eng::Fields<BossSettings>& f) {
        f.Add("TemplateId", &BossSettings::TemplateId)
            .Add("SpawnPosition", &BossSettings::SpawnPosition)
            .Range(-LevelLimits::ArenaReach, LevelLimits::ArenaReach)
            .Add("SpawnRotation", &BossSettings::SpawnRotation)
            .Add("HP", &BossSettings::HP)
            .Range(1, LevelLimits::MaxBossHp)
            .Add("MoveSpeed", &BossSettings::MoveSpeed)
            .Range(0, 1000)
            .Add("StopsId", &BossSettings::StopsId)
            .MaxCount(eng::AssetLimits::MaxPlacedPerList)
            .Add("StopTime", &BossSettings::StopTime)
            .Range(0, 3600)
            .Add("AttackDelay", &BossSettings::AttackDelay)
            .Range(0, 3600)
            .Add("AttackForce", &BossSettings::AttackForce)
            .Range(0, LevelLimits::MaxAttackForce)
            .Add("BulletTypes", &BossSettings::BulletTypes)
            .MaxCount(eng::AssetLimits::MaxPlacedPerList);
    }
};

// One level record (see the top of this file).
class LevelData {
public:
    bool IsPowerMeter = false;  // a bonus stop for the power-meter scene, not a fight; default false
    ::brawl::PowerMeterLevelData PowerMeterData;
    PlayerSpawnData Player;
    std::vector<InteractableObjectSpawnData> InteractableObjects;  // spawned in this order
    std::vector<PickableObjectSpawnData> PickableObjects;          // spawned in this order
    ::brawl::PlatformData PlatformData;
    ::brawl::BossSettings BossSettings;
    int SegmentLevelID = 0;  // designer's label, not read by code; default 0
    int Reward = 0;          // coins for winning the level; default 0
    int PlayerHp = 0;        // the hero's base maximum hit points here; default 0 (the hero takes it as 1)

    // The asset's name: its file name without folder and extension.
    const std::string& Name() const { return name_; }
    void SetAssetName(std::string name) { name_ = std::move(name); }
    // The file it was read from ("levels/Level_01.json"), for messages that send a designer to it.
    const std::string& AssetPath() const { return path_; }
    void SetAssetPath(std::string path) { path_ = std::move(path); }

    static void DeclareFields(eng::Fields<LevelData>& f) {
        f.Add("IsPowerMeter", &LevelData::IsPowerMeter)
            .Add("PowerMeterData", &LevelData::PowerMeterData)
            .Add("Player", &LevelData::Player)
            .Add("InteractableObjects", &LevelData::InteractableObjects)
            .MaxCount(eng::AssetLimits::MaxPlacedPerList)
            .Add("PickableObjects", &LevelData::PickableObjects)
            .MaxCount(eng::AssetLimits::MaxPlacedPerList)
            .Add("PlatformData", &LevelData::PlatformData)
            .Required()
            .Add("BossSettings", &LevelData::BossSettings)
            .Required()
            .Add("SegmentLevelID", &LevelData::SegmentLevelID)
            .Add("Reward", &LevelData::Reward)
            .Range(0, LevelLimits::MaxReward)
            .Add("PlayerHp", &LevelData::PlayerHp)
            .Range(0, LevelLimits::MaxPlayerHp);
    }

private:
    std::string name_;
    std::string path_;
};

}  // namespace brawl

namespace eng {
// A level record referenced by asset path ("levels/Level_01").
template <>
struct FieldCodec<std::shared_ptr<const brawl::LevelData>> {
    static void Read(std::shared_ptr<const brawl::LevelData>& out, const FieldReader& v) {
        out = brawl::DataAsset<brawl::LevelData>::LoadField(v);
    }
};
}  // namespace eng
