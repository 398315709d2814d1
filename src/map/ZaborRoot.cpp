/*
 * Builds the level map and carries the hero from the level just won to the next one. Start reads
 * the current level into level_ and sets up a state machine: Build places the islands, RateUs may
 * hold the map for the rating prompt, Running plays the boss's reaction and the hero's walk or
 * boat ride, and Idle hands a power-meter level to its own scene. The states share
 * currentLocations: slot 0 is the island the hero starts on, and slot 1 exists only when the level
 * opens a new island, which he then sails to. A separate loop watches for idle time and shows
 * advertisements.
 */
#include "map/ZaborRoot.h"

#include <algorithm>
#include <limits>

#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/LevelsSettings.h"
#include "hud/ScoreCounter.h"
#include "map/Boat.h"
#include "map/MainSceneCameraController.h"
#include "map/MainSceneCharacter.h"
#include "map/MenuWindow.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "persistence/SceneData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/input/InputSystem.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "popups/RateUs.h"
#include "services/Ads.h"
#include "shop/SkinsPopup.h"

namespace brawl {

// Defined here rather than in the header, so code that includes the header sees only an incomplete
// type and needs no state machine templates.
struct ZaborRoot::Machine {
    explicit Machine(ZaborState initial) : m(initial) {}
    StateMachine<ZaborState, ZaborTrigger> m;
};
// Deleting needs the complete Machine type, which exists only in this file; that is why the owning
// pointer has its own deleter.
void ZaborRoot::MachineDeleter::operator()(Machine* machine) const {
    delete machine;
}

namespace {

// A null list means the list currently in the settings. That one can be null as well, so callers
// go through CountOf, which turns null into 0.
const LevelsSettings* ListOr(const LevelsSettings* levels) {
    return levels != nullptr ? levels : LevelSettings::Get().Current.get();
}

int CountOf(const LevelsSettings* levels) {
    return levels != nullptr ? levels->Count() : 0;
}

// Floor division, so the level before 0 lies on no island of the list.
int FloorDiv(int a, int b) {
    // Plain integer division rounds towards zero and would put level -1 on island 0. With 5 points
    // per island, -1 gives -((1 + 4) / 5) = -1, and 4 still gives 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The remainder is always in 0..n-1, also for negative a: -1 with n = 20 gives 19. n must be
// positive, so callers rule out an empty list first.
int Mod(int a, int n) {
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// The record level `level` plays; null before the first level or without a list.
const LevelData* RecordOf(int level) {
    // Callers ask about level - 1, which is -1 on the first level; that has to mean "no record"
    // and not wrap round to the end of the list.
    if (level < 0) return nullptr;
    return LevelBuilder::GetLevelData(level);
}

bool IsPowerMeterLevel(int level) {
    const LevelData* record = RecordOf(level);
    return record != nullptr && record->IsPowerMeter;
}

// The yaw-only look from `from` towards `to`, or none when they stand on the same spot.
bool FlatLook(glm::vec3 from, glm::vec3 to, glm::quat& out) {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    if (glm::length(d) < 1e-4f) return false;
    out = eng::Math::LookRotation(d, glm::vec3(0.0f, 1.0f, 0.0f));
    return true;
}

}  // namespace

void ZaborRoot::DeclareFields(eng::Fields<ZaborRoot>& f) {
    DeclareSingletonFields(f);
    // Without the hero figure or the window with the Play button the map never moves on.
    f.Add("character", &ZaborRoot::character)
        .Required()
        .Add("camera", &ZaborRoot::camera)
        .Add("locationTemplates", &ZaborRoot::locationTemplates)
        .Add("locationPositions", &ZaborRoot::locationPositions)
        .Add("menuWindow", &ZaborRoot::menuWindow)
        .Required()
        .Add("nextPointVfx", &ZaborRoot::nextPointVfx)
        .Add("nextPointPowerMeterVfx", &ZaborRoot::nextPointPowerMeterVfx)
        .Add("levelText", &ZaborRoot::levelText)
        .Add("rateUs", &ZaborRoot::rateUs)
        .Add("winConfetti", &ZaborRoot::winConfetti)
        .Add("completedMaterial", &ZaborRoot::completedMaterial)
        .Add("nextPathColorSwitchDelay", &ZaborRoot::nextPathColorSwitchDelay)
        .Range(0, 60)
        .Add("BossRunSpeed", &ZaborRoot::BossRunSpeed)
        .Range(0.01, 1000)
        .Add("skinsPopup", &ZaborRoot::skinsPopup);
}

// ---- level arithmetic ---------------------------------------------------------------------------

const LevelData* ZaborRoot::GetCurrentLevelData(int level) {
    return LevelBuilder::GetLevelData(level);
}

// Works on the raw level number, which keeps growing, and not on the position in the record list.
// With 5 points per island, level 7 gives 5.
int ZaborRoot::GetLocationFirstLevel(int level) {
    return FloorDiv(level, POINTS_PER_LOCATION) * POINTS_PER_LOCATION;
}

// The end is exclusive: it is the first level of the following island. The sum is done in long
// long and capped at the largest int, so a huge level number can't overflow.
int ZaborRoot::GetLocationEndLevel(int level) {
    const long long end = static_cast<long long>(GetLocationFirstLevel(level)) + POINTS_PER_LOCATION;
    return static_cast<int>(std::min<long long>(end, std::numeric_limits<int>::max()));
}

// The same idea as GetLocationFirstLevel, but counted inside the record list, which repeats when
// the levels run past its end. With 20 records and 5 points per island, level 27 is record 7, so
// the result is 5. An empty list gives 0.
int ZaborRoot::GetLocationFirstLevelNormalized(int level, const LevelsSettings* levels) {
    const int count = CountOf(ListOr(levels));
    if (count == 0) return 0;
    return (Mod(level, count) / POINTS_PER_LOCATION) * POINTS_PER_LOCATION;
}

// The level's place on its island, counted from 0. With 20 records and 5 points per island, level
// 23 is record 3 of the island starting at 0, so the index is 3. An empty list also gives 0, so
// the result alone doesn't prove that a record exists.
int ZaborRoot::GetPointIndex(int level, const LevelsSettings* levels) {
    const int count = CountOf(ListOr(levels));
    if (count == 0) return 0;
    return Mod(level, count) - GetLocationFirstLevelNormalized(level, levels);
}

// True exactly when level is the first on its island, that is, when the level before it lies on
// the previous one. Level 0 satisfies this too though no island precedes it, so callers that want
// "a new island opens" also test for level 0.
bool ZaborRoot::IsLocationFinished(int level) {
    return level - 1 < GetLocationFirstLevel(level);
}

// The last island can be short: with 12 records and 5 points per island, level 11 yields just
// records 10 and 11. The pointers are borrowed from the list, so the caller must not delete them.
std::vector<const LevelData*> ZaborRoot::GetLocationLevels(int currentLevel, const LevelsSettings* levels) {
    const LevelsSettings* list = ListOr(levels);
    std::vector<const LevelData*> out;
    if (CountOf(list) == 0) return out;
    const int first = GetLocationFirstLevelNormalized(currentLevel, list);
    for (int i = first; i < first + POINTS_PER_LOCATION && i < list->Count(); ++i) out.push_back((*list)[i]);
    return out;
}

// Islands take the templates in turn, by record and not by raw level. With 20 records, 5 points
// per island and 3 templates, level 17 is on the fourth island: 17 / 5 = 3, and 3 % 3 = 0, so the
// first template comes round again. Without records or templates the result is 0, which is not a
// valid index into an empty template list.
int ZaborRoot::GetCurrentLocationTemplateId(int currentLevel, int templateCount,
                                            const LevelsSettings* levels) {
    const int count = CountOf(ListOr(levels));
    if (count == 0 || templateCount <= 0) return 0;
    const int record = Mod(currentLevel, count);
    if (record < POINTS_PER_LOCATION) return 0;
    return (record / POINTS_PER_LOCATION) % templateCount;
}

int ZaborRoot::GetCurrentLocationTemplateId(int currentLevel) const {
    return GetCurrentLocationTemplateId(currentLevel, static_cast<int>(locationTemplates.size()));
}

// Null stands for "no templates at all"; checking that first is what makes the index from
// GetCurrentLocationTemplateId valid. The pointer refers to an element of locationTemplates.
const eng::TemplateRef<IslandLocation>* ZaborRoot::GetCurrentLocationTemplate(int currentLevel) const {
    if (locationTemplates.empty()) return nullptr;
    return &locationTemplates[static_cast<std::size_t>(GetCurrentLocationTemplateId(currentLevel))];
}

// The index comes from the level alone, so the caller must pass the island that level belongs to;
// with another island it gets the point at the same place there. An island with fewer points than
// the index needs gives null.
ZaborPoint* ZaborRoot::GetLocationPoint(int level, IslandLocation* location) {
    if (location == nullptr) return nullptr;
    const int index = GetPointIndex(level);
    if (index < 0 || index >= static_cast<int>(location->points.size())) return nullptr;
    return &location->points[static_cast<std::size_t>(index)];
}

// ---- start and machine --------------------------------------------------------------------------

void ZaborRoot::Start() {
    PlayerData::Instance().SettlePassedLevel();  // a win paid just before the game closed counts as passed
    // Read only after the passed level is settled, or the map would replay the step to a level
    // already won. The state routines all receive this stored value.
    level_ = PlayerData::Instance().CurrentLevel();
    stateMachine.reset(new Machine(ZaborState::Default));
    Configure();
    if (ScoreCounter* score = ScoreCounter::TryInstance()) score->SetScore(PlayerData::Instance().Coins());
    // The machine must exist and be configured before this, since Fire drops triggers without a
    // machine and Launched is what enters Build.
    Fire(ZaborTrigger::Launched);
    tryToShowAdsRoutine = StartRoutine(TryToShowAds());
}

void ZaborRoot::OnDestroy() {
    // Tweens and routines of this scene end with it; the machine must not outlive the objects it names.
    stateMachine.reset();
}

// Each state's entry starts a routine, and the way on is a trigger fired later: Built, then Rated
// if the prompt was due, then RunFinished. Nothing leads back to Build, and Idle has no way out;
// from there the map ends by loading another scene.
void ZaborRoot::Configure() {
    auto& m = stateMachine->m;
    m.Configure(ZaborState::Default).Permit(ZaborTrigger::Launched, ZaborState::Build);
    m.Configure(ZaborState::Build)
        .OnEnter(StateAction("ZaborRoot::BuildEntered", [this] { StartRoutine(BuildEntered(level_)); }))
        .OnExit(StateAction(this, &ZaborRoot::BuildExited, "ZaborRoot::BuildExited"))
        .PermitIf(ZaborTrigger::Built, ZaborState::RateUs, [this] { return RateUsGuard(); })
        .Permit(ZaborTrigger::Built, ZaborState::Running);
    m.Configure(ZaborState::RateUs)
        .OnEnter(StateAction("ZaborRoot::RateUsEntered", [this] { StartRoutine(RateUsEntered(level_)); }))
        .Permit(ZaborTrigger::Rated, ZaborState::Running);
    // The moving flag is lowered on exit, so however the run ends, the menu's wait for the hero
    // ends with it.
    m.Configure(ZaborState::Running)
        .OnEnter(StateAction("ZaborRoot::RunningEntered", [this] { StartRoutine(RunningEntered(level_)); }))
        .OnExit(StateAction("ZaborRoot::RunningExited", [this] { isPlayerMoving_ = false; }))
        .Permit(ZaborTrigger::RunFinished, ZaborState::Idle);
    m.Configure(ZaborState::Idle).OnEnter(StateAction("ZaborRoot::IdleEntered", [this] {
        StartRoutine(IdleEntered(level_));
    }));
}

// There is no machine before Start or after OnDestroy, so a trigger in either period is logged and
// dropped.
void ZaborRoot::Fire(ZaborTrigger trigger) {
    if (!stateMachine) {
        eng::Debug::LogError(std::string("ZaborRoot: '") + std::string(eng::EnumName(trigger)) +
                             "' fired before the map started; dropped");
        return;
    }
    stateMachine->m.Fire(trigger);
}

ZaborState ZaborRoot::CurrentState() const {
    return stateMachine ? stateMachine->m.currentState() : ZaborState::Default;
}

// All three must hold: the prompt has not been shown, it may be shown again, and the player has
// reached the minimum level.
bool ZaborRoot::RateUsGuard() const {
    return !RateUs::WasShown() && RateUs::CanShowAgain() &&
           PlayerData::Instance().CurrentLevel() >= RateUsSettings::Get().MinLevel;
}

MainSceneCharacter* ZaborRoot::Player() const {
    return character.Get();
}

void ZaborRoot::ImplementHeroSet() {
    if (MainSceneCharacter* hero = character.Get()) hero->ImplementSet();
}

bool ZaborRoot::IsRateUsShown() const {
    return rateUs && rateUs->IsShow;
}

void ZaborRoot::StartGame() {
    if (isLevelStarted) return;
    // Set before the load is requested, so a second tap on Play can't request the scene twice.
    isLevelStarted = true;
    auto data = std::make_shared<MainSceneData>();
    data->CurrentLevel = PlayerData::Instance().CurrentLevel();
    data->ExitToMenuOnTheEnd = true;
    CrossScene::Instance().LoadScene("Main", data, true);
}

// ---- building ------------------------------------------------------------------------------------

bool ZaborRoot::Build(int level) {
    const int L = level;
    // Puts the island for forLevel at one of the fixed map positions. Null means nothing was
    // placed: a template or position is missing, or instantiation failed.
    auto place = [this](int forLevel, std::size_t slot, int bossIndex) -> IslandLocation* {
        const eng::TemplateRef<IslandLocation>* source = GetCurrentLocationTemplate(forLevel);
        if (source == nullptr || !*source || slot >= locationPositions.size()) {
            eng::Debug::LogError("ZaborRoot: no island template or position " + std::to_string(slot) +
                                 " for level " + std::to_string(forLevel) + "; the map stays empty");
            return nullptr;
        }
        IslandLocation* island =
            eng::Instantiate(*source, locationPositions[slot], glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (island == nullptr) return nullptr;
        // A refused record list leaves the island bare; the hero still walks it and Play still starts.
        island->Spawn(GetLocationLevels(forLevel), bossIndex);
        return island;
    };
    bool ok = true;
    // The hero stands on the last point of the old island, so both are needed: the old one in slot
    // 0 and the new one in slot 1. With 5 points per island this happens at levels 5, 10 and so
    // on.
    if (L != 0 && IsLocationFinished(L)) {
        const int lastIndex = static_cast<int>(GetLocationLevels(L - 1).size()) - 1;
        IslandLocation* left = place(L - 1, 0, lastIndex);
        if (left != nullptr) currentLocations.emplace_back(left);
        IslandLocation* next = place(L, 1, 0);
        if (next != nullptr) currentLocations.emplace_back(next);
        ok = left != nullptr && next != nullptr;
        if (!ok) currentLocations.clear();  // the travel needs both islands
    } else {
        // Normally this is the point of the level just won, where the beaten boss still stands:
        // with 5 points per island, level 7 gives 7 - 5 - 1 = 1, the point of level 6. If level 6
        // was a power meter, one is added and the index is that of level 7 itself. On level 0 the
        // result is -1.
        const int bossIndex = (L - GetLocationFirstLevel(L)) - 1 + (IsPowerMeterLevel(L - 1) ? 1 : 0);
        IslandLocation* island = place(L, 0, bossIndex);
        if (island != nullptr) currentLocations.emplace_back(island);
        ok = island != nullptr;
    }
    // Fired even when building failed, because Built is the only way out of Build.
    // currentLocations has to be final by now, since the next states read it; they cope with it
    // being empty.
    Fire(ZaborTrigger::Built);
    return ok;
}

void ZaborRoot::PaintCompleted(eng::MeshRenderer* renderer) const {
    if (renderer != nullptr && completedMaterial) renderer->SetSharedMaterial(completedMaterial);
}

// By the time the painting starts, Build has already fired Built, so it runs alongside the later
// states. It works on slot 0, which holds the level just won whether or not a new island opens.
eng::Co ZaborRoot::BuildEntered(int level) {
    const int L = level;
    Build(L);
    if (currentLocations.empty() || L <= 0) co_return;
    IslandLocation* island = currentLocations[0].Get();
    ZaborPoint* won = GetLocationPoint(L - 1, island);
    if (won == nullptr) co_return;
    PaintCompleted(won->PowerMeterSpot.Get());
    PaintCompleted(won->BossSpot.Get());
    // Every point before the one just won is behind the hero too: its spots and its path look done.
    const int first = GetLocationFirstLevel(L - 1);
    // With 5 points per island and level 8, level 7 was just won, so 5 and 6 are painted here in
    // full. The path leading on from 7 changes only after the delay below.
    for (int passed = first; passed <= L - 2; ++passed) {
        if (ZaborPoint* p = GetLocationPoint(passed, island)) {
            PaintCompleted(p->PowerMeterSpot.Get());
            PaintCompleted(p->BossSpot.Get());
            PaintCompleted(p->Path.Get());
        }
    }
    // The island may be destroyed during the wait, so it is held by a Ref and checked again
    // afterwards, together with the index.
    eng::Ref<IslandLocation> keep(island);
    const int wonIndex = GetPointIndex(L - 1);
    co_await eng::Wait::Milliseconds(static_cast<int>(nextPathColorSwitchDelay * 1000.0f));
    if (!keep || wonIndex >= static_cast<int>(keep->points.size())) co_return;
    PaintCompleted(keep->points[static_cast<std::size_t>(wonIndex)].Path.Get());
}

// The label's own text serves as the format. That works because Build is left only once per map,
// so the text has not yet been filled in when it is read.
void ZaborRoot::BuildExited() {
    if (!levelText) return;
    // The fight counts its levels from 1 ("Level 1" is level number 0); the map names the level Play
    // starts the same way, or the two screens would disagree by one.
    const std::string format = levelText->Text();
    // Widened before adding 1, so the largest int can't overflow.
    const long long shown = static_cast<long long>(PlayerData::Instance().CurrentLevel()) + 1;
    levelText->SetFormatted(format, {std::to_string(shown)});
}

eng::Co ZaborRoot::RateUsEntered(int level) {
    PutPlayerToStartPosition(level);
    if (!rateUs) {
        eng::Debug::LogError("ZaborRoot: rateUs is not set; the map goes on without the rating prompt");
        // Rated is the only trigger that leaves RateUs; without it the hero would never set off.
        Fire(ZaborTrigger::Rated);
        co_return;
    }
    rateUs->Show();
    eng::Ref<::brawl::RateUs> prompt(rateUs);
    // A prompt that no longer exists counts as closed, so the wait can't hang on it.
    auto open = [prompt] { return prompt && prompt->IsShow; };
    co_await eng::Wait::While(open);
    Fire(ZaborTrigger::Rated);
}

// ---- travel --------------------------------------------------------------------------------------

IslandLocation* ZaborRoot::TargetLocation(int level) const {
    const bool opens = level != 0 && IsLocationFinished(level);
    const std::size_t index = opens ? 1 : 0;
    if (index >= currentLocations.size()) return nullptr;
    return currentLocations[index].Get();
}

void ZaborRoot::PutPlayerToStartPosition(int level) {
    if (currentLocations.empty() || !character) return;
    IslandLocation* island = currentLocations[0].Get();
    // The hero starts where he last won, on the point of level - 1; level 0 has no earlier point,
    // so he starts on its own. RateUsEntered and RunningEntered both call this, so he is in place
    // with or without the prompt.
    ZaborPoint* start = GetLocationPoint(std::max(level - 1, 0), island);
    if (start == nullptr || !start->Position) return;
    character->SetPosition(start->Position->Position());
    if (camera) camera->Reset();
}

void ZaborRoot::PutVfxOnPoint(int level) {
    ZaborPoint* point = GetLocationPoint(level, TargetLocation(level));
    if (point == nullptr || !point->VFXPosition) return;
    const bool powerMeter = IsPowerMeterLevel(level);
    eng::GameObject* shown = powerMeter ? nextPointPowerMeterVfx.Get() : nextPointVfx.Get();
    eng::GameObject* other = powerMeter ? nextPointVfx.Get() : nextPointPowerMeterVfx.Get();
    // The other marker is hidden before the null check, so a missing marker for this kind of level
    // doesn't leave the wrong one on show.
    if (other != nullptr) other->SetActive(false);
    if (shown == nullptr) return;
    shown->transform().SetPosition(point->VFXPosition->Position());
    shown->SetActive(true);
}

eng::Co ZaborRoot::RunningEntered(int level) {
    const int L = level;
    // Raised before the window shows: its Play button waits for the hero from its first look.
    isPlayerMoving_ = true;
    if (menuWindow) menuWindow->Show();
    PutPlayerToStartPosition(L);
    PutVfxOnPoint(L);
    if (currentLocations.empty()) {
        // Without islands there is nowhere to walk, so the run is reported finished at once and
        // the Play button can still appear.
        Fire(ZaborTrigger::RunFinished);
        co_return;
    }
    const bool opens = L != 0 && IsLocationFinished(L);
    // The boss's reaction belongs to a won fight. It is skipped on level 0 and after a power-meter
    // level, and the hero then sets off without these pauses.
    if (L > 0 && !IsPowerMeterLevel(L - 1)) {
        co_await eng::Wait::Milliseconds(500);
        // Looked up after the pause rather than before it, so the pointers are not carried across
        // the wait.
        IslandLocation* island = currentLocations.empty() ? nullptr : currentLocations[0].Get();
        ZaborPoint* won = nullptr;
        if (island != nullptr && !island->points.empty()) {
            won = opens ? &island->points.back() : GetLocationPoint(L - 1, island);
        }
        eng::Ref<eng::Animator> boss(won != nullptr ? won->Boss() : nullptr);
        if (won != nullptr && won->BossSpot && winConfetti) {
            eng::Instantiate(winConfetti, won->BossSpot->transform().Position(),
                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        bool bossLevelAhead = false;
        // Looks for a fight among the levels left on this island, the current one included. With 5
        // points per island, level 7 checks 7, 8 and 9. If there is one, the boss runs ahead to
        // it; if only power meters remain, or the hero is leaving the island, he dies here.
        for (int next = L; next < GetLocationEndLevel(L); ++next) {
            const LevelData* record = RecordOf(next);
            if (record != nullptr && !record->IsPowerMeter) bossLevelAhead = true;
        }
        if (!opens && bossLevelAhead) {
            if (boss) BossFlee(*boss, L);
            co_await eng::Wait::Milliseconds(450);
        } else {
            co_await eng::Wait::Milliseconds(450);
            if (boss) boss->SetTrigger("Die");
        }
    }
    auto loading = [] { return static_cast<bool>(CrossScene::isLoadingNow); };
    // The hero holds still until the scene change is over, so his walk isn't played during
    // loading.
    co_await eng::Wait::While(loading);
    if (opens) {
        GoToBoat(L);
    } else {
        RunToCurrentPoint(L);
    }
}

// The route passes each boss position from the current level on and stops at the first one that is
// a fight. If level 6 is a power meter and 7 a fight, the boss runs past 6 and waits at 7. The run
// is not awaited, so the hero can set off while the boss is still running.
void ZaborRoot::BossFlee(eng::Animator& boss, int level) {
    IslandLocation* island = currentLocations.empty() ? nullptr : currentLocations[0].Get();
    if (island == nullptr) return;
    std::vector<glm::vec3> path;
    eng::Ref<eng::Transform> destination;
    for (int next = level; next < GetLocationEndLevel(level); ++next) {
        ZaborPoint* p = GetLocationPoint(next, island);
        if (p == nullptr || !p->BossPosition) break;
        path.push_back(p->BossPosition->Position());
        destination = p->BossPosition;
        const LevelData* record = RecordOf(next);
        if (record != nullptr && !record->IsPowerMeter) break;
    }
    if (path.empty()) return;
    boss.SetBool("Run", true);
    eng::Ref<eng::Animator> runner(&boss);
    // Shared by the two callbacks below: one records the waypoint the boss is heading for, the
    // other reads it on each update to turn him.
    auto heading = std::make_shared<int>(0);
    eng::Transform& node = boss.transform();
    eng::Tweens::Path(node, path, BossRunSpeed)
        .SetSpeedBased()
        .SetEase(eng::Tween::Ease::Linear)
        .OnWaypointChange([heading](int index) { *heading = index; })
        .OnUpdate([runner, heading, path] {
            if (!runner || *heading < 0 || *heading >= static_cast<int>(path.size())) return;
            eng::Transform& t = runner->transform();
            glm::quat look;
            if (FlatLook(t.Position(), path[static_cast<std::size_t>(*heading)], look)) t.SetRotation(look);
        })
        .OnComplete([runner, destination] {
            if (!runner) return;
            runner->SetBool("Run", false);
            // The last running direction would leave him looking along the path, so he takes the
            // rotation set on his final position.
            if (destination) runner->transform().SetRotation(destination->Rotation());
        });
}

void ZaborRoot::RunToCurrentPoint(int level) {
    const bool opens = level != 0 && IsLocationFinished(level);
    IslandLocation* island = TargetLocation(level);
    ZaborPoint* point = GetLocationPoint(level, island);
    std::vector<glm::vec3> path;
    if (opens && island != nullptr) {
        std::vector<glm::vec3> landing = IslandLocation::PositionsOf(island->MoveInPoints);
        // The first landing point is left out because MoveInLocation has already put the hero on
        // it. Landing points A, B, C give the path B, C and then the level's point.
        if (!landing.empty()) path.assign(landing.begin() + 1, landing.end());
    }
    if (point != nullptr && point->Position) path.push_back(point->Position->Position());
    eng::Ref<ZaborRoot> self(this);
    // Arrival is what ends Running. It is also called directly when there is no hero, and Move
    // calls it at once for an empty path, so the map reaches Idle in those cases too.
    auto arrived = [self] {
        if (self) self->Fire(ZaborTrigger::RunFinished);
    };
    if (!character) {
        arrived();
        return;
    }
    character->Move(std::move(path), arrived);
}

// A chain of callbacks: walk to the shore, board, ride, step off, then MoveInLocation for the
// rest. Each one runs some time after the last, so it checks again that the map, the hero and the
// islands it uses are still there. With fewer than two islands there is no crossing, only the
// walk.
void ZaborRoot::GoToBoat(int level) {
    if (!character || currentLocations.size() < 2) {
        RunToCurrentPoint(level);
        return;
    }
    eng::Ref<ZaborRoot> self(this);
    character->Move(IslandLocation::PositionsOf(currentLocations[0]->MoveOutPoints), [self, level] {
        if (!self || !self->character || self->currentLocations.size() < 2) return;
        IslandLocation* from = self->currentLocations[0].Get();
        IslandLocation* to = self->currentLocations[1].Get();
        if (from == nullptr || to == nullptr) return;
        ::brawl::Boat* boat = from->Boat.Get();
        if (boat == nullptr) {
            eng::Debug::LogError("ZaborRoot: island '" + from->gameObject().Name() +
                                 "' has no boat; the hero crosses at once");
            self->MoveInLocation(level);
            return;
        }
        boat->PutDriver(*self->character);
        // The ride joins the old island's outgoing waypoints to the new island's incoming ones, so
        // the boat crosses in a single movement.
        std::vector<glm::vec3> ride = IslandLocation::PositionsOf(from->BoatWaypoints);
        const std::vector<glm::vec3> in = IslandLocation::PositionsOf(to->BoatInWaypoints);
        ride.insert(ride.end(), in.begin(), in.end());
        eng::Ref<::brawl::Boat> boatRef(boat);
        boat->Move(std::move(ride), [self, boatRef, level] {
            if (!self || !self->character) return;
            if (boatRef) {
                boatRef->OffDriver(*self->character);
            } else {
                // The boat disappeared during the ride, so OffDriver can't be called on it; the
                // hero is detached from his parent directly.
                self->character->transform().SetParent(nullptr, true);
            }
            self->MoveInLocation(level);
        });
    });
}

// Sets the hero down on the first landing point of the new island, then walks him on. This pairs
// with RunToCurrentPoint, which begins its path at the second landing point.
void ZaborRoot::MoveInLocation(int level) {
    if (currentLocations.size() >= 2 && character) {
        const std::vector<glm::vec3> landing = IslandLocation::PositionsOf(currentLocations[1]->MoveInPoints);
        if (!landing.empty()) character->SetPosition(landing.front());
    }
    RunToCurrentPoint(level);
}

// An ordinary level does nothing here and waits for Play. A power-meter level starts by itself,
// but only once the shop is closed, so the scene doesn't change under a player who is browsing.
eng::Co ZaborRoot::IdleEntered(int level) {
    const LevelData* record = GetCurrentLevelData(level);
    if (record == nullptr || !record->IsPowerMeter) co_return;
    eng::Ref<ZaborRoot> self(this);
    auto shopOpen = [self] { return self && SkinsPopup::IsShopOpen(self->skinsPopup.Get()); };
    co_await eng::Wait::While(shopOpen);
    auto data = std::make_shared<PowerMeterData>();
    data->LevelData =
        LevelBuilder::GetLevelData(level) != nullptr
            ? LevelSettings::Get()
                  .Current->Levels[static_cast<std::size_t>(LevelBuilder::GetNormalizedLevelId(level))]
            : nullptr;
    CrossScene::Instance().LoadScene("PowerMeter", data, true);
}

// True only if nothing covers the map and the Play button is visible and can be pressed. A Play
// object without a Button component counts as pressable.
bool ZaborRoot::PlayWaitsForThePlayer() const {
    if (IsRateUsShown() || SkinsPopup::IsShopOpen(skinsPopup.Get())) return false;
    const MenuWindow* menu = menuWindow.Get();
    const eng::GameObject* play = menu != nullptr ? menu->PlayButton.Get() : nullptr;
    if (play == nullptr || !play->ActiveInHierarchy()) return false;
    const eng::Button* button = play->GetComponent<eng::Button>();
    return button == nullptr || button->IsInteractable();
}

namespace {

// A finger or the mouse on the screen, or a key pressed, this frame.
bool PlayerTouchedThisFrame() {
    const eng::InputSystem* input = eng::InputSystem::Current();
    if (input == nullptr) return false;
    if (input->State().AnyKeyDown() || input->State().PointerCount() > 0) return true;
    // The state tells what is down now; the events also catch a tap that began and ended within
    // the same frame.
    for (const eng::InputEvent& e : input->FrameEvents()) {
        if (e.type == eng::InputEvent::Type::PointerDown || e.type == eng::InputEvent::Type::PointerUp ||
            e.type == eng::InputEvent::Type::KeyDown)
            return true;
    }
    return false;
}

}  // namespace

eng::Co ZaborRoot::TryToShowAds() {
    // Idle is only time with PLAY in front of the player and nothing touched: the walk, the rating
    // prompt, the shop and every touch start it again. So the advertisement never comes while the
    // player is busy, and never just as PLAY (or anything else over it) appears under a thumb that is
    // already on its way to it.
    float idle = 0.0f;
    while (true) {
        if (!PlayWaitsForThePlayer() || PlayerTouchedThisFrame()) {
            idle = 0.0f;
        } else {
            idle += eng::Time::DeltaTime();
        }
        Ads* ads = Ads::Instance();
        // If no advertisement can be shown yet, idle is kept and goes on growing, so one comes on
        // the first untouched frame when it can. After showing one, the count starts from zero
        // again.
        if (idle >= kIdleAdSeconds && ads != nullptr && ads->CanShow()) {
            ads->ShowInterstitial([] {}, "idle");
            idle = 0.0f;
        }
        co_await eng::Wait::NextFrame();
    }
}

}  // namespace brawl
