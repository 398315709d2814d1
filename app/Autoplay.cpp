#include "Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/GameRoot.h"
#include "gameplay/LevelStart.h"
#include "levelobjects/Coin.h"
#include "levelobjects/InteractableObject.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"
#include "player/Player.h"
#include "popups/AdsCalls.h"
#include "popups/RateUs.h"
#include "popups/RocketScreenAnimation.h"
#include "shop/SkinUnlockWindow.h"
#include "shop/SkinWindowButton.h"
#include "shop/SkinsPopup.h"
#include "skins/SkinOwnership.h"
#include "skins/SkinsData.h"
#include "weapons/RWKillerPickUp.h"
#include "weapons/RocketPopup.h"

namespace brawl {
namespace {

// Touch ids: one finger steers, one flicks, one taps, so none of them cuts another short.
constexpr std::int32_t kStickFinger = 1;
constexpr std::int32_t kFlickFinger = 2;
constexpr std::int32_t kTapFinger = 3;
constexpr float kFlickLength = 120.0f;  // screen units
constexpr double kFlickTime = 0.06;     // seconds from down to up: a quick flick

eng::InputEvent Touch(eng::InputEvent::Type type, std::int32_t finger, glm::vec2 at, double time) {
    eng::InputEvent e;
    e.type = type;
    e.pointerId = finger;
    e.isTouch = true;
    e.x = at.x;
    e.y = at.y;
    e.timestamp = time;
    return e;
}

glm::vec2 Centre(const eng::UIRect& rect) {
    const glm::vec4 r = rect.ScreenRect();
    return {(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f};
}

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

glm::vec2 Rotated(glm::vec2 v, float degrees) {
    const float c = std::cos(glm::radians(degrees));
    const float s = std::sin(glm::radians(degrees));
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

// The signed angle in degrees that turns `from` onto `to` the way Rotated turns.
float AngleBetween(glm::vec2 from, glm::vec2 to) {
    return glm::degrees(std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to))) * -1.0f;
}

// Kept apart from the run's own sequence, so the game's draws are the same whichever bot plays.
constexpr std::uint64_t kBotStream = 0x9e3779b97f4a7c15ull;

}  // namespace

Autoplay::Autoplay(BotSkill skill, std::uint64_t seed) : skill_(skill), random_(seed ^ kBotStream) {}

float Autoplay::Draw(float minInclusive, float maxInclusive) {
    return eng::Distribution::UniformFloat(random_, minInclusive, maxInclusive);
}

void Autoplay::SteerLike(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec2 directionYUp,
                         float dt) {
    if (skill_ == BotSkill::Expert || glm::length(directionYUp) < 1e-6f) {
        Steer(out, screen, directionYUp);
        return;
    }
    if (clock_ >= noiseUntil_) {
        noiseDegrees_ = Draw(-casual_.steeringNoise, casual_.steeringNoise);
        noiseUntil_ = clock_ + casual_.noiseHeld;
    }
    const glm::vec2 meant = Rotated(glm::normalize(directionYUp), noiseDegrees_);
    if (!stickDown_) {
        thumb_ = meant;  // a thumb put down anew starts the way it means to go
    } else {
        const float turn = AngleBetween(thumb_, meant);
        const float most = casual_.turnRate * dt;
        thumb_ = glm::normalize(Rotated(thumb_, std::clamp(turn, -most, most)));
    }
    Steer(out, screen, thumb_);
}

bool Autoplay::Hesitating() {
    if (skill_ == BotSkill::Expert) return false;
    const auto gap = [this] {
        return static_cast<double>(Draw(casual_.hesitateEvery * 0.8f, casual_.hesitateEvery * 1.2f));
    };
    if (nextHesitation_ < 0.0) nextHesitation_ = clock_ + gap();
    if (clock_ >= nextHesitation_) {
        hesitatingUntil_ = clock_ + casual_.hesitation;
        nextHesitation_ = hesitatingUntil_ + gap();
    }
    return clock_ < hesitatingUntil_;
}

bool Autoplay::ReactedTo(bool threatened) {
    if (skill_ == BotSkill::Expert) return threatened;
    if (!threatened) {
        reactAt_.reset();
        return false;
    }
    if (!reactAt_) {
        double delay = casual_.reaction + Draw(-casual_.reactionSpread, casual_.reactionSpread);
        if (eng::Distribution::Chance(random_, casual_.lateChance)) delay += casual_.lateBy;
        reactAt_ = clock_ + delay;
    }
    if (clock_ < *reactAt_) return false;
    reactAt_.reset();
    return true;
}

glm::vec2 Autoplay::ScreenDirectionFor(glm::vec3 world, float cameraYaw) {
    // The hero turns a y-up screen direction (x, y) into the world heading atan2(x, y) + cameraYaw
    // (degrees about +y, 0 = +z); this is the inverse.
    const glm::vec3 flat = Flat(world);
    if (glm::length(flat) < 1e-6f) return {0.0f, 0.0f};
    const float heading = std::atan2(flat.x, flat.z) - glm::radians(cameraYaw);
    return {std::sin(heading), std::cos(heading)};
}

void Autoplay::Tap(std::vector<eng::InputEvent>& out, glm::vec2 at) {
    out.push_back(Touch(eng::InputEvent::Type::PointerDown, kTapFinger, at, clock_));
    out.push_back(Touch(eng::InputEvent::Type::PointerUp, kTapFinger, at, clock_));
    lastTap_ = clock_;
}

void Autoplay::Flick(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec2 directionYUp) {
    const float length = glm::length(directionYUp);
    if (length < 1e-6f) return;
    const glm::vec2 d = directionYUp / length;
    // Flicked round the screen's upper middle, clear of the stick's finger and of the bottom HUD.
    const glm::vec2 from =
        glm::vec2(screen.x * 0.5f, screen.y * 0.4f) - glm::vec2(d.x, -d.y) * (kFlickLength * 0.5f);
    const glm::vec2 to = from + glm::vec2(d.x, -d.y) * kFlickLength;
    out.push_back(Touch(eng::InputEvent::Type::PointerDown, kFlickFinger, from, clock_));
    out.push_back(Touch(eng::InputEvent::Type::PointerMove, kFlickFinger, (from + to) * 0.5f,
                        clock_ + kFlickTime * 0.5));
    out.push_back(Touch(eng::InputEvent::Type::PointerUp, kFlickFinger, to, clock_ + kFlickTime));
    lastLeap_ = clock_;
}

void Autoplay::Steer(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec2 directionYUp) {
    if (!stickDown_) {
        stickBase_ = {screen.x * 0.5f, screen.y * 0.8f};
        out.push_back(Touch(eng::InputEvent::Type::PointerDown, kStickFinger, stickBase_, clock_));
        stickDown_ = true;
    }
    const float length = glm::length(directionYUp);
    const glm::vec2 d = length > 1e-6f ? directionYUp / length : glm::vec2(0.0f);
    out.push_back(Touch(eng::InputEvent::Type::PointerMove, kStickFinger,
                        stickBase_ + glm::vec2(d.x, -d.y) * settings_.stickTravel, clock_));
}

void Autoplay::ReleaseStick(std::vector<eng::InputEvent>& out) {
    if (!stickDown_) return;
    out.push_back(Touch(eng::InputEvent::Type::PointerUp, kStickFinger, stickBase_, clock_));
    stickDown_ = false;
}

bool Autoplay::TapAWindow(std::vector<eng::InputEvent>& out) {
    if (clock_ - lastTap_ < settings_.tapEvery) return false;
    // An advertisement: a player waits for its close button and presses it, never the ad itself.
    if (const auto* ads = dynamic_cast<const eng::LocalAdNetwork*>(eng::AdNetwork::Current());
        ads != nullptr && ads->IsShowingAd()) {
        // A rewarded ad was asked for to get its reward: the player sits it out until the reward is in.
        if (ads->AdSecondsLeft() > 0.0f) return false;
        const std::optional<glm::vec2> close = ads->CloseButtonScreenCentre();
        if (!close) return false;
        Tap(out, *close);
        return true;
    }
    // The consent card sits over whatever scene asked for it and takes every pointer until it is answered:
    // the buttons of the scene under it (a bigger one, often) would never get the tap.
    if (eng::ConsentDialog::IsShowing()) {
        const std::optional<glm::vec2> accept = eng::ConsentDialog::AcceptButtonScreenCentre();
        if (!accept) return false;
        Tap(out, *accept);
        return true;
    }
    // The rating prompt wants stars before its rate button does anything: pick them like a happy player.
    for (const RateUs* prompt : eng::FindObjectsOfType<RateUs>()) {
        if (!prompt->IsShow || prompt->stars.empty()) continue;
        const eng::GameObject* last = prompt->stars.back().Get();
        if (last == nullptr || last->ActiveSelf()) continue;
        const eng::Transform* button = last->transform().Parent();
        while (button != nullptr && button->gameObject().GetComponent<eng::Button>() == nullptr)
            button = button->Parent();
        const eng::UIRect* rect =
            button != nullptr ? button->gameObject().GetComponent<eng::UIRect>() : nullptr;
        if (rect == nullptr) continue;
        Tap(out, Centre(*rect));
        return true;
    }
    // The biggest button on screen is the window's own (a full-screen tap area, a popup's main
    // button), never a small corner button.
    const eng::Button* best = nullptr;
    float bestArea = 0.0f;
    glm::vec2 bestCentre{0.0f};
    for (const eng::Button* button : eng::FindObjectsOfType<eng::Button>()) {
        if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
        const eng::UIRect* rect = button->GetComponent<eng::UIRect>();
        if (rect == nullptr) continue;
        const glm::vec4 r = rect->ScreenRect();
        const float area = std::max(0.0f, r.z - r.x) * std::max(0.0f, r.w - r.y);
        if (area > bestArea) {
            bestArea = area;
            best = button;
            bestCentre = Centre(*rect);
        }
    }
    if (best == nullptr) return false;
    Tap(out, bestCentre);
    return true;
}

bool Autoplay::AnswerSkinUnlock(std::vector<eng::InputEvent>& out) {
    if (clock_ - lastTap_ < settings_.tapEvery) return false;
    for (const SkinUnlockWindow* window : eng::FindObjectsOfType<SkinUnlockWindow>()) {
        if (!window->IsShown()) continue;
        // A player who can watch the ad takes the set; one who cannot (offline, none loaded) goes on
        // without it rather than waiting at the window.
        const eng::GameObject* choice =
            AdsCalls::IsRewardReady() ? window->buyButton.Get() : window->noThanksButton.Get();
        if (choice == nullptr || !choice->ActiveInHierarchy()) return false;  // still coming in, or the ad
        const eng::UIRect* rect = choice->GetComponent<eng::UIRect>();
        if (rect == nullptr) return false;
        Tap(out, Centre(*rect));
        return true;
    }
    return false;
}

namespace {

// An ad or the consent card: drawn over whatever scene is up, and the only thing taking input.
bool AWindowAboveTheScene() {
    const auto* ads = dynamic_cast<const eng::LocalAdNetwork*>(eng::AdNetwork::Current());
    return (ads != nullptr && ads->IsShowingAd()) || eng::ConsentDialog::IsShowing();
}

// Some hat of the catalogue is not owned yet.
bool AHatIsLocked() {
    for (const SkinsData::SkinData& skin : SkinsData::Instance().Skins)
        if (skin.Slot == SkinsData::SkinSlot::Head && skin.Model &&
            !SkinOwnership::IsSkinPurchased(skin.Name()))
            return true;
    return false;
}

}  // namespace

void Autoplay::PlayOnTheMap(std::vector<eng::InputEvent>& out, const ZaborRoot& map) {
    // The rating prompt, an ad or the consent card first, like any window; then the shop when it has
    // something to sell, then Play (the settings lead away from the next level).
    if (map.IsRateUsShown() || AWindowAboveTheScene()) {
        TapAWindow(out);
        return;
    }
    if (ShopOnTheMap(out, map)) return;
    if (clock_ - lastTap_ < settings_.tapEvery) return;
    const MenuWindow* menu = map.menuWindow.Get();
    const eng::GameObject* play = menu != nullptr ? menu->PlayButton.Get() : nullptr;
    if (play == nullptr || !play->ActiveInHierarchy()) return;
    const eng::Button* button = play->GetComponent<eng::Button>();
    const eng::UIRect* rect = play->GetComponent<eng::UIRect>();
    if (button == nullptr || rect == nullptr || !button->IsInteractable()) return;
    Tap(out, Centre(*rect));
}

bool Autoplay::TapButton(std::vector<eng::InputEvent>& out, const eng::GameObject* node) {
    if (node == nullptr || !node->ActiveInHierarchy()) return false;
    const eng::Button* button = node->GetComponent<eng::Button>();
    const eng::UIRect* rect = node->GetComponent<eng::UIRect>();
    if (button == nullptr || rect == nullptr || !button->IsInteractable()) return false;
    Tap(out, Centre(*rect));
    return true;
}

bool Autoplay::ShopOnTheMap(std::vector<eng::InputEvent>& out, const ZaborRoot& map) {
    const SkinsPopup* shop = map.skinsPopup.Get();
    if (shop == nullptr) return false;
    if (shop->IsShown()) {
        // The roulette plays with taps blocked; its win is worn when it ends.
        if (shop->CurrentState() != SkinsPopup::States::Idle) return true;
        if (clock_ - lastTap_ < settings_.tapEvery) return true;
        const eng::Transform& root = shop->transform();
        if (!shopRolled_ && shop->CurrentFilter() == SkinsData::SkinSlot::Head &&
            SkinsPopup::HasEnoughCoins()) {
            shopRolled_ = true;
            if (const eng::Transform* coins = root.Find("Frame/Roulette/Coins");
                coins != nullptr && TapButton(out, &coins->gameObject()))
                return true;
        }
        // Bought, or nothing to buy after all: leave by the close button, whatever happened.
        if (const eng::Transform* close = root.Find("Frame/Header/Close"))
            TapButton(out, &close->gameObject());
        return true;
    }
    // Once a visit, after the hero has arrived (the Play button is up), when a hat is for sale.
    if (shopVisit_ == map.Id()) return false;
    const MenuWindow* menu = map.menuWindow.Get();
    const eng::GameObject* play = menu != nullptr ? menu->PlayButton.Get() : nullptr;
    if (play == nullptr || !play->ActiveInHierarchy()) return false;
    if (!SkinsPopup::HasEnoughCoins() || !AHatIsLocked()) return false;
    if (clock_ - lastTap_ < settings_.tapEvery) return true;
    const SkinWindowButton* button = shop->btn.Get();
    shopVisit_ = map.Id();
    shopRolled_ = false;
    return button != nullptr && TapButton(out, &button->gameObject());
}

std::optional<Autoplay::Threat> Autoplay::IncomingThreat(const eng::Transform& hero, float dt) {
    std::optional<Threat> nearest;
    float nearestTime = std::numeric_limits<float>::max();
    std::unordered_map<eng::OwnerId, glm::vec3> seen;
    const glm::vec3 at = hero.Position();
    for (const eng::Ref<eng::Rigidbody>& ref : bodies_) {
        const eng::Rigidbody* body = ref.Get();
        if (body == nullptr || !body->IsActiveAndEnabled()) continue;
        const glm::vec3 position = body->transform().Position();
        seen[body->Id()] = position;
        // What the hero carries moves with him and is no danger to him.
        if (body->transform().IsChildOf(hero)) continue;
        const auto last = lastPositions_.find(body->Id());
        if (last == lastPositions_.end() || dt <= 0.0f) continue;
        const glm::vec3 velocity = Flat(position - last->second) / dt;
        const float speed = glm::length(velocity);
        if (speed < settings_.threatSpeed) continue;
        const glm::vec3 offset = Flat(position - at);
        const float closing = -glm::dot(offset, velocity);
        if (closing <= 0.0f) continue;  // moving away
        const float timeToClosest = closing / (speed * speed);
        if (timeToClosest > settings_.threatHorizon) continue;
        const float miss = glm::length(offset + velocity * timeToClosest);
        if (miss > settings_.threatMiss) continue;
        if (timeToClosest < nearestTime) {
            nearestTime = timeToClosest;
            nearest = Threat{position, velocity};
        }
    }
    lastPositions_ = std::move(seen);
    return nearest;
}

void Autoplay::Refresh() {
    if (--framesToRefresh_ > 0) return;
    framesToRefresh_ = settings_.lookEvery;
    bodies_.clear();
    for (eng::Rigidbody* body : eng::FindObjectsOfType<eng::Rigidbody>()) bodies_.emplace_back(body);
    camera_ = eng::Camera::Main();
    throwables_.clear();
    for (InteractableObject* object : eng::FindObjectsOfType<InteractableObject>())
        throwables_.emplace_back(object);
}

void Autoplay::Fight(std::vector<eng::InputEvent>& out, glm::vec2 screen, float dt) {
    Refresh();
    GameRoot* root = root_.Get([] { return GameRoot::TryInstance(); });
    const IPlayer* hero = root != nullptr ? root->Player() : nullptr;
    if (hero == nullptr) return;
    const eng::Transform& heroNode = hero->transform();
    const glm::vec3 heroAt = heroNode.Position();
    const eng::Camera* camera = camera_.Get();
    // A leap goes by the camera as it is; the stick by the yaw its hold began with.
    const float cameraYaw = camera != nullptr ? camera->transform().EulerAngles().y : 0.0f;
    const auto* player = dynamic_cast<const Player*>(hero);
    const float yaw = player != nullptr ? player->SteeringYaw() : cameraYaw;

    const std::optional<Threat> threat = IncomingThreat(heroNode, dt);
    if (Hesitating()) {
        ReleaseStick(out);
        return;
    }
    // Dodge first: a leap sideways off the incoming path, away from where it would pass.
    if (ReactedTo(threat.has_value()) && threat) {
        if (clock_ - lastLeap_ >= settings_.leapCooldown) {
            const glm::vec3 v = glm::normalize(threat->velocity);
            glm::vec3 side(-v.z, 0.0f, v.x);
            const glm::vec3 fromPath = Flat(heroAt - threat->position);
            if (glm::dot(side, fromPath - v * glm::dot(fromPath, v)) < 0.0f) side = -side;
            const float slip =
                skill_ == BotSkill::Casual ? Draw(-casual_.steeringNoise, casual_.steeringNoise) : 0.0f;
            // The second finger's flick is as far off as the thumb, and the thumb only swings round.
            SteerLike(out, screen, Rotated(ScreenDirectionFor(side, yaw), slip), dt);
            Flick(out, screen, Rotated(ScreenDirectionFor(side, cameraYaw), slip));
            return;
        }
    }

    // No headway for a while (pressed against a prop or a wall): drop the target, turn the other way.
    if (glm::length(Flat(heroAt - lastMovedAt_)) > 0.2f) {
        lastMovedAt_ = heroAt;
        lastMoved_ = clock_;
    }
    if (clock_ - lastMoved_ >= settings_.stuckAfter) {
        if (target_) givenUp_[target_.Id()] = clock_ + settings_.forgetAfter;
        target_ = nullptr;
        orbitSense_ = -orbitSense_;
        lastMoved_ = clock_;
    }

    if (SeekWeapon(out, screen, *root, heroAt, yaw)) return;
    if (SeekCoin(out, screen, heroAt, yaw, dt)) return;

    std::erase_if(givenUp_, [this](const auto& entry) { return entry.second <= clock_; });
    // The nearest active throwable that has not been given up on.
    InteractableObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const eng::Ref<InteractableObject>& ref : throwables_) {
        InteractableObject* object = ref.Get();
        if (object == nullptr || !object->IsActiveAndEnabled()) continue;
        if (!object->IsActive() || object->transform().IsChildOf(heroNode)) continue;
        if (givenUp_.contains(object->Id())) continue;
        const float distance = glm::length(Flat(object->BodyPosition() - heroAt));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = object;
        }
    }
    if (best != nullptr) {
        if (target_.Get() != best) {
            target_ = best;
            onTargetSince_ = -1.0;
        }
        if (bestDistance <= settings_.reachedDistance) {
            if (onTargetSince_ < 0.0) onTargetSince_ = clock_;
            // Standing on it without a grab (already thrown, nothing in reach of the hand): move on.
            if (clock_ - onTargetSince_ >= settings_.giveUpAfter) {
                givenUp_[best->Id()] = clock_ + settings_.forgetAfter;
                target_ = nullptr;
            }
        } else {
            onTargetSince_ = -1.0;
        }
        SteerLike(out, screen, ScreenDirectionFor(best->BodyPosition() - heroAt, yaw), dt);
        return;
    }

    // Nothing to throw: circle the boss at a fair distance, so the hero never stands still.
    target_ = nullptr;
    const IBoss* boss = root->Boss();
    const glm::vec3 centre = boss != nullptr ? boss->transform().Position() : glm::vec3(0.0f);
    glm::vec3 out3 = Flat(heroAt - centre);
    if (glm::length(out3) < 1e-3f) out3 = {0.0f, 0.0f, -1.0f};
    const float distance = glm::length(out3);
    out3 /= distance;
    const glm::vec3 tangent = glm::vec3(-out3.z, 0.0f, out3.x) * orbitSense_;
    const glm::vec3 heading =
        tangent + out3 * std::clamp((settings_.orbitRadius - distance) * 0.5f, -1.0f, 1.0f);
    SteerLike(out, screen, ScreenDirectionFor(heading, yaw), dt);
}

