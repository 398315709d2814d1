#pragma once
// The hero of the gameplay scene: one per level, spawned by the level builder and steered by the
// on-screen joystick (run) and swipes (leap). A trigger-driven machine carries it between standing and
// running, leaping, throwing, being knocked down, using a heavy weapon and lying dead as a ragdoll.
//
// Screen directions (stick and swipe) are turned by the camera's yaw, so "up" always runs away from the
// camera. Routines of the states advance once per frame and end with the hero.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/FlowEvent.h"
#include "gameplay/IPlayer.h"
#include "levelobjects/InteractActivator.h"
#include "levelobjects/InteractableObject.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SwipeRecognizer.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/OnScreenJoystick.h"
#include "player/IRwKiller.h"
#include "player/PlayerSettings.h"
#include "player/RagdollController.h"
#include "skins/SkinController.h"

namespace eng {
class Collider;
}

namespace brawl {

class GameRoot;
class PlayerHpBar;

// Whether a boss bullet rides on this object or a parent: those cannot be grabbed or pulled.
bool CarriesBossBullet(const eng::GameObject& object);

// The hero component (see the top of this file).
class Player : public IPlayer, public eng::InputListener {
public:
    BRAWL_NESTED_ENUM(States, Spawned, Run, Jump, Attack, Dead, Glide, Rocket);
    BRAWL_NESTED_ENUM(PlayerTriggers, Alive, JumpRequest, JumpFinished, KickDown, GotUp, RocketRequest,
                      RocketFinished, Killed, AttackRequest, AttackFinished);

    // One favor trail: the particle object and its authored emission by distance.
    struct FavorVfxData {
        eng::Ref<eng::ParticleSystem> particle;  // the trail; default none
        float DefaultDistance = 0.0f;  // its rate-over-distance multiplier as authored, taken at start-up

        static void DeclareFields(eng::Fields<FavorVfxData>& f) {
            f.Add("particle", &FavorVfxData::particle).Add("DefaultDistance", &FavorVfxData::DefaultDistance);
        }
    };

    Player();
    ~Player() override;

    // ---- Designer-set fields, in the hero's declaration order (its run-time state is private) -----------
    eng::Ref<eng::CharacterController> characterController;  // moves the hero; default none
    eng::Ref<eng::Animator> AnimationController;             // the hero's animations; default none
    // The hand node a grabbed object is carried by. Our hero's hand has no physics of its own (the arm is
    // animated, nothing is jointed to it), so it is a node rather than a body. Default none.
    eng::Ref<eng::Transform> RightHand;
    eng::TemplateRef<RagdollController> RagdollTemplate;  // spawned at death; default none
    eng::Ref<eng::Transform> BonesRoot;                   // root of the hero's skeleton; default none
    int MinFavorSteps = 0;                                // permanent head start towards favor mode
    eng::Ref<eng::GameObject> FavorVfx;                   // favor aura; default none
    eng::TemplateRef<> FavorActivateVfx;                  // burst at favor activation; default none
    FlowEvent FavorActivated;
    FlowEvent FavorEnded;
    eng::Ref<SkinController> skinController;  // skin and hat of the hero; default none
    // The hero's visible body: every mesh renderer under this object is hidden while the ragdoll lies in
    // its place (the hero is built from primitive parts, not one skinned mesh). Default none.
    eng::Ref<eng::GameObject> PlayerSkinMeshRenderer;
    std::vector<FavorVfxData> favorVfxData;      // favor trails
    std::vector<eng::Ref<IRwKiller>> RwKillers;  // heavy weapons mounted on the hero; default none

