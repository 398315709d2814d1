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
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"

namespace brawl {

class Arena;

// Where the hero starts.
struct PlayerSpawnData {
    glm::vec3 Position{0.0f};  // scene units, default origin
    float Rotation = 0.0f;     // degrees about the vertical axis, default 0

    static void DeclareFields(eng::Fields<PlayerSpawnData>& f) {
        f.Add("Position", &PlayerSpawnData::Position).Add("Rotation", &PlayerSpawnData::Rotation);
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
            .Add("SpawnRotation", &BossSettings::SpawnRotation)
            .Add("HP", &BossSettings::HP)
            .Add("MoveSpeed", &BossSettings::MoveSpeed)
            .Range(0, 1000)
            .Add("StopsId", &BossSettings::StopsId)
            .Add("StopTime", &BossSettings::StopTime)
            .Range(0, 3600)
            .Add("AttackDelay", &BossSettings::AttackDelay)
            .Range(0, 3600)
            .Add("AttackForce", &BossSettings::AttackForce)
            .Add("BulletTypes", &BossSettings::BulletTypes);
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

    static void DeclareFields(eng::Fields<LevelData>& f) {
        f.Add("IsPowerMeter", &LevelData::IsPowerMeter)
            .Add("PowerMeterData", &LevelData::PowerMeterData)
            .Add("Player", &LevelData::Player)
            .Add("InteractableObjects", &LevelData::InteractableObjects)
            .Add("PickableObjects", &LevelData::PickableObjects)
            .Add("PlatformData", &LevelData::PlatformData)
            .Required()
            .Add("BossSettings", &LevelData::BossSettings)
            .Required()
            .Add("SegmentLevelID", &LevelData::SegmentLevelID)
            .Add("Reward", &LevelData::Reward)
            .Add("PlayerHp", &LevelData::PlayerHp);
    }

private:
    std::string name_;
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