bool Autoplay::SeekCoin(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec3 heroAt, float yaw,
                        float dt) {
    if (framesToWeaponLook_ == settings_.lookEvery) {  // looked for weapons this frame: coins too
        coins_.clear();
        for (Coin* coin : eng::FindObjectsOfType<Coin>()) coins_.emplace_back(coin);
    }
    Coin* best = nullptr;
    float bestDistance = settings_.coinDetour;
    for (const eng::Ref<Coin>& ref : coins_) {
        Coin* coin = ref.Get();
        if (coin == nullptr || coin->IsUsed() || coin->IsCycling()) continue;
        const float distance = glm::length(Flat(coin->transform().Position() - heroAt));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = coin;
        }
    }
    if (best == nullptr) return false;
    SteerLike(out, screen, ScreenDirectionFor(best->transform().Position() - heroAt, yaw), dt);
    return true;
}

bool Autoplay::SeekWeapon(std::vector<eng::InputEvent>& out, glm::vec2 screen, const GameRoot& root,
                          glm::vec3 heroAt, float yaw) {
    if (--framesToWeaponLook_ <= 0) {
        framesToWeaponLook_ = settings_.lookEvery;
        weaponPickups_.clear();
        for (RWKillerPickUp* pickup : eng::FindObjectsOfType<RWKillerPickUp>())
            weaponPickups_.emplace_back(pickup);
    }
    // A player goes for a weapon only when the ad that pays for it can be watched.
    if (weaponPickups_.empty() || root.RocketScreen == nullptr || !AdsCalls::IsRewardReady()) return false;
    RWKillerPickUp* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const eng::Ref<RWKillerPickUp>& ref : weaponPickups_) {
        RWKillerPickUp* pickup = ref.Get();
        if (pickup == nullptr || pickup->IsUsed() || pickup->IsCycling()) continue;
        if (givenUp_.contains(pickup->Id())) continue;
        const float distance = glm::length(Flat(pickup->transform().Position() - heroAt));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = pickup;
        }
    }
    if (best == nullptr) return false;
    if (target_.Get() != best) {
        target_ = best;
        onTargetSince_ = -1.0;
    }
    Steer(out, screen, ScreenDirectionFor(best->transform().Position() - heroAt, yaw));
    return true;
}

