#pragma once
// The root of the gameplay scene ("Main"): owns the level-flow machine that carries one level from
// building to its end (build, consent wait, tap to start, fight with a one-time tutorial pause, revive
// offer, end of level, reload or back to the map), and is where the other gameplay components find the
// spawned hero and boss. Every change of the flow goes through GameRoot::Instance().Fire(trigger).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ComponentSingleton.h"
#include "core/FlowHooks.h"
#include "core/IBoost.h"
#include "core/StateMachine.h"
#include "gameplay/EndGame.h"
#include "gameplay/Game.h"
#include "gameplay/IBoss.h"
#include "gameplay/IInteractable.h"
#include "gameplay/IPlayer.h"
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelStart.h"
#include "gameplay/Tutorial.h"
#include "persistence/SceneData.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "popups/Popup.h"
#include "skins/SkinsData.h"

namespace eng {
class InputState;
}

namespace brawl {

// The gameplay scene's hub and level-flow machine (see the top of this file).
class GameRoot : public ComponentSingleton<GameRoot> {
public:
    BRAWL_NESTED_ENUM(States, Default, LevelBuilder, LevelStart, Tutorial, Game, EndGame, RestartState,
                      ReviveScreen, PlayerResurrect, WaitForGDPR);
    BRAWL_NESTED_ENUM(Triggers, InitLevel, LevelInited, LevelStarted, PlayerUnderAttack, BossDied, PlayerDied,
                      Restart, TutorialCompleted, ReviveCanceled, ReviveTaken, PlayerResurrected,
                      GDRPApplied);

    // Developer keys (gameplay/DevKeys.h: E wins the level, H shows the hat keep window, J gives the
    // airstrike) react only in --dev runs: a shipped game must never hand out wins from a keyboard. Read
    // from the run itself (its developer flag).
    static bool DevKeysEnabled();
    // The input the developer keys are read from: the run's input system (null: no keys are read).
    static const eng::InputState* DevInput();
    // The designer's DebugSettings (start a chosen level) apply only in developer runs.
    static bool DebugSettingsApply() { return DevKeysEnabled(); }

    // State controllers, set in the scene.
    eng::Ref<LevelBuilder> levelBuilder;
    eng::Ref<LevelStart> levelStart;
    eng::Ref<Game> gameState;
    eng::Ref<Tutorial> tutorial;
    eng::Ref<EndGame> endGameState;
    // The node of the on-screen joystick (OnScreenJoystick); every component on this node is enabled and
    // disabled with the steering.
    eng::Ref<eng::GameObject> JoystickScript;
    // The revive popup's node (its RevivePopup is shown on death).
    eng::Ref<eng::GameObject> RevivePopup;
    eng::Ref<eng::Transform> PickupTutorial;    // parent of the pointers over tutorial pickups
    eng::TemplateRef<> PickupTutorialTemplate;  // the pointer (a screen marker)
    // Held for other parts of the fight, not used here.
    eng::Ref<eng::GameObject> PlayerHpBar;
    eng::Ref<eng::GameObject> UI;
    eng::Ref<eng::GameObject> UIContainer;
    eng::Ref<eng::GameObject> RocketRenderer;
    eng::Ref<eng::GameObject> RocketScreen;
    // Developer H key: the window to show (the hat keep window) and the index in Skins of the hat it
    // offers; default none and 0.
    eng::Ref<Popup> window;
    int skin = 0;

    // Run-time, from the level builder.
    std::vector<eng::Ref<IInteractable>> InteractableObjects;
    // The hat picked up in this level (HatPickable), worn through revives and offered to keep at the end
    // of a won level; none at start.
    std::optional<SkinsData::SkinData> PickedUpHat;

    void Start() override;
    void Update() override;

    void Fire(Triggers trigger);
    void ApplyBoosters(std::span<const IBoost* const> boosts);

    IPlayer* Player() const { return player_.Get(); }
    IBoss* Boss() const { return boss_.Get(); }
    int winReward() const { return winReward_; }
    // The scene data when it is a MainSceneData, else null.
    MainSceneData* data() const;
    int CurrentLevel() const;
    // Default before start-up.
    States CurrentState() const;
    // Every state the level flow has entered since start-up, in order, ending with the current one
    // (the run report lists them). Whether the level was won: meaningful once EndGame is entered.
    std::vector<States> StatesVisited() const;
    bool IsWin() const { return isWin_; }

    static void DeclareFields(eng::Fields<GameRoot>& f);

private:
    void Configure();
    std::shared_ptr<EnterDataBase> LevelBuilderData();
    // The active throwable nearest the hero (on the ground), or null.
    IInteractable* NearestActivePickup(const IPlayer* hero) const;
    void LevelBuilderExit(ExitDataBase* exit);
    void WaitForConsentEntered();
    eng::Co WaitForConsent();
    void SetSteering(bool enabled);
    void GameEntered();
    void ReviveScreenEntered();
    void PlayerResurrectEntered();
    std::shared_ptr<EnterDataBase> EndGameData(Triggers trigger);
    void EndGameExit(ExitDataBase* exit);
    void RestartEntered();
    // Sends a start on a power-meter record to the power-meter scene; true when it did.
    bool RouteBonusStop();
    // The level record the reload would play is a power-meter stop.
    bool NextIsPowerMeter() const;
    void PollDevKeys();
    // The H key: the hat keep window with the hat `skin`, kept as a pickup's hat would be.
    void ShowDevHatKeepWindow();

    // The machine, defined where its enumerations are complete.
    struct FlowMachine;
    struct FlowMachineDeleter {
        void operator()(FlowMachine* machine) const;
    };
    std::unique_ptr<FlowMachine, FlowMachineDeleter> machine_;
    eng::Ref<IPlayer> player_;
    eng::Ref<IBoss> boss_;
    std::vector<States> statesLeft_;  // each state the flow left, in order
    int winReward_ = 0;
    bool isWin_ = false;
    bool bossDiedKept_ = false;  // a BossDied that arrived while the fight was paused
    std::shared_ptr<MainSceneData> mainSceneData_;
};

}  // namespace brawl
