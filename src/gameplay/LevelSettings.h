#pragma once
// The level-building record of the game settings: the level list in use and the templates levels are
// built from, plus the effect templates other parts of the fight read.

#include <memory>
#include <vector>

#include "gameplay/IBoss.h"
#include "gameplay/IInteractable.h"
#include "gameplay/IPlayer.h"
#include "gameplay/LevelsSettings.h"
#include "platform/assets/Template.h"

namespace brawl {

class Arena;
class PickableObject;

// GameSettings.LevelSettings.
struct LevelSettings {
    // GameSettings.LevelSettings (read through the settings asset).
    static const LevelSettings& Get();              // defined in settings/SettingsAccess.cpp
    std::shared_ptr<const LevelsSettings> Current;  // the level list in use; default none
    // Indexed by InteractableObjectSpawnData.Id.
    std::vector<eng::TemplateRef<IInteractable>> InteractableObjectTemplates;
    // Indexed by PickableObjectSpawnData.Id; each root carries a pickable (a coin, a hat, a weapon).
    std::vector<eng::TemplateRef<PickableObject>> PickableTemplates;
    eng::TemplateRef<IPlayer> PlayerTemplate;
    std::vector<eng::TemplateRef<IBoss>> Bosses;  // indexed by BossSettings.TemplateId
    eng::TemplateRef<> HitVfx;                    // bullets and minigun hitting
    eng::TemplateRef<> MissVfx;                   // a throw passing the boss by or striking short of it
    eng::TemplateRef<> ExplosionVfx;              // boss death
    eng::TemplateRef<> ShieldVfx;                 // hero invulnerability
    eng::TemplateRef<> ActivateItemVfx;           // scenery becoming active
    eng::TemplateRef<> ResurrectVfx;              // revive
    eng::TemplateRef<> PlayerHitVfx;              // boss bullet hitting the hero
    float CalmObjectWeight = 100.0f;              // body mass of resting scenery, default 100
    // Broken pieces left lying about at most; beyond it the oldest at rest fade away. Default 12.
    int MaxLoosePieces = 12;
    float LoosePieceFadeTime = 0.6f;       // seconds a piece takes to fade, default 0.6
    eng::TemplateRef<Arena> DefaultArena;  // not used by code; default none

    static void DeclareFields(eng::Fields<LevelSettings>& f) {
        f.Add("Current", &LevelSettings::Current)
            .Required()
            .Add("InteractableObjectTemplates", &LevelSettings::InteractableObjectTemplates)
            .Add("PickableTemplates", &LevelSettings::PickableTemplates)
            .Add("PlayerTemplate", &LevelSettings::PlayerTemplate)
            .Required()
            .Add("Bosses", &LevelSettings::Bosses)
            .MinCount(1)
            .Add("HitVfx", &LevelSettings::HitVfx)
            .Add("MissVfx", &LevelSettings::MissVfx)
            .Add("ExplosionVfx", &LevelSettings::ExplosionVfx)
            .Add("ShieldVfx", &LevelSettings::ShieldVfx)
            .Add("ActivateItemVfx", &LevelSettings::ActivateItemVfx)
            .Add("ResurrectVfx", &LevelSettings::ResurrectVfx)
            .Add("PlayerHitVfx", &LevelSettings::PlayerHitVfx)
            .Add("CalmObjectWeight", &LevelSettings::CalmObjectWeight)
            .Add("MaxLoosePieces", &LevelSettings::MaxLoosePieces)
            .Range(0, 1000)
            .Add("LoosePieceFadeTime", &LevelSettings::LoosePieceFadeTime)
            .Range(0.0f, 10.0f)
            .Add("DefaultArena", &LevelSettings::DefaultArena);
    }
};

}  // namespace brawl