bool Autoplay::AnswerWeaponOffer(std::vector<eng::InputEvent>& out, const GameRoot& root) {
    const eng::GameObject* screenNode = root.RocketScreen.Get();
    const RocketPopup* offer = screenNode != nullptr ? screenNode->GetComponent<RocketPopup>() : nullptr;
    // Up, or still fading out: a finger put down now would land on its buttons instead of steering.
    if (offer == nullptr || !screenNode->ActiveInHierarchy()) return false;
    ReleaseStick(out);
    if (!offer->IsShown() || clock_ - lastTap_ < settings_.tapEvery) return true;
    const auto* ads = dynamic_cast<const eng::LocalAdNetwork*>(eng::AdNetwork::Current());
    if (ads != nullptr && ads->IsShowingAd()) {
        TapAWindow(out);  // the ad: sat out until its reward is in, then closed
        return true;
    }
    // "Take" when an ad can pay for the weapon, else the refusal; each once it shows.
    const auto* entrance = dynamic_cast<const RocketScreenAnimation*>(offer->_animation.Get());
    const eng::GameObject* take = entrance != nullptr ? entrance->button.Get() : nullptr;
    const eng::GameObject* answer = AdsCalls::IsRewardReady() ? take : offer->noThanks.Get();
    if (answer != nullptr && answer->ActiveInHierarchy()) {
        if (const auto* rect = answer->GetComponent<eng::UIRect>()) Tap(out, Centre(*rect));
    }
    return true;
}

