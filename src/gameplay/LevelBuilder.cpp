/*
 * Maps an unbounded level number onto a finite level list, checks the record found there and
 * spawns its arena, hero, boss, scenery and pickups. OnEntered drives this: Build fetches the
 * record through GetLevelData and refuses it through Validate before anything exists, then creates
 * the objects one by one, noting them in spawned_. If a step fails, DestroySpawned removes what
 * was made so far. On success LevelInited is fired, if there is a GameRoot, and OnExited later
 * copies the gathered references and the reward into an ExitData. The static functions touch no
 * member, so they work without a builder object.
 */
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelSettings.h"

#include <array>
#include <cmath>
#include <unordered_map>

#include "gameplay/Arena.h"
#include "gameplay/GameRoot.h"
#include "gameplay/PickableObject.h"
#include "persistence/PlayerData.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/DataErrors.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"

namespace brawl {
namespace {

// The list's size, or 0 after reporting (once per list) why there is nothing to play.
int CountOrReport(const LevelsSettings* levels) {
    // Null is itself a case to report, so it cannot be the start value: a missing list would then
    // compare equal to it and go unreported.
    static const void* reported = &reported;  // no list has this address, a missing one included
    if (levels != nullptr && levels->Count() > 0) return levels->Count();
    if (reported != levels) {
        reported = levels;
        eng::Debug::LogError(
            levels == nullptr ? "GameSettings.LevelSettings.Current: no level list is set; at least one "
                                "level is needed"
                              : "GameSettings.LevelSettings.Current: the level list is empty; at least one "
                                "level is needed");
    }
    return 0;
}

// count must be above 0, or the remainder divides by zero; callers test CountOrReport first. With
// 10 levels, level 9 gives 9, level 10 gives 0 and level 23 gives 3. A negative level passes
// through unchanged, so kNoLevel stays kNoLevel.
int Normalized(int level, int count) {
    return level < 0 ? level : level % count;
}

// Builds, for example, "Level 'Level_01': BossSettings.TemplateId is 5, outside
// LevelSettings.Bosses (3 entries)".
std::string IndexProblem(const LevelData& data, const std::string& field, int value, const std::string& list,
                         std::size_t size) {
    return "Level '" + data.Name() + "': " + field + " is " + std::to_string(value) + ", outside " + list +
           " (" + std::to_string(size) + (size == 1 ? " entry)" : " entries)");
}

std::string EmptyTemplate(const LevelData& data, const std::string& field) {
    return "Level '" + data.Name() + "': " + field + " names no template";
}

// Counts the records that start at one spot, in one pass over the level: a pile of bodies costs the
// physics the square of its height, so no spot may hold more than a few. Spots are cells of the
// closeness distance; records in one cell share a spot.
class SpotCounter {
public:
    // The first record that tips its spot over the limit makes the problem.
    std::string Add(const LevelData& data, const std::string& field, const glm::vec3& position) {
        // floor rounds down on both sides of zero, where a bare cast would round towards it and
        // make the cell around the origin twice as wide. If the cell were 0.5, x = -0.2 would land
        // in cell -1 and x = 0.2 in cell 0; a cast would put both in 0. Two records close together
        // but across a cell border count as separate spots.
        const double cell = eng::AssetLimits::OneSpotDistance;
        const Key key{static_cast<long long>(std::floor(position.x / cell)),
                      static_cast<long long>(std::floor(position.y / cell)),
                      static_cast<long long>(std::floor(position.z / cell))};
        // A new key starts at 0, so the first record at a spot counts as 1. Exactly
        // MaxBodiesAtOneSpot records are accepted; the next one is refused.
        if (++counts_[key] <= eng::AssetLimits::MaxBodiesAtOneSpot) return "";
        return "Level '" + data.Name() + "': " + field + ": more than " +
               std::to_string(eng::AssetLimits::MaxBodiesAtOneSpot) +
               " objects start at one spot (move the copies apart or remove them)";
    }

private:
    using Key = std::array<long long, 3>;
    // The standard library has no hash for std::array, so the map needs this one. Multiplying
    // before each xor makes the order of the coordinates matter, so cells such as (1, 2, 3) and
    // (3, 2, 1) do not collide by design. The unsigned arithmetic wraps on overflow, and a
    // collision costs only time because the map still compares whole keys.
    struct Hash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = 0;
            for (long long v : k) h = h * 1000003u ^ std::hash<long long>()(v);
            return h;
        }
    };
    std::unordered_map<Key, std::size_t, Hash> counts_;
};

}  // namespace

const LevelSettings& LevelBuilder::levelSettings() {
    return LevelSettings::Get();
}

