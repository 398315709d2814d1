#pragma once
// Controller of the level-building state: creates the arena, the hero, the boss, the scenery and the
// pickups of the level the level number points to, and hands them to GameRoot. Its static level-number
// functions map the ever-growing level number onto the level list (used by the map, power meter, ads
// and analytics).

#include <memory>
#include <string>
#include <vector>

#include "core/IStateController.h"
#include "gameplay/Arena.h"
#include "gameplay/IBoss.h"
#include "gameplay/IInteractable.h"
#include "gameplay/IPlayer.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/LevelsSettings.h"
#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace brawl {

// Builds one level per scene load (see the top of this file).
class LevelBuilder : public eng::Component, public IStateController {
public:
    // The level number to build (not normalised).
    class EnterData : public EnterDataBase {
    public:
        int Level = 0;
    };
    // What was spawned, for GameRoot.
    class ExitData : public ExitDataBase {
    public:
        eng::Ref<IPlayer> Player;
        eng::Ref<IBoss> Boss;
        int WinReward = 0;
        std::vector<eng::Ref<IInteractable>> Interactables;
    };

    // Set in the scene: the object whose label shows "Level N" (also kept in LevelLabelText()).
    eng::Ref<eng::GameObject> levelLabel;

    // Level-number functions over the list in use (GameSettings.LevelSettings.Current) or a given one.
    // An empty or missing list is a configuration error: logged once per list, and the functions return
    // kNoLevel (index), 0 (loop), "" (name) or null (data) at once.
    static constexpr int kNoLevel = -1;
    static int GetNormalizedLevelId(int level);
    static int GetNormalizedLevelId(int level, const LevelsSettings* levels);
    static int GetLevelLoop(int level);
    static int GetLevelLoop(int level, const LevelsSettings* levels);
    static const LevelData* GetLevelData(int level);
    static const LevelData* GetLevelData(int level, const LevelsSettings* levels);
    static std::string GetLevelName(int level);
    static std::string GetLevelName(int level, const LevelsSettings* levels);

    // The problem that stops `data` from being built with `settings` ("" when it can be built): the
    // level record and field, the bad value and the list it indexes.
    static std::string Validate(const LevelData& data, const LevelSettings& settings);

    void OnEntered(EnterDataBase* data) override;
    std::shared_ptr<ExitDataBase> OnExited() override;

    const std::string& LevelLabelText() const { return levelLabelText_; }
    // The arena built for this level, or null.
    Arena* BuiltArena() const { return arena_.Get(); }

    static void DeclareFields(eng::Fields<LevelBuilder>& f) {
        f.Add("levelLabel", &LevelBuilder::levelLabel);
    }

private:
    static const LevelSettings& levelSettings();
    bool Build(int level);
    void DestroySpawned();

    eng::Ref<IPlayer> player_;
    eng::Ref<IBoss> boss_;
    std::vector<eng::Ref<IInteractable>> interactableObjects_;
    int winReward_ = 0;
    eng::Ref<Arena> arena_;
    std::vector<eng::Ref<eng::GameObject>>
        spawned_;  // everything made by the build, for undoing a failed one
    std::string levelLabelText_;
};

}  // namespace brawl