std::vector<eng::InputEvent> Autoplay::Decide(glm::vec2 screen, float dt) {
    std::vector<eng::InputEvent> out;
    clock_ += dt;
    GameRoot* root = root_.Get([] { return GameRoot::TryInstance(); });
    if (root == nullptr) {
        ReleaseStick(out);
        if (ZaborRoot* map = map_.Get([] { return ZaborRoot::TryInstance(); })) {
            PlayOnTheMap(out, *map);
            return out;
        }
        TapAWindow(out);  // a window outside the fight (the boot's)
        return out;
    }
    const GameRoot::States state = root->CurrentState();
    const bool paused = eng::Time::TimeScale() <= 0.0f;
    if (state == GameRoot::States::Tutorial) {
        // The swipe tutorial waits for any flick.
        ReleaseStick(out);
        if (clock_ - lastLeap_ >= settings_.tapEvery) Flick(out, screen, {0.0f, 1.0f});
        return out;
    }
    if (state == GameRoot::States::Game && !paused) {
        if (AnswerWeaponOffer(out, *root)) return out;
        Fight(out, screen, dt);
        return out;
    }
    // Anything else is a window waiting for a tap (the start window, a revive offer, an end screen,
    // a weapon offer pausing the fight).
    ReleaseStick(out);
    lastPositions_.clear();
    framesToRefresh_ = 0;  // the fight may come back with other bodies
    if (AnswerWeaponOffer(out, *root)) return out;
    if (!AWindowAboveTheScene() && AnswerSkinUnlock(out)) return out;
    TapAWindow(out);
    return out;
}

}  // namespace brawl
