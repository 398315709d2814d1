#pragma once
// The map scene ("Menu") between two levels: builds the island of the level just won (and of the next
// level when that opens a new island), plays the short boss scene at the point just won, walks the hero
// to the point of the next level (by boat to the next island after an island's last point), then offers
// Play or, for a power-meter stop, opens the strength tester by itself. While the player lingers it asks
// for the "idle" interstitial.
//
// Level numbering: level L is about to be played and L - 1 was just won; L plays record L mod N of the
// level list, and every POINTS_PER_LOCATION consecutive records form one island.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/ComponentSingleton.h"
#include "core/StateMachine.h"
#include "map/IslandLocation.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/async/RoutineHandle.h"
#include "platform/base/EnumNames.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "shop/ISkinsMap.h"

namespace brawl {

class LevelData;
class LevelsSettings;
class MainSceneCameraController;
class MainSceneCharacter;
class MenuWindow;
class RateUs;
class SkinsPopup;

BRAWL_ENUM(ZaborState, Default, Build, RateUs, Running, Idle);
BRAWL_ENUM(ZaborTrigger, Launched, Built, Rated, RunFinished);

// The map scene's root (see the top of this file).
class ZaborRoot : public ComponentSingleton<ZaborRoot, ISkinsMap> {
public:
    static constexpr int POINTS_PER_LOCATION = 5;

    eng::Ref<MainSceneCharacter> character;                           // the walking hero
    eng::Ref<MainSceneCameraController> camera;                       // the follow camera
    std::vector<eng::TemplateRef<IslandLocation>> locationTemplates;  // one per island design, map order
    // World positions of the island being left or visited (0) and of the next island (1); at least 2.
    std::vector<glm::vec3> locationPositions;
    eng::Ref<MenuWindow> menuWindow;
    eng::Ref<eng::GameObject> nextPointVfx;            // marker on the next level's point
    eng::Ref<eng::GameObject> nextPointPowerMeterVfx;  // the same when the next level is a power-meter stop
    eng::Ref<eng::Label> levelText;                    // its text is a format with one "{0}": the level
    eng::Ref<::brawl::RateUs> rateUs;                  // the rating prompt
    eng::TemplateRef<> winConfetti;                    // burst at the boss spot of the point just won
    eng::MaterialRef completedMaterial;                // look of points and paths already passed
    float nextPathColorSwitchDelay = 0.6f;             // seconds before the path just walked turns done
    float BossRunSpeed = 6.0f;                         // scene units per second of a fleeing boss
    eng::Ref<SkinsPopup> skinsPopup;                   // the cosmetics shop

    // ---- operations ----
    void Fire(ZaborTrigger trigger);
    // The Play button: loads "Main" for the saved level, back to the map after a win. Once per visit.
    void StartGame();
    // Asked by the shop when it opens: the idle advertisement already skips while the shop is open.
    void StopAdsDelay() override {}
    // The shop changed what is worn: the walking hero puts it on.
    void ImplementHeroSet() override;
    MainSceneCharacter* Player() const;
    bool IsPlayerMoving() const { return isPlayerMoving_; }
    // The rating prompt is on screen.
    bool IsRateUsShown() const;
    ZaborState CurrentState() const;
    const std::vector<eng::Ref<IslandLocation>>& CurrentLocations() const { return currentLocations; }
    bool IsLevelStarted() const { return isLevelStarted; }

    // ---- level arithmetic (pure; `levels` defaults to the level list in use) ----
    static const LevelData* GetCurrentLevelData(int level);
    static int GetLocationFirstLevel(int level);
    // One past the last level of that island, held at the largest level number instead of wrapping.
    static int GetLocationEndLevel(int level);
    static int GetLocationFirstLevelNormalized(int level, const LevelsSettings* levels = nullptr);
    static int GetPointIndex(int level, const LevelsSettings* levels = nullptr);
    // L opens a new island: the level just won was the last point of the previous one.
    static bool IsLocationFinished(int level);
    static std::vector<const LevelData*> GetLocationLevels(int currentLevel,
                                                           const LevelsSettings* levels = nullptr);
    static int GetCurrentLocationTemplateId(int currentLevel, int templateCount,
                                            const LevelsSettings* levels = nullptr);
    int GetCurrentLocationTemplateId(int currentLevel) const;
    const eng::TemplateRef<IslandLocation>* GetCurrentLocationTemplate(int currentLevel) const;
    static ZaborPoint* GetLocationPoint(int level, IslandLocation* location);

    // ---- steps of the state actions ----
    bool Build(int level);
    void PutPlayerToStartPosition(int level);
    void PutVfxOnPoint(int level);
    void RunToCurrentPoint(int level);
    void GoToBoat(int level);
    void MoveInLocation(int level);

    void Start() override;
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<ZaborRoot>& f);

private:
    struct Machine;
    struct MachineDeleter {
        void operator()(Machine* machine) const;
    };

    // The prompt was never answered, may come back, and the player is far enough.
    bool RateUsGuard() const;
    void Configure();
    IslandLocation* TargetLocation(int level) const;
    void PaintCompleted(eng::MeshRenderer* renderer) const;
    void BossFlee(eng::Animator& boss, int level);

    eng::Co BuildEntered(int level);
    void BuildExited();
    eng::Co RateUsEntered(int level);
    eng::Co RunningEntered(int level);
    eng::Co IdleEntered(int level);
    eng::Co TryToShowAds();
    // PLAY is on screen and nothing stands over it (the rating prompt, the shop).
    bool PlayWaitsForThePlayer() const;
    // Seconds of that, untouched, before the idle interstitial is asked for.
    static constexpr float kIdleAdSeconds = 30.0f;

    std::vector<eng::Ref<IslandLocation>> currentLocations;
    eng::RoutineHandle tryToShowAdsRoutine;
    bool isPlayerMoving_ = false;
    std::unique_ptr<Machine, MachineDeleter> stateMachine;
    bool isLevelStarted = false;
    int level_ = 0;  // the saved CurrentLevel this visit was built for
};

}  // namespace brawl