    // ---- Read-only properties ----------------------------------------------------------------------
    int HitPoints() const { return Hp; }
    // Throws since the last favor activation or hit.
    int ComboCount() const { return ComboAttacks; }
    bool IsFavorMode() const { return isFavorMode_; }
    // The throwables touching the hero, in the order they came.
    const std::vector<eng::Ref<InteractableObject>>& EnteredObjects() const { return enteredObjects; }
    // Game seconds of the last grab (long ago at spawn).
    float LastAttackTime() const { return lastAttackTime; }
    // The live ragdoll while dead, or null.
    RagdollController* Ragdoll() const { return ragdoll.Get(); }
    // Present while favor mode lasts, or null.
    InteractActivator* FavorActivator() const { return favorActivator.Get(); }
    // The impulse the ragdoll was given at death.
    glm::vec3 KillForce() const { return killForce; }
    // The gameplay root's hit-point bar, or null.
    PlayerHpBar* HpBar() const;
    // The gameplay root's joystick component, or null.
    eng::OnScreenJoystick* joystickScript() const;
    glm::vec3 Position() const;
    static const PlayerSettings& playerSettings();
    static const FavorModeSettings& favorSettings() { return playerSettings().Favor; }
    InteractableObject* InHand() const { return currentInHand.Get(); }
    // True while the invulnerability shield exists.
    bool IsImmune() const { return static_cast<bool>(immuneEffect); }
    // Spawned until start-up has run.
    States CurrentState() const;
    // Seconds of favor mode left, never below 0.
    float FavorElapsed() const;
    brawl::SkinController* Skins() const override { return skinController.Get(); }
    // The skin controller's hat mount, or null.
    eng::Transform* HatSlot() const;
    int CurrentMaxHp() const { return savedMaxHp; }
    IRwKiller* currentRwKiller() const { return currentRwKiller_.Get(); }
    // The swipe recognizer made at start-up (null before), for tests and the developer overlay.
    const eng::SwipeRecognizer* SwipeGesture() const { return swipeGesture.get(); }

    // ---- Operations ----------------------------------------------------------------------------------
    // Passes the trigger to the machine (queued when fired from inside a transition; dropped with a log
    // line when the current state does not take it). Dropped before start-up.
    void Fire(PlayerTriggers trigger);
    void ImplementSet();
    // Stores the ragdoll's impulse and fires Killed.
    void KillMe(glm::vec3 force);
    // A boss bullet touched the hero: its run of throws starts again.
    void ResetCombo() { ComboAttacks = 0; }
    // Knocked down: slides along `awayFromHit` (made unit) for a second. What a non-lethal hit does.
    void KnockDown(glm::vec3 awayFromHit);
    // Back from Dead where the ragdoll lies, with full hit points; ignored unless dead.
    void Resurrect() override;
    // Takes the first mounted weapon of that type into the Rocket state; logged and ignored when it
    // cannot be used now (CanRaiseRwKiller): the weapon in use is kept, and a weapon is never spent on a
    // boss that cannot take its hits.
    void ActivateRwKiller(RwKillerType type) override;
    // Whether a weapon of that type would be raised now: one is mounted, the hero runs or leaps, and,
    // when the level has a boss, its fight is on and the boss is neither dead nor dying.
    bool CanRaiseRwKiller(RwKillerType type) const;
    void SetInvulnerability(bool on, float seconds) override;
    void SetMaxHp(int maxHp) override;
    void PlayAnimationState(const std::string& state) override;

    // One boss bullet's damage from `attacker` (its node). Only a hero that is up and about (running,
    // leaping, throwing or sliding) is hurt; hit points never drop below 0.
    void Hit(int damage, eng::Transform* attacker);
    // Game seconds at which the longest running shield period ends (0 when none runs).
    float InvulnerableUntil() const { return immuneUntil_; }
    void ActivateFavor(float time);
    void DeactivateFavor();
    float GetFavorProgress() const;
    bool IsFavorCondition() const;
    float GetAttackSpeedMultiplier() const;
    float GetMoveSpeedMultiplier() const;
    // The current run speed: MoveSpeed x the move-speed multiplier, scene units per second.
    float GetMoveSpeed() const;
    void RecalculateFavorBonuses();
    void TryToTakeInHand();
    void Attack(InteractableObject* obj);
    // The throw: launches `obj` from the hand and frees the hand once the throw animation is over.
    eng::Co DoFlyBullet(eng::Ref<InteractableObject> obj);

    // ---- Engine hooks --------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnInputFrame(const std::vector<eng::InputEvent>& events, const eng::InputState& state) override;

    static void DeclareFields(eng::Fields<Player>& f);

    // The yaw of the camera that draws (where the camera rig puts it), degrees; 0 without a camera.
    static float CameraYaw();
    // The yaw the stick steers by, degrees: the camera's as it was when the present hold of the stick
    // began, so a direction held keeps sending the hero the same way over the ground while the camera
    // swings round; the camera's own yaw while nothing is held.
    float SteeringYaw() const { return heldYaw_.value_or(CameraYaw()); }

private:
    friend struct PlayerTestAccess;  // tests set hit points and a run of throws up directly

