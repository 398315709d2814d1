/*
 * Carries one level from start-up to the next scene load with a state machine. Start makes sure
 * scene data exists, may leave for the power-meter scene, and otherwise configures the machine and
 * fires InitLevel; after that, entry and exit actions do the work and Fire moves the flow on.
 * LevelBuilderExit stores the hero, boss and pickups that later states use, and EndGameExit
 * prepares the data that RestartEntered loads. A boss death during a pause waits in bossDiedKept_
 * until Game is entered again.
 */
#include "gameplay/GameRoot.h"
#include "gameplay/LevelSettings.h"

#include <glm/glm.hpp>

#include "core/LevelProbe.h"
#include "gameplay/DebugSettings.h"
#include "gameplay/DevKeys.h"
#include "gameplay/LevelStats.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "popups/RevivePopup.h"
#include "popups/ScoreCounterCalls.h"
#include "shop/HatKeepWindowContent.h"

namespace brawl {
namespace {

constexpr int kTargetFrameRate = 50;               // frames per second
constexpr float kResurrectInvulnerability = 5.0f;  // seconds
// Smaller than kPushRadius, so an object at the very edge of the reach is still inside the blast's
// falloff and gets some force.
constexpr float kPushReach = 3.0f;                 // scene units from the hero, inclusive
constexpr float kPushForce = 5000.0f;
constexpr float kPushRadius = 6.0f;  // scene units
const glm::vec3 kPickupPointerOffset{0.0f, 2.5f, 0.0f};

}  // namespace

struct GameRoot::FlowMachine {
    explicit FlowMachine(States initial) : m(initial) {}
    StateMachine<States, Triggers> m;
};
// Defined here because FlowMachine is an incomplete type in the header, and delete needs the full
// definition to run its destructor.
void GameRoot::FlowMachineDeleter::operator()(FlowMachine* machine) const {
    delete machine;
}

GameRoot::States GameRoot::CurrentState() const {
    return machine_ ? machine_->m.currentState() : States::Default;
}

// The current state is added to a copy, as statesLeft_ holds just the states already left. In the
// first fight the list is LevelBuilder, WaitForGDPR, LevelStart, and Game comes from
// CurrentState().
std::vector<GameRoot::States> GameRoot::StatesVisited() const {
    std::vector<States> visited = statesLeft_;
    if (CurrentState() != States::Default) visited.push_back(CurrentState());
    return visited;
}

void GameRoot::DeclareFields(eng::Fields<GameRoot>& f) {
    DeclareSingletonFields(f);
    f.Add("levelBuilder", &GameRoot::levelBuilder)
        .Add("levelStart", &GameRoot::levelStart)
        .Add("gameState", &GameRoot::gameState)
        .Add("tutorial", &GameRoot::tutorial)
        .Add("endGameState", &GameRoot::endGameState)
        .Add("JoystickScript", &GameRoot::JoystickScript)
        .Add("RevivePopup", &GameRoot::RevivePopup)
        .Add("PickupTutorial", &GameRoot::PickupTutorial)
        .Add("PickupTutorialTemplate", &GameRoot::PickupTutorialTemplate)
        .Add("PlayerHpBar", &GameRoot::PlayerHpBar)
        .Add("UI", &GameRoot::UI)
        .Add("UIContainer", &GameRoot::UIContainer)
        .Add("RocketRenderer", &GameRoot::RocketRenderer)
        .Add("RocketScreen", &GameRoot::RocketScreen)
        .Add("window", &GameRoot::window)
        .Add("skin", &GameRoot::skin);
}

// Null both when there is no scene data and when it is of another kind. The pointer is borrowed:
// CrossScene owns the object, so don't keep it past a change of CurrentData.
MainSceneData* GameRoot::data() const {
    return dynamic_cast<MainSceneData*>(CrossScene::Instance().CurrentData.get());
}

int GameRoot::CurrentLevel() const {
    const MainSceneData* d = data();
    return d != nullptr ? d->CurrentLevel : 0;
}

void GameRoot::Start() {
    if (data() == nullptr) {
        // Started without scene data (straight into "Main"): play the saved level, and never go to the map.
        auto fresh = std::make_shared<MainSceneData>();
        const DebugSettings& debug = DebugSettings::Instance();
        if (DebugSettingsApply() && debug.Enabled) {
            fresh->CurrentLevel = debug.Level;
            fresh->LoopLevel = debug.Loop;
            fresh->ExitToMenuOnTheEnd = debug.ExitToMenu;
        } else {
            fresh->CurrentLevel = PlayerData::Instance().CurrentLevel();
            fresh->LoopLevel = false;
            fresh->ExitToMenuOnTheEnd = false;
        }
        // Must be stored before RouteBonusStop, which reads the level through CurrentLevel();
        // without data that would report level 0.
        CrossScene::Instance().CurrentData = fresh;
    }
    // Leaving here on a first start means machine_ is still null, so CurrentState() answers
    // Default and Fire logs and drops its triggers while the other scene loads.
    if (RouteBonusStop()) return;
    eng::Time::SetTargetFrameRate(kTargetFrameRate);
    machine_.reset(new FlowMachine(States::Default));
    // The machine reports a transition before it moves on, so the state being left is still current.
    statesLeft_.clear();
    machine_->m.OnTransitioned([this] {
        if (CurrentState() != States::Default) statesLeft_.push_back(CurrentState());
    });
    isWin_ = false;
    bossDiedKept_ = false;
    mainSceneData_.reset();
    // The transitions have to exist before InitLevel is fired below, since the way out of Default
    // is declared in Configure.
    Configure();
    ScoreCounterCalls::SetScore(PlayerData::Instance().Coins());
    Fire(Triggers::InitLevel);
}

// Declares the whole flow. The straight path is Default, LevelBuilder, WaitForGDPR, LevelStart,
// Game, EndGame, RestartState. The fight can step aside to Tutorial, or to ReviveScreen and
// PlayerResurrect, and come back to Game, which runs GameEntered again. RestartState permits no
// trigger: it ends the flow by loading a scene.
void GameRoot::Configure() {
    using Transition = ITransition<States, Triggers>;
    // An unset controller is reported by its field name but still passed on as null, so the state
    // is configured and its transitions stay declared.
    auto controller = [](IStateController* c, const char* field) -> IStateController* {
        if (c == nullptr) eng::Debug::LogError(std::string("GameRoot: ") + field + " is not set");
        return c;
    };

    machine_->m.Configure(States::Default).Permit(Triggers::InitLevel, States::LevelBuilder);

    machine_->m.Configure(States::LevelBuilder, controller(levelBuilder.Get(), "levelBuilder"))
        .OnGetStateData([this](Transition&) { return LevelBuilderData(); })
        .OnExitData([this](Transition& t) {
            LevelBuilderExit(t.ExitData().get());
            LevelProbe::Current().levelShown = true;
        })
        .Permit(Triggers::LevelInited, States::WaitForGDPR);

    machine_->m.Configure(States::WaitForGDPR)
        .OnEnter(StateAction(this, &GameRoot::WaitForConsentEntered, "GameRoot::WaitForConsentEntered"))
        .OnExit(StateAction("GameRoot::HeroOn",
                            [this] {
                                // WaitForConsent switched off both the hero and the joystick. Just
                                // the hero comes back here; the joystick stays off until
                                // LevelStart is left.
                                if (IPlayer* p = Player()) p->SetEnabled(true);
                                LevelProbe::Current().playable = true;
                            }))
        .Permit(Triggers::GDRPApplied, States::LevelStart);

    // The hero stands still under TAP TO START: the stick wakes with the tap, so he never walks into a
    // crate before the fight has begun.
    machine_->m.Configure(States::LevelStart, controller(levelStart.Get(), "levelStart"))
        .OnExit(StateAction("GameRoot::SteeringOn", [this] { SetSteering(true); }))
        .Permit(Triggers::LevelStarted, States::Game);

    // The tutorial flag is read from the save each time, so a completed tutorial never runs again.
    machine_->m.Configure(States::Game, controller(gameState.Get(), "gameState"))
        .OnEnter(StateAction(this, &GameRoot::GameEntered, "GameRoot::GameEntered"))
        .PermitIf(Triggers::PlayerUnderAttack, States::Tutorial,
                  [] { return !Tutorial::IsTutorialCompleted(); })
        .Permit(Triggers::BossDied, States::EndGame)
        .Permit(Triggers::PlayerDied, States::ReviveScreen);

    machine_->m.Configure(States::ReviveScreen)
        .OnEnter(StateAction(this, &GameRoot::ReviveScreenEntered, "GameRoot::ReviveScreenEntered"))
        .Permit(Triggers::ReviveTaken, States::PlayerResurrect)
        .Permit(Triggers::ReviveCanceled, States::EndGame);

    machine_->m.Configure(States::PlayerResurrect)
        .OnEnter(StateAction(this, &GameRoot::PlayerResurrectEntered, "GameRoot::PlayerResurrectEntered"))
        .Permit(Triggers::PlayerResurrected, States::Game);

    // Reached by BossDied from the fight or by ReviveCanceled from the revive offer. The trigger
    // is handed to EndGameData because it is what tells a win from a loss.
    machine_->m.Configure(States::EndGame, controller(endGameState.Get(), "endGameState"))
        .OnEnter(StateAction("GameRoot::Dance",
                             [this] {
                                 if (IPlayer* p = Player()) p->PlayAnimationState("Dance1");
                             }))
        .OnGetStateData([this](Transition& t) { return EndGameData(t.trigger()); })
        .OnExitData([this](Transition& t) { EndGameExit(t.ExitData().get()); })
        .Permit(Triggers::Restart, States::RestartState);

    machine_->m.Configure(States::Tutorial, controller(tutorial.Get(), "tutorial"))
        .Permit(Triggers::TutorialCompleted, States::Game);

    machine_->m.Configure(States::RestartState)
        .OnEnter(StateAction(this, &GameRoot::RestartEntered, "GameRoot::RestartEntered"));
}

// A trigger has three possible fates: dropped with an error when there is no machine, kept when it
// is a BossDied during a pause, or passed to the machine.
void GameRoot::Fire(Triggers trigger) {
    if (!machine_) {
        eng::Debug::LogError(std::string("GameRoot: '") + std::string(eng::EnumName(trigger)) +
                             "' fired before the level flow started; dropped");
        return;
    }
    // The boss can die while the fight is paused (revive offer, revive, tutorial): its win must not be
    // lost, so it is kept and handed to the fight when it resumes.
    if (trigger == Triggers::BossDied) {
        const States state = machine_->m.currentState();
        // These states declare no transition for BossDied. For example, a boss dying during
        // ReviveScreen sets the flag; ReviveTaken and PlayerResurrected then lead back to Game,
        // where GameEntered fires BossDied and the level ends as a win.
        if (state == States::ReviveScreen || state == States::PlayerResurrect || state == States::Tutorial) {
            if (!bossDiedKept_) eng::Debug::Log("GameRoot: BossDied kept until the fight resumes");
            bossDiedKept_ = true;
            return;
        }
    }
    machine_->m.Fire(trigger);
}

void GameRoot::GameEntered() {
    if (!bossDiedKept_) return;
    // Cleared before firing, so one kept death is replayed once and not again on a later entry
    // into Game.
    bossDiedKept_ = false;
    machine_->m.Fire(Triggers::BossDied);  // queued: runs once Game is entered
}

// Applies the boosts in the order given and skips null entries; a boost listed twice is applied
// twice.
void GameRoot::ApplyBoosters(std::span<const IBoost* const> boosts) {
    for (const IBoost* boost : boosts) {
        if (boost != nullptr) boost->Apply();
    }
}

// Called for the data the LevelBuilder state is entered with, and also opens the level's
// bookkeeping. The builder receives the plain level number, while the report uses the normalized
// id and the loop derived from it.
std::shared_ptr<EnterDataBase> GameRoot::LevelBuilderData() {
    LevelStats::Reset();
    const int level = CurrentLevel();
    PlayerData& save = PlayerData::Instance();
    // Saved before the report, so the hook receives the count that includes this start;
    // EndGameData reads the saved count again when the level ends.
    save.SetLevelCount(PlayerData::Incremented(save.LevelCount()));
    FlowHooks::LevelStart(LevelBuilder::GetNormalizedLevelId(level), save.LevelCount(),
                          LevelBuilder::GetLevelLoop(level), LevelBuilder::GetLevelName(level));
    auto enter = std::make_shared<LevelBuilder::EnterData>();
    enter->Level = level;
    return enter;
}

// Scans the pickups for the closest one, skipping dead references and inactive objects. Null comes
// back without a hero or when nothing is active; on a tie the earlier entry in InteractableObjects
// wins.
IInteractable* GameRoot::NearestActivePickup(const IPlayer* hero) const {
    if (hero == nullptr) return nullptr;
    const glm::vec3 from = hero->transform().Position();
    IInteractable* nearest = nullptr;
    float best = 0.0f;
    for (const eng::Ref<IInteractable>& ref : InteractableObjects) {
        IInteractable* object = ref.Get();
        if (object == nullptr || !object->IsActive()) continue;
        const glm::vec3 d = object->transform().Position() - from;
        // Squared distance on the ground plane: an offset of (3, 10, 4) gives 9 + 16 = 25 and its
        // height of 10 is ignored. No root is needed, as the values are merely compared with one
        // another.
        const float distance = d.x * d.x + d.z * d.z;
        if (nearest == nullptr || distance < best) {
            nearest = object;
            best = distance;
        }
    }
    return nearest;
}

// Takes over what the builder spawned. Exit data that is null or of another type leaves the stored
// hero, boss, reward and pickups as they were.
void GameRoot::LevelBuilderExit(ExitDataBase* exitData) {
    if (auto* exit = dynamic_cast<LevelBuilder::ExitData*>(exitData)) {
        player_ = exit->Player;
        boss_ = exit->Boss;
        winReward_ = exit->WinReward;
        InteractableObjects = exit->Interactables;
        if (PickupTutorialTemplate) {
            const auto point = [this](IInteractable& object) {
                eng::GameObject* pointer =
                    eng::Instantiate(PickupTutorialTemplate, PickupTutorial ? PickupTutorial.Get() : nullptr);
                if (pointer != nullptr)
                    FlowHooks::AttachMarker(*pointer, object.transform(), kPickupPointerOffset);
            };
            // Level 0 marks every object flagged as a tutorial pickup, which may be several or
            // none; any other level marks at most one.
            if (CurrentLevel() == 0) {
                for (const eng::Ref<IInteractable>& object : InteractableObjects) {
                    if (object && object->IsTutorialPickup) point(*object);
                }
            } else if (IInteractable* nearest = NearestActivePickup(exit->Player.Get())) {
                // Every later level shows where to go too, at the bright prop nearest the hero, until the
                // first grab (a new arena, a new layout: the first level's lesson is not enough).
                point(*nearest);
            }
        }
    }
    // Read after the assignments above so the new hero and boss are the ones followed. The hook is
    // called in either case, with null for whichever is missing.
    IPlayer* p = Player();
    IBoss* b = Boss();
    FlowHooks::FollowPlayer(p != nullptr ? &p->transform() : nullptr,
                            b != nullptr ? b->LookAt.Get() : nullptr);
}

void GameRoot::WaitForConsentEntered() {
    StartRoutine(WaitForConsent());
}

eng::Co GameRoot::WaitForConsent() {
    // Steering goes off before the first wait, so the hero can't be moved while the consent
    // question is open.
    SetSteering(false);
    auto notAnswered = [] { return !FlowHooks::IsConsentDecided(); };
    co_await eng::Wait::While(notAnswered);
    Fire(Triggers::GDRPApplied);
}

void GameRoot::SetSteering(bool enabled) {
    if (JoystickScript) {
        for (const auto& component : JoystickScript->Components()) {
            // The node's own Transform is in the component list too and is left out of the
            // switching, as are components that are no longer alive.
            if (component->IsAlive() && component.get() != &JoystickScript->transform()) {
                component->SetEnabled(enabled);
            }
        }
    }
    if (IPlayer* p = Player()) p->SetEnabled(enabled);
}

// Tells the boss to wait, then asks for an answer in one of two ways: the popup, when no hook is
// installed and the scene has one, or else FlowHooks::ShowRevivePopup. Both get the same two
// callbacks.
void GameRoot::ReviveScreenEntered() {
    if (IBoss* b = Boss()) b->Fire(IBoss::BossTrigger::WaitRequest);
    // The callbacks may run long after this method returns, so they hold a checked reference
    // instead of a bare this; an answer that outlives the GameRoot then does nothing.
    eng::Ref<GameRoot> self(this);
    auto revive = [self] {
        if (self) self->Fire(Triggers::ReviveTaken);
    };
    auto cancel = [self] {
        if (self) self->Fire(Triggers::ReviveCanceled);
    };
    // An answer installed for this run (a scripted test, a tool) comes first; otherwise the popup asks.
    if (!FlowHooks::showRevivePopup) {
        // The type is written with its full scope because the member RevivePopup, a node
        // reference, hides the class of the same name inside GameRoot.
        if (auto* popup = RevivePopup ? RevivePopup->GetComponent<::brawl::RevivePopup>() : nullptr) {
            auto content = std::make_shared<RevivePopupContent>();
            content->ReviveCallback = revive;
            content->CanceledCallback = cancel;
            popup->Show(content);
            return;
        }
    }
    // A scene without the popup (a bare test scene) answers through the flow's hook.
    FlowHooks::ShowRevivePopup(revive, cancel);
}

void GameRoot::PlayerResurrectEntered() {
    IPlayer* p = Player();
    if (p == nullptr) {
        eng::Debug::LogError("GameRoot: no player to resurrect");
        // PlayerResurrected is the one way out of this state, so it is fired even without a hero;
        // otherwise the flow would stay here.
        Fire(Triggers::PlayerResurrected);
        return;
    }
    p->Resurrect();
    // Taken after Resurrect, so the effect and the push are centred on where the hero stands in
    // his new life.
    const glm::vec3 centre = p->transform().Position();
    const auto& vfx = LevelSettings::Get().ResurrectVfx;
    if (vfx) eng::Instantiate(vfx, centre, eng::Math::EulerToQuat({-90.0f, 0.0f, 0.0f}));
    p->SetInvulnerability(true, kResurrectInvulnerability);
    // Queued: the push below still happens in this state.
    Fire(Triggers::PlayerResurrected);
    // Searches for all interactables the engine finds, not just the InteractableObjects list. The
    // distance here is measured in full 3D to the body, unlike the ground distance in
    // NearestActivePickup.
    for (IInteractable* object : eng::FindObjectsOfType<IInteractable>()) {
        if (!object->HasBody()) continue;
        if (glm::distance(object->BodyPosition(), centre) <= kPushReach) {
            object->AddExplosionForce(kPushForce, centre, kPushRadius);
        }
    }
}

std::shared_ptr<EnterDataBase> GameRoot::EndGameData(Triggers trigger) {
    // BossDied gives true, ReviveCanceled gives false. The result is kept in the member because
    // RestartEntered needs it after EndGame has been left.
    isWin_ = trigger == Triggers::BossDied;
    const int level = CurrentLevel();
    FlowHooks::LevelFinished(isWin_, 1, LevelBuilder::GetNormalizedLevelId(level),
                             PlayerData::Instance().LevelCount(), LevelBuilder::GetLevelLoop(level),
                             LevelBuilder::GetLevelName(level));
    auto enter = std::make_shared<EndGame::EnterData>();
    enter->IsWin = isWin_;
    return enter;
}

// Prepares the data for the next load. Without EndGame's exit data mainSceneData_ keeps the null
// set in Start, and NextIsPowerMeter then answers false.
void GameRoot::EndGameExit(ExitDataBase* exitData) {
    auto* exit = dynamic_cast<EndGame::ExitData*>(exitData);
    if (exit == nullptr) return;
    const MainSceneData* current = data();
    // Works on a copy so that the running scene's data, and with it CurrentLevel(), stays
    // unchanged until the load. The static cast relies on DeepCopy returning the same type it was
    // called on.
    auto copy = current != nullptr ? std::static_pointer_cast<MainSceneData>(current->DeepCopy())
                                   : std::make_shared<MainSceneData>();
    if (exit->StartNextLevel) {
        PlayerData::Instance().AdvanceLevel();
        // With LoopLevel set the reload repeats the same level, although the saved progress has
        // already advanced on the line above.
        if (!copy->LoopLevel) copy->CurrentLevel = PlayerData::Incremented(copy->CurrentLevel);
    }
    mainSceneData_ = copy;
}

// The order of the checks matters: a won level with ExitToMenuOnTheEnd goes to the map first.
// After a loss with that flag isWin_ is false, so the flow goes on to the power-meter check and
// then to reloading Main.
void GameRoot::RestartEntered() {
    const MainSceneData* current = data();
    if (current != nullptr && current->ExitToMenuOnTheEnd && isWin_) {
        CrossScene::Instance().LoadScene("Menu", nullptr, true);
    } else if (NextIsPowerMeter()) {
        // A fight scene cannot play a bonus stop: the map routes it to its own scene.
        CrossScene::Instance().LoadScene("Menu", nullptr, true);
    } else {
        CrossScene::Instance().LoadScene("Main", mainSceneData_, true);
    }
}

bool GameRoot::RouteBonusStop() {
    const int level = CurrentLevel();
    const LevelsSettings* levels = LevelSettings::Get().Current.get();
    if (levels == nullptr || levels->Count() == 0) return false;
    // The index relies on GetNormalizedLevelId mapping the level into the bounds of Levels; an
    // absent or empty level set has already returned above.
    const auto& record = levels->Levels[static_cast<std::size_t>(LevelBuilder::GetNormalizedLevelId(level))];
    if (record == nullptr || !record->IsPowerMeter) return false;
    // A direct start on a bonus stop (a chosen level, the designer's debug level): a fight scene cannot
    // play it, its own scene does.
    eng::Debug::Log("GameRoot: level " + std::to_string(level) + " is a power-meter stop; opening its scene");
    auto bonus = std::make_shared<PowerMeterData>();
    bonus->LevelData = record;
    bonus->Level = level;
    CrossScene::Instance().LoadScene("PowerMeter", bonus, false);
    return true;
}

// Looks at the prepared data, not the running scene's, so it is meaningful only after EndGameExit
// has set mainSceneData_. On a retry that is the level just played.
bool GameRoot::NextIsPowerMeter() const {
    if (!mainSceneData_) return false;
    const LevelData* next = LevelBuilder::GetLevelData(mainSceneData_->CurrentLevel);
    return next != nullptr && next->IsPowerMeter;
}

bool GameRoot::DevKeysEnabled() {
    const eng::Runtime* run = eng::Runtime::Current();
    return run != nullptr && run->Developer();
}

const eng::InputState* GameRoot::DevInput() {
    const eng::InputSystem* input = eng::InputSystem::Current();
    return input != nullptr ? &input->State() : nullptr;
}

void GameRoot::Update() {
    if (DevKeysEnabled() && DevInput() != nullptr) PollDevKeys();
}

void GameRoot::PollDevKeys() {
    // Dereferenced without a check here: Update calls this method only after DevInput() returned
    // non-null.
    const eng::InputState& keys = *DevInput();
    // Goes through Fire like a real boss death, so pressing the key during the revive offer or the
    // tutorial keeps the win until the fight resumes.
    if (keys.GetKeyDown(DevKeys::WinLevel)) Fire(Triggers::BossDied);
    if (keys.GetKeyDown(DevKeys::HatKeepWindow)) ShowDevHatKeepWindow();
    if (keys.GetKeyDown(DevKeys::Airstrike)) {
        if (IPlayer* p = Player()) p->ActivateRwKiller(IPlayer::RwKillerType::Airstrike);
    }
}

void GameRoot::ShowDevHatKeepWindow() {
    const SkinsData::SkinData* hat = SkinsData::Instance().SkinAt(skin);
    if (!window || hat == nullptr) {
        eng::Debug::Log("GameRoot: no hat keep window, or no cosmetic " + std::to_string(skin) +
                        " in Skins, for the H key");
        return;
    }
    auto content = std::make_shared<HatKeepWindowContent>();
    content->Skin = *hat;
    // The callback captures its own copy of the hat, so it doesn't depend on the pointer from
    // SkinAt when the window calls it later.
    const SkinsData::SkinData offered = *hat;
    content->KeepCallback = [offered] { EndGame::KeepPickedUpHat(offered); };
    window->Show(content);
}

}  // namespace brawl