int LevelBuilder::GetNormalizedLevelId(int level) {
    return GetNormalizedLevelId(level, levelSettings().Current.get());
}
int LevelBuilder::GetNormalizedLevelId(int level, const LevelsSettings* levels) {
    const int count = CountOrReport(levels);
    return count == 0 ? kNoLevel : Normalized(level, count);
}

int LevelBuilder::GetLevelLoop(int level) {
    return GetLevelLoop(level, levelSettings().Current.get());
}
// Loops count from 1, and 0 is kept for "no list". With 10 levels, levels 0 to 9 are loop 1, level
// 10 starts loop 2 and level 25 is in loop 3.
int LevelBuilder::GetLevelLoop(int level, const LevelsSettings* levels) {
    const int count = CountOrReport(levels);
    return count == 0 ? 0 : 1 + level / count;
}

const LevelData* LevelBuilder::GetLevelData(int level) {
    return GetLevelData(level, levelSettings().Current.get());
}
// Null has two causes: no playable list, which CountOrReport has dealt with, or an empty entry in
// the list, which is reported here on each call. That message gives both the raw level number and
// the wrapped index, since the designer needs the index to find the entry.
const LevelData* LevelBuilder::GetLevelData(int level, const LevelsSettings* levels) {
    const int count = CountOrReport(levels);
    if (count == 0) return nullptr;
    const LevelData* data = (*levels)[Normalized(level, count)];
    if (data == nullptr) {
        eng::DataErrors::Report(
            "Level number " + std::to_string(level) + " has no level record (list index " +
            std::to_string(Normalized(level, count)) + " of " + std::to_string(count) + ")");
    }
    return data;
}

std::string LevelBuilder::GetLevelName(int level) {
    return GetLevelName(level, levelSettings().Current.get());
}
std::string LevelBuilder::GetLevelName(int level, const LevelsSettings* levels) {
    const LevelData* data = GetLevelData(level, levels);
    return data != nullptr ? data->Name() : std::string();
}

// Stops at the first problem found. Build indexes the template lists and dereferences their assets
// without further tests, so a new template lookup there needs its check added here.
std::string LevelBuilder::Validate(const LevelData& data, const LevelSettings& settings) {
    if (!data.PlatformData.Template) return EmptyTemplate(data, "PlatformData.Template");
    if (!settings.PlayerTemplate) return EmptyTemplate(data, "LevelSettings.PlayerTemplate");
    const int bossId = data.BossSettings.TemplateId;
    // The size is cast to int to keep the comparison signed. An empty list refuses even the
    // default id 0, because 0 >= 0.
    if (bossId < 0 || bossId >= static_cast<int>(settings.Bosses.size())) {
        return IndexProblem(data, "BossSettings.TemplateId", bossId, "LevelSettings.Bosses",
                            settings.Bosses.size());
    }
    if (!settings.Bosses[static_cast<std::size_t>(bossId)]) {
        return EmptyTemplate(data, "LevelSettings.Bosses[" + std::to_string(bossId) + "]");
    }
    // Only the templates this level refers to are checked, so an empty slot in the settings does
    // not stop levels that never use it.
    for (std::size_t i = 0; i < data.InteractableObjects.size(); ++i) {
        const int id = data.InteractableObjects[i].Id;
        const std::string field = "InteractableObjects[" + std::to_string(i) + "].Id";
        if (id < 0 || id >= static_cast<int>(settings.InteractableObjectTemplates.size())) {
            return IndexProblem(data, field, id, "LevelSettings.InteractableObjectTemplates",
                                settings.InteractableObjectTemplates.size());
        }
        if (!settings.InteractableObjectTemplates[static_cast<std::size_t>(id)]) {
            return EmptyTemplate(data,
                                 "LevelSettings.InteractableObjectTemplates[" + std::to_string(id) + "]");
        }
    }
    for (std::size_t i = 0; i < data.PickableObjects.size(); ++i) {
        const int id = data.PickableObjects[i].Id;
        const std::string field = "PickableObjects[" + std::to_string(i) + "].Id";
        if (id < 0 || id >= static_cast<int>(settings.PickableTemplates.size())) {
            return IndexProblem(data, field, id, "LevelSettings.PickableTemplates",
                                settings.PickableTemplates.size());
        }
        if (!settings.PickableTemplates[static_cast<std::size_t>(id)]) {
            return EmptyTemplate(data, "LevelSettings.PickableTemplates[" + std::to_string(id) + "]");
        }
    }
    // One counter serves both loops, so scenery and pickups at the same spot add up towards one
    // limit. The record named in the message is the one that tips the count, not necessarily the
    // one that is misplaced.
    SpotCounter spots;
    for (std::size_t i = 0; i < data.InteractableObjects.size(); ++i) {
        const std::string field = "InteractableObjects[" + std::to_string(i) + "].Position";
        if (std::string problem = spots.Add(data, field, data.InteractableObjects[i].Position);
            !problem.empty())
            return problem;
    }
    for (std::size_t i = 0; i < data.PickableObjects.size(); ++i) {
        const std::string field = "PickableObjects[" + std::to_string(i) + "].Position";
        if (std::string problem = spots.Add(data, field, data.PickableObjects[i].Position); !problem.empty())
            return problem;
    }
    return "";
}