    // ---- Run-time state, in the hero's declaration order ---------------------------------------------
    std::vector<eng::Ref<InteractableObject>> enteredObjects;  // throwables touching the hero
    eng::Ref<InteractableObject> currentInHand;                // held or being thrown
    int ComboAttacks = 0;                    // throws since the last favor activation or hit
    eng::Ref<RagdollController> ragdoll;     // the live ragdoll while dead
    float lastAttackTime = -1.0e9f;          // game seconds of the last grab (long ago at spawn)
    eng::Ref<eng::GameObject> immuneEffect;  // shield while invulnerable
    bool isFavorMode_ = false;
    float favorEndTime = 0.0f;  // game seconds at which favor mode ends
    int Hp = 0;
    glm::vec3 killForce{0.0f};  // impulse given to the ragdoll at death
    eng::RoutineHandle slipRoutine, attackRoutine, jumpRoutine, tryTakeInHand;
    int savedMaxHp = 0;                            // maximum hit points of this life
    glm::vec3 lastHitDirection{0.0f, 0.0f, 1.0f};  // unit direction of the last non-lethal hit
    eng::Ref<InteractActivator> favorActivator;    // present while favor mode lasts
    glm::vec3 jumpDirection{0.0f, 0.0f, 1.0f};  // unit direction of the pending leap, screen terms (x, 0, y)

    struct Machine;
    struct MachineDeleter {
        void operator()(Machine* machine) const;
    };

    void Configure();
    void SwipeGestureCallback(const eng::SwipeRecognizer::Swipe& swipe);
    void Rotate(glm::vec3 lookAtDirection, float yaw);
    void MoveWithJoystick();
    void SetAnimTrigger(const std::string& name);

    void RunEntered();
    void RunExited();
    void AttackEntered();
    void AttackExited(PlayerTriggers trigger);
    void JumpEntered();
    void GlideEntered();
    void GlideExited();
    void RocketEntered();
    void RocketExited();
    void DeadEntered();
    void StartThrowRoutine(InteractableObject* obj);
    void EndInvulnerabilityPeriod(float periodEnd);
    GameRoot* Root() const;
    IRwKiller* MountedRwKiller(RwKillerType type) const;
    void BindToRoot();

    eng::Co TryTakeInHandRoutine();
    eng::Co AttackRoutine(eng::Ref<InteractableObject> obj);
    eng::Co InvulnerabilityTimer(int milliseconds, float periodEnd);
    eng::Co FavorTimer(int milliseconds);
    eng::Co FollowHero(eng::Ref<eng::GameObject> effect);
    eng::Co JumpRoutine(glm::vec3 direction);
    eng::Co SlipRoutine(glm::vec3 direction, float time, float speed);
    eng::Co RocketRoutine();
    eng::Co LookAtBossRoutine();

    void ShowBody(bool visible);
    void CopyHatToRagdoll(RagdollController& doll);

    std::unique_ptr<eng::SwipeRecognizer> swipeGesture;
    std::unique_ptr<Machine, MachineDeleter> stateMachine;
    eng::Ref<IRwKiller> currentRwKiller_;
    eng::RoutineHandle lookAtBossRoutine_;
    bool listening_ = false;  // registered with the input system
    // Renderers of the body that were showing when the ragdoll took over, to show them again.
    std::vector<eng::Ref<eng::MeshRenderer>> hiddenRenderers_;
    // Found once at start-up: the gameplay root and the two parts of it the hero uses every frame.
    eng::Ref<GameRoot> root_;
    eng::Ref<eng::OnScreenJoystick> joystick_;
    eng::Ref<PlayerHpBar> hpBar_;
    // The present hold of the stick: the camera yaw taken when it began and the direction held last frame.
    std::optional<float> heldYaw_;
    glm::vec2 heldDirection_{0.0f};
    float immuneUntil_ = 0.0f;    // game seconds at which the longest running shield period ends
    bool deathToReport_ = false;  // a lethal hit waits for the hero to lie dead before telling the flow
};

}  // namespace brawl
