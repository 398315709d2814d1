#include "player/Player.h"
#include "gameplay/LevelSettings.h"
#include "hud/PlayerHpBarSettings.h"
#include "player/PlayerSettings.h"

#include <algorithm>
#include <map>
#include "core/Sfx.h"

#include "core/StateMachine.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelStats.h"
#include "gameplay/PickableObject.h"
#include "hud/PlayerHpBar.h"
#include "hud/TransformUI.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/PlayerBullet.h"

namespace brawl {
namespace {

constexpr float kSlideTime = 1.0f;            // seconds a knock-down slides
constexpr float kSlideSpeedFactor = 2.0f;     // slide speed in run speeds
constexpr int kWeaponDrawMilliseconds = 700;  // the hero faces the boss this long before firing
// A stick turned further than this within one frame (about 45 degrees) starts a new hold.
constexpr float kNewHoldCosine = 0.7071f;
constexpr float kBossAimTurn = 45.0f;  // degrees about the arena's centre, see LookAtBossRoutine
// Frame times are floats that do not add up exactly (50 x 0.02 can fall short of 1): a duration counts
// as reached within this many seconds, so a one-second leap takes 50 frames and not 51.
constexpr float kTimeTolerance = 1e-5f;

constexpr float kReleaseAt = 0.3f;     // share of the throw animation at which the object leaves the hand
constexpr float kKillImpulse = 10.0f;  // impulse of a lethal hit on the ragdoll
// A throw whose animation never starts (no controller, or a controller without the "Attack" state) lets
// go after this long instead of holding the hero in Attack for good.
constexpr float kReleaseWithoutAnimation = 1.0f;
constexpr glm::quat kUnrotated{1.0f, 0.0f, 0.0f, 0.0f};

glm::quat Yaw(float degrees) {
    return eng::Math::EulerToQuat({0.0f, degrees, 0.0f});
}

// Every node of the subtree (the root included) by object name; the first of equal names wins.
std::map<std::string, eng::Transform*> IndexByName(eng::Transform& root) {
    std::map<std::string, eng::Transform*> index;
    std::vector<eng::Transform*> stack{&root};
    while (!stack.empty()) {
        eng::Transform* node = stack.back();
        stack.pop_back();
        index.try_emplace(node->gameObject().Name(), node);
        const auto& children = node->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return index;
}

// Gives every node under `target` (the root included, parents before children) the world pose of the
// node of the same name in `index`.
void CopyPoses(eng::Transform& target, const std::map<std::string, eng::Transform*>& index) {
    auto found = index.find(target.gameObject().Name());
    if (found != index.end())
        target.SetPositionAndRotation(found->second->Position(), found->second->Rotation());
    for (eng::Transform* child : target.Children()) CopyPoses(*child, index);
}

// A look-alike of `source` under `parent`: the same names, local poses, activity and mesh renderers.
eng::GameObject* CopyVisual(const eng::Transform& source, eng::Transform& parent) {
    eng::GameObject* copy = parent.gameObject().scene().CreateObject(source.gameObject().Name(), &parent);
    copy->transform().SetLocalPosition(source.LocalPosition());
    copy->transform().SetLocalRotation(source.LocalRotation());
    copy->transform().SetLocalScale(source.LocalScale());
    std::vector<eng::MeshRenderer*> renderers;
    source.gameObject().GetComponents(renderers);
    for (const eng::MeshRenderer* from : renderers) {
        auto* to = copy->AddComponent<eng::MeshRenderer>();
        to->mesh = from->mesh;
        to->material = from->material;
        to->sharedMaterial = from->sharedMaterial;
        to->offset = from->offset;
        to->rotation = from->rotation;
        to->blobShadow = from->blobShadow;
        to->SetEnabled(from->Enabled());
    }
    for (const eng::Transform* child : source.Children()) CopyVisual(*child, copy->transform());
    copy->SetActive(source.gameObject().ActiveSelf());
    return copy;
}

}  // namespace

// The boss's folder builds on the hero's, never the other way, so the boss's Bullet is recognised by the
// name its component is registered under.
bool CarriesBossBullet(const eng::GameObject& object) {
    for (const eng::Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (eng::ComponentRegistry::NameOf(*c) == "Bullet") return true;
        }
    }
    return false;
}

struct Player::Machine {
    Machine() : m(States::Spawned) {}
    StateMachine<States, PlayerTriggers> m;
};
void Player::MachineDeleter::operator()(Machine* machine) const {
    delete machine;
}

Player::Player() = default;
Player::~Player() = default;

void Player::DeclareFields(eng::Fields<Player>& f) {
    f.Add("characterController", &Player::characterController)
        .Add("AnimationController", &Player::AnimationController)
        .Add("RightHand", &Player::RightHand)
        .Add("RagdollTemplate", &Player::RagdollTemplate)
        .Add("BonesRoot", &Player::BonesRoot)
        .Add("FavorVfx", &Player::FavorVfx)
        .Add("FavorActivateVfx", &Player::FavorActivateVfx)
        .Add("skinController", &Player::skinController)
        .Add("PlayerSkinMeshRenderer", &Player::PlayerSkinMeshRenderer)
        .Add("favorVfxData", &Player::favorVfxData)
        .Add("RwKillers", &Player::RwKillers);
}

// ---- Properties ----------------------------------------------------------------------------------------

GameRoot* Player::Root() const {
    return root_.Get();
}

PlayerHpBar* Player::HpBar() const {
    return hpBar_.Get();
}

eng::OnScreenJoystick* Player::joystickScript() const {
    return joystick_.Get();
}

glm::vec3 Player::Position() const {
    return transform().Position();
}

const PlayerSettings& Player::playerSettings() {
    return PlayerSettings::Get();
}

Player::States Player::CurrentState() const {
    return stateMachine ? stateMachine->m.currentState() : States::Spawned;
}

float Player::FavorElapsed() const {
    return std::max(0.0f, favorEndTime - eng::Time::TimeSinceStart());
}

eng::Transform* Player::HatSlot() const {
    brawl::SkinController* skins = skinController.Get();
    return skins != nullptr ? skins->HatSlot.Get() : nullptr;
}

float Player::CameraYaw() {
    eng::Camera* camera = eng::Camera::Main();
    return camera != nullptr ? camera->transform().EulerAngles().y : 0.0f;
}

// ---- Start-up and the machine --------------------------------------------------------------------------

void Player::Awake() {
    BindToRoot();
}

void Player::BindToRoot() {
    // The hero is made by the level builder of a gameplay root, which gives it its hit points before its
    // first frame: what it needs of the root is taken once, when it is made. A registered root wins; a
    // stage without one (tests, tools) is searched.
    GameRoot* root =
        GameRoot::HasRegisteredInstance() ? GameRoot::TryInstance() : eng::FindObjectOfType<GameRoot>(true);
    root_ = root;
    if (root != nullptr) {
        if (root->JoystickScript) joystick_ = root->JoystickScript->GetComponent<eng::OnScreenJoystick>();
        if (root->PlayerHpBar) hpBar_ = root->PlayerHpBar->GetComponent<PlayerHpBar>();
    }
}

void Player::Start() {
    if (!root_) BindToRoot();
    stateMachine.reset(new Machine());
    Configure();

    eng::SwipeRecognizer::Settings swipe;
    swipe.minSpeed = playerSettings().JumpSensitive;
    swipe.minDistance = 0.5f;
    swipe.distanceUnit = eng::SwipeRecognizer::DistanceUnit::ScreenUnits;
    swipeGesture = std::make_unique<eng::SwipeRecognizer>(swipe);
    swipeGesture->onSwipe = [this](const eng::SwipeRecognizer::Swipe& s) { SwipeGestureCallback(s); };
    // Space leaps the way the stick (or WASD) is held, as a flick that way would; straight ahead if
    // nothing is held.
    swipeGesture->keyboardDirection = [this] {
        const eng::OnScreenJoystick* stick = joystickScript();
        return stick != nullptr ? stick->Direction() : glm::vec2(0.0f);
    };
    if (eng::InputSystem* input = eng::InputSystem::Current()) {
        input->AddListener(*this);
        listening_ = true;
    } else {
        eng::Debug::LogError("Player '" + gameObject().Name() + "': no input system, swipes will not leap");
    }

    ImplementSet();
    for (FavorVfxData& entry : favorVfxData) {
        if (eng::ParticleSystem* particle = entry.particle.Get())
            entry.DefaultDistance = particle->RateOverDistanceMultiplier();
    }
    if (eng::GameObject* aura = FavorVfx.Get()) aura->SetActive(false);
    RecalculateFavorBonuses();
    Fire(PlayerTriggers::Alive);
}

void Player::Configure() {
    auto& m = stateMachine->m;
    m.Configure(States::Spawned).Permit(PlayerTriggers::Alive, States::Run);

    m.Configure(States::Run)
        .OnEnter(StateAction(this, &Player::RunEntered, "Player::RunEntered"))
        .OnExit(StateAction(this, &Player::RunExited, "Player::RunExited"))
        .Permit(PlayerTriggers::JumpRequest, States::Jump)
        .Permit(PlayerTriggers::RocketRequest, States::Rocket)
        .Permit(PlayerTriggers::KickDown, States::Glide)
        .Permit(PlayerTriggers::Killed, States::Dead)
        .Permit(PlayerTriggers::AttackRequest, States::Attack);

    m.Configure(States::Attack)
        .OnEnter(StateAction(this, &Player::AttackEntered, "Player::AttackEntered"))
        .OnExitData([this](ITransition<States, PlayerTriggers>& t) { AttackExited(t.trigger()); })
        .Permit(PlayerTriggers::KickDown, States::Glide)
        .Permit(PlayerTriggers::Killed, States::Dead)
        .Permit(PlayerTriggers::AttackFinished, States::Run);

    m.Configure(States::Jump)
        .OnEnter(StateAction(this, &Player::JumpEntered, "Player::JumpEntered"))
        .PermitReentry(PlayerTriggers::JumpRequest)
        .Permit(PlayerTriggers::KickDown, States::Glide)
        .Permit(PlayerTriggers::AttackRequest, States::Attack)
        .Permit(PlayerTriggers::RocketRequest, States::Rocket)
        .Permit(PlayerTriggers::Killed, States::Dead)
        .Permit(PlayerTriggers::JumpFinished, States::Run);

    m.Configure(States::Glide)
        .OnEnter(StateAction(this, &Player::GlideEntered, "Player::GlideEntered"))
        .OnExit(StateAction(this, &Player::GlideExited, "Player::GlideExited"))
        .Permit(PlayerTriggers::GotUp, States::Run)
        .Permit(PlayerTriggers::Killed, States::Dead);

    // No Killed and no KickDown: nothing interrupts a heavy weapon.
    m.Configure(States::Rocket)
        .OnEnter(StateAction(this, &Player::RocketEntered, "Player::RocketEntered"))
        .OnExit(StateAction(this, &Player::RocketExited, "Player::RocketExited"))
        .Permit(PlayerTriggers::RocketFinished, States::Run);

    m.Configure(States::Dead)
        .OnEnter(StateAction(this, &Player::DeadEntered, "Player::DeadEntered"))
        .Permit(PlayerTriggers::Alive, States::Run);
}

void Player::Fire(PlayerTriggers trigger) {
    if (!stateMachine) {
        eng::Debug::Log("Player: '" + std::string(eng::EnumName(trigger)) + "' before start-up; dropped");
        return;
    }
    stateMachine->m.Fire(trigger);
}

void Player::SetAnimTrigger(const std::string& name) {
    if (name.empty()) return;
    if (eng::Animator* animator = AnimationController.Get()) animator->SetTrigger(name);
}

void Player::PlayAnimationState(const std::string& state) {
    if (eng::Animator* animator = AnimationController.Get()) animator->Play(state);
}

void Player::ImplementSet() {
    brawl::SkinController* skins = skinController.Get();
    if (skins == nullptr) return;
    skins->ImplementSet();
    // A hat picked up on this level is worn until the level ends, a revive included.
    if (GameRoot* root = Root(); root != nullptr && root->PickedUpHat)
        skins->SetHat(root->PickedUpHat->Name());
}

// ---- Steering ------------------------------------------------------------------------------------------

void Player::Update() {
    MoveWithJoystick();
    // A lethal hit fired while the machine was busy: the flow hears of it once the hero lies dead.
    if (deathToReport_ && CurrentState() == States::Dead) {
        deathToReport_ = false;
        if (GameRoot* root = Root()) root->Fire(GameRoot::Triggers::PlayerDied);
    }
}

void Player::MoveWithJoystick() {
    bool moved = false;
    const States state = CurrentState();
    eng::OnScreenJoystick* stick = joystickScript();
    const glm::vec2 amount = stick != nullptr && stick->IsInUse() ? stick->Direction() : glm::vec2(0.0f);
    // A hold begins when the stick is taken up or turned sharply at once (another key, a thumb moved
    // across): only then is the camera's yaw taken, so the hero keeps its way over the ground while the
    // camera swings round behind a direction held.
    if (amount == glm::vec2(0.0f)) {
        heldYaw_.reset();
    } else if (!heldYaw_ ||
               glm::dot(glm::normalize(amount), glm::normalize(heldDirection_)) < kNewHoldCosine) {
        heldYaw_ = CameraYaw();
    }
    if (amount != glm::vec2(0.0f)) heldDirection_ = amount;
    if ((state == States::Run || state == States::Attack) && stick != nullptr && stick->IsInUse()) {
        const glm::vec3 direction(amount.x, 0.0f, amount.y);
        // A finger resting on the stick's centre: nothing moves and the run animation is left alone.
        if (direction == glm::vec3(0.0f)) return;
        Rotate(direction, SteeringYaw());
        // The stick gives the direction only; the hero always runs at full speed.
        if (eng::CharacterController* cc = characterController.Get()) {
            cc->SimpleMove(transform().Forward() * GetMoveSpeed());
            moved = true;
        }
    }
    if (eng::Animator* animator = AnimationController.Get()) animator->SetBool("Run", moved);
}

void Player::Rotate(glm::vec3 lookAtDirection, float yaw) {
    if (glm::length(lookAtDirection) < 1e-6f) return;
    transform().SetRotation(eng::Math::LookRotation(lookAtDirection) * Yaw(yaw));
}

// ---- Swipes --------------------------------------------------------------------------------------------

void Player::OnInputFrame(const std::vector<eng::InputEvent>& events, const eng::InputState& state) {
    if (!swipeGesture || !IsAlive()) return;
    swipeGesture->SetScreenSize(state.ScreenSize());
    swipeGesture->BeginFrame();
    for (const eng::InputEvent& e : events) {
        swipeGesture->Feed(e);
        if (!IsAlive()) return;  // a swipe's listeners may end the hero
    }
}

void Player::SwipeGestureCallback(const eng::SwipeRecognizer::Swipe& swipe) {
    if (!IsActiveAndEnabled()) return;
    if (GameRoot* root = Root()) {
        // The swipe tutorial is done by any swipe, leap or not.
        if (root->CurrentState() == GameRoot::States::Tutorial)
            root->Fire(GameRoot::Triggers::TutorialCompleted);
    }
    if (CurrentState() != States::Run) return;
    Swipe.Raise();
    if (!IsAlive()) return;
    const glm::vec3 direction(swipe.velocity.x, 0.0f, swipe.velocity.y);
    if (glm::length(direction) < 1e-6f) return;
    jumpDirection = glm::normalize(direction);
    Fire(PlayerTriggers::JumpRequest);
}

// ---- Run and grabbing ----------------------------------------------------------------------------------

void Player::RunEntered() {
    tryTakeInHand = StartRoutine(TryTakeInHandRoutine());
}

void Player::RunExited() {
    StopRoutine(tryTakeInHand);
}

eng::Co Player::TryTakeInHandRoutine() {
    while (true) {
        if (eng::Time::TimeSinceStart() > lastAttackTime + playerSettings().AttackCountdown &&
            !enteredObjects.empty()) {
            TryToTakeInHand();
        }
        co_await eng::Wait::NextFrame();
    }
}

void Player::OnTriggerEnter(eng::Collider& other) {
    if (!IsActiveAndEnabled()) return;
    const States state = CurrentState();
    if (state != States::Run && state != States::Jump) return;
    if (auto* object = other.gameObject().GetComponentInParent<InteractableObject>(true)) {
        if (object->HasBody() && object != currentInHand.Get()) {
            // A piece with several colliders touches once.
            const eng::Ref<InteractableObject> ref(object);
            if (std::find(enteredObjects.begin(), enteredObjects.end(), ref) == enteredObjects.end())
                enteredObjects.push_back(ref);
        }
        if (!currentInHand) TryToTakeInHand();
        return;
    }
    if (auto* pickable = other.gameObject().GetComponentInParent<PickableObject>(true)) pickable->PickUp();
}

void Player::OnTriggerExit(eng::Collider& other) {
    auto* object = other.gameObject().GetComponentInParent<InteractableObject>(true);
    if (object == nullptr) return;
    const eng::Ref<InteractableObject> ref(object);
    std::erase(enteredObjects, ref);
}

void Player::TryToTakeInHand() {
    std::erase_if(enteredObjects, [](const eng::Ref<InteractableObject>& o) { return !o; });
    for (auto it = enteredObjects.begin(); it != enteredObjects.end(); ++it) {
        InteractableObject* object = it->Get();
        if (!object->IsActive() || CarriesBossBullet(object->gameObject())) continue;
        enteredObjects.erase(it);
        Attack(object);
        if (GameRoot* root = Root()) {
            if (eng::Transform* pointers = root->PickupTutorial.Get())
                pointers->gameObject().SetActive(false);
        }
        return;
    }
}

void Player::Attack(InteractableObject* obj) {
    currentInHand = obj;
    Fire(PlayerTriggers::AttackRequest);
    Sfx::Play("grab", 0.7f);
    if (InteractActivator* activator = favorActivator.Get()) activator->Ignore = obj;
}

// ---- Attack --------------------------------------------------------------------------------------------

void Player::AttackEntered() {
    attackRoutine = StartRoutine(AttackRoutine(currentInHand));
}

eng::Co Player::AttackRoutine(eng::Ref<InteractableObject> held) {
    InteractableObject* obj = held.Get();
    if (obj == nullptr) {
        Fire(PlayerTriggers::AttackFinished);
        co_return;
    }
    currentInHand = obj;
    lastAttackTime = eng::Time::TimeSinceStart();
    obj->Throw();
    if (eng::Rigidbody* body = obj->rigidbody.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetIsKinematic(true);
    }
    if (eng::Transform* hand = RightHand.Get()) {
        obj->transform().SetParent(hand, true);
    } else {
        eng::Debug::LogError("Player: RightHand is not set; the object is thrown from where it lies");
    }
    SetAnimTrigger("Attack");
    bool animationSeen = false;
    const float started = eng::Time::TimeSinceStart();
    while (true) {
        obj = held.Get();
        if (obj == nullptr) {
            // The object went away in the hand: nothing to throw, back to running.
            currentInHand = nullptr;
            Fire(PlayerTriggers::AttackFinished);
            co_return;
        }
        bool release = false;
        eng::Animator* animator = AnimationController.Get();
        if (animator != nullptr) {
            const eng::Animator::StateInfo info = animator->GetCurrentStateInfo(0);
            if (info.IsName("Attack")) {
                animationSeen = true;
                release = info.normalizedTime >= kReleaseAt;
            } else if (animationSeen) {
                release = true;
            }
        }
        if (!animationSeen && eng::Time::TimeSinceStart() - started >= kReleaseWithoutAnimation)
            release = true;
        if (release) break;
        obj->transform().SetLocalPosition(obj->AttachPosition);
        if (obj->UseAttachRotation)
            obj->transform().SetLocalRotation(eng::Math::EulerToQuat(obj->AttachRotation));
        co_await eng::Wait::NextFrame();
    }
    if (!isFavorMode_) {
        ++ComboAttacks;
        RecalculateFavorBonuses();
        if (IsFavorCondition()) {
            ComboAttacks = 0;
            ActivateFavor(favorSettings().Duration);
        }
    }
    StartThrowRoutine(held.Get());
    Fire(PlayerTriggers::AttackFinished);
    ++LevelStats::PlayerShootCount;
}

void Player::AttackExited(PlayerTriggers trigger) {
    if (trigger == PlayerTriggers::AttackFinished) return;
    if (InteractableObject* obj = currentInHand.Get()) {
        StopRoutine(attackRoutine);
        StartThrowRoutine(obj);
    }
}

void Player::StartThrowRoutine(InteractableObject* obj) {
    if (obj != nullptr) StartRoutine(DoFlyBullet(obj));
}

eng::Co Player::DoFlyBullet(eng::Ref<InteractableObject> thrown) {
    if (InteractableObject* obj = thrown.Get()) {
        if (auto* old = obj->GetComponent<PlayerBullet>()) eng::Destroy(old);
        auto* bullet = obj->gameObject().AddComponent<PlayerBullet>();
        bullet->SetThrower(characterController.Get());
        // The gameplay root knows the boss and the arena it built; only a hero whose root built none (a
        // test scene, a tool) looks them up in the scene.
        GameRoot* root = Root();
        LevelBuilder* builder = root != nullptr ? root->levelBuilder.Get() : nullptr;
        IBoss* boss = root != nullptr ? root->Boss() : nullptr;
        if (boss == nullptr) boss = eng::FindObjectOfType<IBoss>();
        Arena* arena = builder != nullptr ? builder->BuiltArena() : nullptr;
        if (arena == nullptr) arena = eng::FindObjectOfType<Arena>();
        bullet->Shoot(boss, arena);
        Sfx::Play("throw", 0.8f);
    }
    while (true) {
        eng::Animator* animator = AnimationController.Get();
        if (animator == nullptr || !animator->GetCurrentStateInfo(0).IsName("Attack")) break;
        co_await eng::Wait::NextFrame();
    }
    // Only this throw's object leaves the hand: another may have been grabbed while the animation ran.
    if (!currentInHand || currentInHand == thrown) {
        currentInHand = nullptr;
        TryToTakeInHand();
    }
}

// ---- Leap ----------------------------------------------------------------------------------------------

void Player::JumpEntered() {
    Sfx::Play("leap", 0.6f);
    StopRoutine(jumpRoutine);
    jumpRoutine = StartRoutine(JumpRoutine(jumpDirection));
}

eng::Co Player::JumpRoutine(glm::vec3 screenDirection) {
    SetAnimTrigger("Jump");
    const glm::vec3 direction = Yaw(CameraYaw()) * screenDirection;
    const glm::vec3 facing(direction.x, 0.0f, direction.z);
    if (glm::length(facing) > 1e-6f) transform().SetRotation(eng::Math::LookRotation(facing));
    const PlayerSettings& settings = playerSettings();
    const float leapTime = settings.JumpTime / GetAttackSpeedMultiplier();
    float t = 0.0f;
    while (true) {
        t += eng::Time::DeltaTime();
        if (t >= leapTime - kTimeTolerance) break;
        // A curve without keys is no profile: the leap keeps its full speed.
        const float factor = settings.JumpSpeedCurveByTime.Empty()
                                 ? 1.0f
                                 : settings.JumpSpeedCurveByTime.Evaluate(t / leapTime);
        if (eng::CharacterController* cc = characterController.Get()) {
            cc->SimpleMove(direction * settings.JumpSpeed * factor);
        }
        co_await eng::Wait::NextFrame();
    }
    Fire(PlayerTriggers::JumpFinished);
}

// ---- Knock-down ----------------------------------------------------------------------------------------

void Player::KnockDown(glm::vec3 awayFromHit) {
    awayFromHit.y = 0.0f;
    if (glm::length(awayFromHit) > 1e-6f) lastHitDirection = glm::normalize(awayFromHit);
    Fire(PlayerTriggers::KickDown);
}

void Player::GlideEntered() {
    currentInHand = nullptr;
    SetAnimTrigger("Hit");
    // A slide left running by a death must not end this one early with its GotUp.
    StopRoutine(slipRoutine);
    slipRoutine = StartRoutine(SlipRoutine(lastHitDirection, kSlideTime, kSlideSpeedFactor * GetMoveSpeed()));
}

void Player::GlideExited() {
    SetAnimTrigger("GetUp");
}

eng::Co Player::SlipRoutine(glm::vec3 direction, float time, float speed) {
    float elapsed = 0.0f;
    while (elapsed < time - kTimeTolerance) {
        elapsed += eng::Time::DeltaTime();
        if (eng::CharacterController* cc = characterController.Get()) cc->SimpleMove(direction * speed);
        co_await eng::Wait::NextFrame();
    }
    Fire(PlayerTriggers::GotUp);
}

// ---- Heavy weapon --------------------------------------------------------------------------------------

IRwKiller* Player::MountedRwKiller(RwKillerType type) const {
    for (const eng::Ref<IRwKiller>& ref : RwKillers) {
        IRwKiller* weapon = ref.Get();
        if (weapon != nullptr && weapon->Type == type) return weapon;
    }
    return nullptr;
}

bool Player::CanRaiseRwKiller(RwKillerType type) const {
    if (MountedRwKiller(type) == nullptr) return false;
    // Swapping the weapon of a Rocket state already running would fire the new one unready and leave the
    // old one out for good when the state ends.
    if (stateMachine && !stateMachine->m.CanFire(PlayerTriggers::RocketRequest)) return false;
    GameRoot* root = Root();
    const IBoss* boss = root != nullptr ? root->Boss() : nullptr;
    if (boss == nullptr) return true;  // nothing to strike: the weapon fires at no one and is put away
    // Before the tap, while consent is asked or once the boss is going down, its hits would not count and
    // the weapon (and the ad paid for it) would be spent for nothing.
    return root->CurrentState() == GameRoot::States::Game && boss->CanBeStruck();
}

void Player::ActivateRwKiller(RwKillerType type) {
    if (!CanRaiseRwKiller(type)) {
        GameRoot* root = Root();
        if (MountedRwKiller(type) == nullptr) {
            eng::Debug::LogError("Player: no heavy weapon of type " + std::string(eng::EnumName(type)) +
                                 " is mounted; the weapon is not used");
        } else {
            eng::Debug::Log("Player: heavy weapon " + std::string(eng::EnumName(type)) +
                            " refused in state " + std::string(eng::EnumName(CurrentState())) +
                            (root != nullptr ? std::string(" (level ") +
                                                   std::string(eng::EnumName(root->CurrentState())) + ")"
                                             : std::string()));
        }
        return;
    }
    currentRwKiller_ = MountedRwKiller(type);
    Fire(PlayerTriggers::RocketRequest);
}

void Player::RocketEntered() {
    StartRoutine(RocketRoutine());
}

eng::Co Player::RocketRoutine() {
    lookAtBossRoutine_ = StartRoutine(LookAtBossRoutine());
    if (IRwKiller* weapon = currentRwKiller()) {
        weapon->gameObject().SetActive(true);
        SetAnimTrigger(weapon->AnimTrigger);
    }
    co_await eng::Wait::Milliseconds(kWeaponDrawMilliseconds);
    StopRoutine(lookAtBossRoutine_);
    IRwKiller* weapon = currentRwKiller();
    if (weapon == nullptr) {
        // The weapon went away while being drawn: without it no shot will ever report back.
        eng::Debug::LogError("Player: the heavy weapon is gone before firing");
        Fire(PlayerTriggers::RocketFinished);
        co_return;
    }
    eng::Ref<Player> self(this);
    weapon->Fire([self] {
        if (Player* hero = self.Get()) hero->Fire(PlayerTriggers::RocketFinished);
    });
}

eng::Co Player::LookAtBossRoutine() {
    GameRoot* root = Root();
    if (IBoss* boss = root != nullptr ? root->Boss() : nullptr) {
        boss->Fire(IBoss::BossTrigger::TimeToDieRequest);
    }
    while (true) {
        root = Root();
        if (IBoss* boss = root != nullptr ? root->Boss() : nullptr) {
            const glm::vec3 bossAt = boss->transform().Position();
            // The weapons fly in from the side: aim at the boss's place turned 45 degrees about the
            // arena's centre (the world origin, where every arena is built).
            const glm::vec3 point(bossAt.x, Position().y, bossAt.z);
            transform().LookAt(Yaw(kBossAimTurn) * point);
        }
        co_await eng::Wait::NextFrame();
    }
}

void Player::RocketExited() {
    if (IRwKiller* weapon = currentRwKiller()) {
        weapon->gameObject().SetActive(false);
        SetAnimTrigger(weapon->AnimEndTrigger);
    }
}

// ---- Death and resurrection ----------------------------------------------------------------------------

void Player::KillMe(glm::vec3 force) {
    killForce = force;
    Fire(PlayerTriggers::Killed);
}

void Player::ShowBody(bool visible) {
    if (!visible) {
        hiddenRenderers_.clear();
        if (!PlayerSkinMeshRenderer) return;
        for (eng::MeshRenderer* r :
             PlayerSkinMeshRenderer->GetComponentsInChildren<eng::MeshRenderer>(true)) {
            if (!r->Enabled()) continue;
            r->SetEnabled(false);
            hiddenRenderers_.emplace_back(r);
        }
        return;
    }
    for (const eng::Ref<eng::MeshRenderer>& ref : hiddenRenderers_) {
        if (eng::MeshRenderer* r = ref.Get()) r->SetEnabled(true);
    }
    hiddenRenderers_.clear();
}

void Player::DeadEntered() {
    if (!RagdollTemplate) {
        eng::Debug::LogError("Player: RagdollTemplate is not set; the hero stays in view while dead");
        return;
    }
    RagdollController* doll = eng::Instantiate(RagdollTemplate, Position(), transform().Rotation());
    if (doll == nullptr) {
        eng::Debug::LogError("Player: RagdollTemplate has no RagdollController; the hero stays in view");
        return;
    }
    ShowBody(false);
    ragdoll = doll;

    eng::Transform* dollBone = doll->Bone.Get();
    if (BonesRoot && dollBone != nullptr) {
        CopyPoses(*dollBone, IndexByName(*BonesRoot));
    } else {
        eng::Debug::LogError("Player: BonesRoot or the ragdoll's Bone is not set; the ragdoll is not posed");
    }

    // A worn set leaves the hero's bones for the ragdoll's and hides the ragdoll's own body.
    if (brawl::SkinController* skins = skinController.Get(); skins != nullptr && skins->WornSet() != nullptr)
        skins->WornSet()->SetPlayerHips(dollBone, &doll->gameObject());
    CopyHatToRagdoll(*doll);

    // The hero's capsule stays where the hero fell; the body lying in it must not be shoved out.
    if (eng::CharacterController* cc = characterController.Get()) {
        for (const eng::Ref<eng::Collider>& collider : doll->Colliders()) {
            if (eng::Collider* c = collider.Get()) eng::Physics::IgnoreCollision(*c, *cc);
        }
    }
    doll->SetIsActive(true);
    doll->AddForceAtPoint(killForce, glm::vec3(0.0f));
}

void Player::CopyHatToRagdoll(RagdollController& doll) {
    eng::Transform* hat = HatSlot();
    if (hat == nullptr) return;
    // The copy is parented to the ragdoll bone named like the hat's own bone, so it follows that bone with
    // no attacher to keep up.
    eng::Transform* bone = nullptr;
    if (doll.Bone && hat->Parent() != nullptr) {
        const auto index = IndexByName(*doll.Bone);
        auto found = index.find(hat->Parent()->gameObject().Name());
        if (found != index.end()) bone = found->second;
    }
    if (bone != nullptr) {
        CopyVisual(*hat, *bone);
    } else {
        eng::GameObject* copy = CopyVisual(*hat, doll.transform());
        copy->transform().SetPositionAndRotation(hat->Position(), hat->Rotation());
    }
    hat->gameObject().SetActive(false);
}

void Player::Resurrect() {
    if (CurrentState() != States::Dead) {
        eng::Debug::Log("Player: Resurrect while " + std::string(eng::EnumName(CurrentState())) +
                        "; ignored");
        return;
    }
    ShowBody(true);
    if (eng::Transform* hat = HatSlot()) hat->gameObject().SetActive(true);
    ImplementSet();

    if (RagdollController* doll = ragdoll.Get()) {
        if (eng::Transform* dollBone = doll->Bone.Get()) {
            transform().SetPosition(dollBone->Position());
            if (BonesRoot) CopyPoses(*BonesRoot, IndexByName(*dollBone));
        }
        SetAnimTrigger("GetUp");
        eng::Destroy(&doll->gameObject());
    } else {
        SetAnimTrigger("GetUp");
    }
    ragdoll = nullptr;
    SetMaxHp(savedMaxHp);
    Fire(PlayerTriggers::Alive);
}

// ---- Hit points, damage and favor mode -----------------------------------------------------------------

void Player::SetMaxHp(int maxHp) {
    // A life has at least one hit point (0 or less from the data would start the hero dead).
    if (maxHp < 1) maxHp = 1;
    Hp = maxHp;
    if (PlayerHpBar* bar = HpBar()) {
        if (auto* anchor = bar->GetComponent<TransformUI>()) {
            anchor->SetAttachedTransform(&transform());
            anchor->Offset = PlayerHpBarSettings::Get().Offset;
        }
        bar->Set(maxHp);
    }
    savedMaxHp = maxHp;
}

void Player::Hit(int damage, eng::Transform* attacker) {
    // Down, dead or behind a heavy weapon the hero cannot be hurt: a hit there would count a hit point
    // the machine cannot act on (a kill the weapon state refuses leaves a living hero at 0).
    const States state = CurrentState();
    if (state != States::Run && state != States::Jump && state != States::Attack && state != States::Glide)
        return;
    damage = std::max(0, damage);
    Hp = std::max(0, Hp - damage);
    if (PlayerHpBar* bar = HpBar()) bar->UpdateBar(Hp);
    glm::vec3 direction = attacker != nullptr ? Position() - attacker->Position() : -transform().Forward();
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : -transform().Forward();
    ++LevelStats::HpLoseCount;
    Sfx::Play("hero_hit");
    if (Hp <= 0) {
        deathToReport_ = true;
        KillMe(direction * kKillImpulse);
        // The flow opens the revive offer for a hero that lies dead; when the kill was queued behind a
        // running transition the frame update reports it instead, once the hero is down.
        if (CurrentState() == States::Dead) {
            deathToReport_ = false;
            if (GameRoot* root = Root()) root->Fire(GameRoot::Triggers::PlayerDied);
        }
        return;
    }
    KnockDown(direction);
}

void Player::SetInvulnerability(bool on, float seconds) {
    if (!on) {
        immuneUntil_ = 0.0f;
        if (eng::GameObject* shield = immuneEffect.Get()) eng::Destroy(shield);
        immuneEffect = nullptr;
        return;
    }
    // One shield at a time: a second period while one runs keeps the shield and ends with the later of
    // the two, so neither the revive shield nor favor mode cuts the other short.
    immuneUntil_ = std::max(immuneUntil_, eng::Time::TimeSinceStart() + std::max(0.0f, seconds));
    if (!immuneEffect) {
        const eng::TemplateRef<>& shieldVfx = LevelSettings::Get().ShieldVfx;
        eng::GameObject* shield = shieldVfx ? eng::Instantiate(*shieldVfx.asset, &transform()) : nullptr;
        // Without an effect the hero is still protected: an empty marker carries the state.
        if (shield == nullptr) shield = gameObject().scene().CreateObject("Shield", &transform());
        immuneEffect = shield;
    }
    const float periodEnd = eng::Time::TimeSinceStart() + std::max(0.0f, seconds);
    StartRoutine(InvulnerabilityTimer(static_cast<int>(seconds * 1000.0f), periodEnd));
}

eng::Co Player::InvulnerabilityTimer(int milliseconds, float periodEnd) {
    co_await eng::Wait::Milliseconds(milliseconds);
    EndInvulnerabilityPeriod(periodEnd);
}

void Player::EndInvulnerabilityPeriod(float periodEnd) {
    // A period that lasts longer than this one keeps the shield up; its own timer ends it. (Timers wait
    // whole milliseconds, so a period's end is matched within one.)
    constexpr float kMillisecond = 1e-3f;
    if (immuneUntil_ > periodEnd + kMillisecond) return;
    SetInvulnerability(false, 0.0f);
}

void Player::ActivateFavor(float time) {
    isFavorMode_ = true;
    RecalculateFavorBonuses();
    SetAnimTrigger("Favor");
    SetInvulnerability(true, time);
    const FavorModeSettings& favor = favorSettings();
    if (InteractActivator* old = favorActivator.Get()) eng::Destroy(old);
    auto* activator = gameObject().AddComponent<InteractActivator>();
    activator->PushForce = favor.PushForce.x;
    activator->VerticalPushForce = favor.PushForce.y;
    activator->Radius = favor.ActivateRadius;
    favorActivator = activator;
    if (FavorActivateVfx) {
        if (eng::GameObject* burst = eng::Instantiate(*FavorActivateVfx.asset, Position(), kUnrotated))
            StartRoutine(FollowHero(burst));
    }
    // The aura shows only while favor mode lasts.
    if (eng::GameObject* aura = FavorVfx.Get()) {
        aura->transform().SetLocalScale(glm::vec3(0.5f));
        aura->SetActive(true);
    }
    favorEndTime = eng::Time::TimeSinceStart() + time;
    FavorActivated.Raise();
    Sfx::Play("favor_start", 0.8f);
    StartRoutine(FavorTimer(static_cast<int>(time * 1000.0f)));
}

eng::Co Player::FavorTimer(int milliseconds) {
    co_await eng::Wait::Milliseconds(milliseconds);
    DeactivateFavor();
    FavorEnded.Raise();
    Sfx::Play("favor_end", 0.7f);
}

eng::Co Player::FollowHero(eng::Ref<eng::GameObject> effect) {
    while (eng::GameObject* e = effect.Get()) {
        e->transform().SetPosition(Position() + glm::vec3(0.0f, 1.0f, 0.0f));
        co_await eng::Wait::NextFrame();
    }
}

void Player::DeactivateFavor() {
    isFavorMode_ = false;
    RecalculateFavorBonuses();
    EndInvulnerabilityPeriod(favorEndTime);
    if (InteractActivator* activator = favorActivator.Get()) eng::Destroy(activator);
    favorActivator = nullptr;
    if (eng::GameObject* aura = FavorVfx.Get()) aura->SetActive(false);
}

float Player::GetFavorProgress() const {
    const int needed = favorSettings().AttacksToActivate;
    if (needed <= 0) return 1.0f;
    return std::clamp(static_cast<float>(ComboAttacks + MinFavorSteps) / static_cast<float>(needed), 0.0f,
                      1.0f);
}

bool Player::IsFavorCondition() const {
    return ComboAttacks + MinFavorSteps >= favorSettings().AttacksToActivate;
}

float Player::GetAttackSpeedMultiplier() const {
    const FavorModeSettings& favor = favorSettings();
    if (isFavorMode_) return favor.AttackSpeedMultiplier + 1.0f;
    return favor.AttackSpeedMultiplier * favor.AttackSpeedCurveUntilActivate.Evaluate(GetFavorProgress()) +
           1.0f;
}

float Player::GetMoveSpeedMultiplier() const {
    const FavorModeSettings& favor = favorSettings();
    if (isFavorMode_) return favor.MoveSpeedMultiplier + 1.0f;
    return favor.MoveSpeedMultiplier * favor.MoveSpeedCurveUntilActivate.Evaluate(GetFavorProgress()) + 1.0f;
}

float Player::GetMoveSpeed() const {
    return playerSettings().MoveSpeed * GetMoveSpeedMultiplier();
}

void Player::RecalculateFavorBonuses() {
    if (eng::Animator* animator = AnimationController.Get()) {
        animator->SetFloat("AttackSpeed", GetAttackSpeedMultiplier());
        animator->SetFloat("RunSpeed", GetMoveSpeedMultiplier());
    }
    const FavorModeSettings& favor = favorSettings();
    const float x = isFavorMode_ ? 1.0f : favor.AttackSpeedCurveUntilActivate.Evaluate(GetFavorProgress());
    for (const FavorVfxData& entry : favorVfxData) {
        if (eng::ParticleSystem* particle = entry.particle.Get())
            particle->SetRateOverDistanceMultiplier(x * entry.DefaultDistance);
    }
}

// ---- End -----------------------------------------------------------------------------------------------

void Player::OnDestroy() {
    if (swipeGesture) swipeGesture->onSwipe = nullptr;
    if (listening_) {
        if (eng::InputSystem* input = eng::InputSystem::Current()) input->RemoveListener(*this);
        listening_ = false;
    }
}

}  // namespace brawl