void LevelBuilder::OnEntered(EnterDataBase* data) {
    // The cast gives null both for null data and for data of another type, so the one test below
    // covers both.
    auto* enter = dynamic_cast<EnterData*>(data);
    if (enter == nullptr) {
        eng::Debug::LogError("LevelBuilder: entered without a level number; nothing is built");
        return;
    }
    if (!Build(enter->Level)) {
        DestroySpawned();
        // The flow cannot go on without a level: said on screen, and a headless run stops.
        eng::DataErrors::Report("LevelBuilder: level number " + std::to_string(enter->Level) +
                                " is not built (see the lines above for the file and field)");
    }
}

// Each object enters spawned_ right after it is created, before its components are looked up. Keep
// that order for new objects: a return of false between the two would leave an object that
// DestroySpawned cannot find.
bool LevelBuilder::Build(int level) {
    const LevelSettings& settings = levelSettings();
    const LevelData* levelData = GetLevelData(level, settings.Current.get());
    if (levelData == nullptr) return false;
    if (std::string problem = Validate(*levelData, settings); !problem.empty()) {
        eng::DataErrors::Report(problem);
        return false;
    }

    // Shows the raw level number, not the wrapped one. With 10 levels, level 12 plays the record
    // at index 2 under the text "Level 13".
    levelLabelText_ =
        "Level " + std::to_string(static_cast<long long>(level) + 1);  // no wrap at the last level number
    // The label is optional: without the object or its Label component the build goes on, and
    // LevelLabelText() still has the text.
    if (eng::GameObject* label = levelLabel.Get()) {
        if (auto* text = label->GetComponent<eng::Label>()) text->SetText(levelLabelText_);
    }

    // The arena stands unrotated at the world origin (glm takes w first), so the record's
    // positions serve as both world and arena positions. It comes before the boss, whose start is
    // read from it.
    eng::GameObject* arenaObject =
        eng::Instantiate(*levelData->PlatformData.Template.asset, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    if (arenaObject == nullptr) return false;
    spawned_.emplace_back(arenaObject);
    arena_ = arenaObject->GetComponent<Arena>();
    glm::vec3 firstPoint{0.0f};
    if (!arena_) {
        eng::DataErrors::Report("Level '" + levelData->Name() +
                                "': PlatformData.Template has no Arena component");
        return false;
    }
    // Point 0 is where the boss starts, so an arena without points cannot hold a fight. firstPoint
    // is filled in here and used when the boss is created.
    if (!arena_->TryGetBossPoint(0, firstPoint)) {
        eng::DataErrors::Report("Level '" + levelData->Name() +
                                "': the arena of PlatformData.Template has no boss points");
        return false;
    }

    eng::GameObject* playerObject =
        eng::Instantiate(*settings.PlayerTemplate.asset, levelData->Player.Position,
                         eng::Math::EulerToQuat({0.0f, levelData->Player.Rotation, 0.0f}));
    if (playerObject == nullptr) return false;
    spawned_.emplace_back(playerObject);
    player_ = playerObject->GetComponent<IPlayer>();
    if (!player_) {
        eng::DataErrors::Report("LevelSettings.PlayerTemplate has no player component");
        return false;
    }
    // The record gives the base and the player's saved bonus is added on top: PlayerHp 3 with a
    // bonus of 2 makes 5.
    player_->SetMaxHp(levelData->PlayerHp + PlayerData::Instance().BonusHealth());

    const BossSettings& bossSettings = levelData->BossSettings;
    // Validate has already checked this index and that the slot names a template.
    const auto& bossTemplate = settings.Bosses[static_cast<std::size_t>(bossSettings.TemplateId)];
    eng::GameObject* bossObject = eng::Instantiate(
        *bossTemplate.asset, firstPoint, eng::Math::EulerToQuat({0.0f, bossSettings.SpawnRotation, 0.0f}));
    if (bossObject == nullptr) return false;
    spawned_.emplace_back(bossObject);
    boss_ = bossObject->GetComponent<IBoss>();
    if (!boss_) {
        eng::DataErrors::Report("LevelSettings.Bosses[" + std::to_string(bossSettings.TemplateId) +
                                "] has no boss component");
        return false;
    }
    // The flag sits on the boss component, so the height can only be corrected after the boss
    // exists. For an arena point (4, 0, 2) and a SpawnPosition of (9, 1.5, 9), the boss ends at
    // (4, 1.5, 2): x and z still come from the arena.
    if (boss_->UseOwnY) {
        bossObject->transform().SetPosition({firstPoint.x, bossSettings.SpawnPosition.y, firstPoint.z});
    }
    boss_->SetBossSettings(bossSettings);

    // A successful build leaves this list filled for OnExited, so another build on the same
    // component would otherwise append to the old entries.
    interactableObjects_.clear();
    for (std::size_t i = 0; i < levelData->InteractableObjects.size(); ++i) {
        const InteractableObjectSpawnData& spawn = levelData->InteractableObjects[i];
        const auto& source = settings.InteractableObjectTemplates[static_cast<std::size_t>(spawn.Id)];
        eng::GameObject* object =
            eng::Instantiate(*source.asset, spawn.Position, eng::Math::EulerToQuat(spawn.Rotation));
        if (object == nullptr) return false;
        spawned_.emplace_back(object);
        // A single object carries its interactable on the root; a joined group (DestroyableObject) carries
        // one on every part below its root, and every part is scenery of the level.
        std::vector<IInteractable*> parts;
        // An interactable on the root ends the search; the children are looked through only when
        // the root has none.
        if (auto* own = object->GetComponent<IInteractable>()) {
            parts.push_back(own);
        } else {
            object->GetComponentsInChildren<IInteractable>(parts, true);
        }
        if (parts.empty()) {
            eng::DataErrors::Report("LevelSettings.InteractableObjectTemplates[" + std::to_string(spawn.Id) +
                                    "] has no interactable component");
            return false;
        }
        // The active flag goes to every part, the tutorial mark to the first alone. A group of
        // three parts adds three entries to interactableObjects_, so an index in that list need
        // not match the index of the spawn record.
        for (std::size_t p = 0; p < parts.size(); ++p) {
            parts[p]->SetIsActive(spawn.IsActivated);
            // One pointer per record: a group's first part stands for the group.
            parts[p]->IsTutorialPickup = spawn.IsTutorial && p == 0;
            interactableObjects_.emplace_back(parts[p]);
        }
    }

    // Pickups are not passed on in the ExitData: spawned_ holds them only until the build
    // succeeds, and the component lookup merely confirms that the template is a pickable.
    for (const PickableObjectSpawnData& spawn : levelData->PickableObjects) {
        const auto& source = settings.PickableTemplates[static_cast<std::size_t>(spawn.Id)];
        eng::GameObject* object =
            eng::Instantiate(*source.asset, spawn.Position, eng::Math::EulerToQuat(spawn.Rotation));
        if (object == nullptr) return false;
        spawned_.emplace_back(object);
        if (object->GetComponent<PickableObject>() == nullptr) {
            eng::DataErrors::Report("LevelSettings.PickableTemplates[" + std::to_string(spawn.Id) + "] (" +
                                    source.asset->Name() + ") has no pickable component");
            return false;
        }
    }

    // Queued by the flow's machine: it runs once this entry has finished, so the reward below is set
    // before the state is left.
    if (GameRoot* root = GameRoot::TryInstance()) root->Fire(GameRoot::Triggers::LevelInited);
    winReward_ = levelData->Reward;
    // DestroySpawned walks only this list, so once it is empty a later failed build cannot destroy
    // the objects of this level.
    spawned_.clear();  // built: the objects now belong to the level
    return true;
}

// Clears the references along with the objects, so that an OnExited after a failed build hands
// over an empty player, boss and scenery list instead of references to destroyed objects.
void LevelBuilder::DestroySpawned() {
    for (const eng::Ref<eng::GameObject>& object : spawned_) {
        if (object) eng::Destroy(object.Get());
    }
    spawned_.clear();
    player_.Reset();
    boss_.Reset();
    arena_.Reset();
    interactableObjects_.clear();
}

// The members are copied, not moved, so the builder keeps its own references. The arena is not
// part of the exit data; it is reached through BuiltArena().
std::shared_ptr<ExitDataBase> LevelBuilder::OnExited() {
    auto exit = std::make_shared<ExitData>();
    exit->Player = player_;
    exit->Boss = boss_;
    exit->WinReward = winReward_;
    exit->Interactables = interactableObjects_;
    return exit;
}

}  // namespace brawl
