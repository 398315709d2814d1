#pragma once
// The bot of --autoplay: plays to win like a sensible player, through the same inputs a person makes
// on a phone (a finger on the floating joystick, a second finger flicking to leap, taps on windows).
// Each frame it looks at the gameplay scene and decides:
//   - a window is up (the start window, an end or revive window, anything that pauses the game): tap
//     its biggest button, or the start window itself;
//   - on the map: the rating prompt when it asks; once the hero has arrived, when the coins buy a random
//     hat and some hat is locked, the shop: one coin roulette (which wears what it wins), then close;
//     then Play (never the settings);
//   - the swipe tutorial waits: flick;
//   - something fast is heading at the hero (a boss bullet, scenery flung at it): leap away, sideways
//     to its path;
//   - otherwise run at the nearest active throwable (touching one grabs and throws it); with none in
//     reach keep moving on a circle round the boss, never standing still.
// The expert (the default) reads only the scene and draws nothing at random, so with one seed a
// bot-played run is the same run. The casual bot plays the same way with a new player's hands: it leaps
// only some 300 ms after a throw comes at the hero (one leap in five later still), its thumb is a few
// degrees off and swings the stick at a bounded rate, and now and then it lifts the thumb for a moment.
// Its draws come from a generator of its own seeded from the run's seed, so a seed replays a casual run
// too and the game's own random sequence is the same under either skill.

#include <cstdint>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "Options.h"
#include "SceneWatch.h"
#include "platform/base/Object.h"
#include "platform/input/InputEvent.h"

namespace eng {
class Camera;
class Rigidbody;
class GameObject;
class Transform;
}  // namespace eng

namespace brawl {

class GameRoot;
class ZaborRoot;

class InteractableObject;
class RWKillerPickUp;
class Coin;

class Autoplay {
public:
    // Tuning, in seconds and scene units.
    struct Settings {
        float tapEvery = 0.5f;         // seconds between taps on the same window
        float leapCooldown = 0.6f;     // seconds between two dodges
        float threatSpeed = 5.0f;      // units/s: slower bodies are no danger
        float threatHorizon = 0.8f;    // seconds ahead a body's path is followed
        float threatMiss = 2.0f;       // units: a path passing closer than this is a hit
        float reachedDistance = 1.5f;  // units: the hero is on top of the throwable
        float coinDetour = 4.0f;       // units: a coin this near is taken on the way
        float giveUpAfter = 0.5f;      // seconds on top of a throwable that is not grabbed
        float stuckAfter = 0.4f;       // seconds without headway that count as stuck (a wall, a prop)
        float forgetAfter = 6.0f;      // seconds a given-up throwable is left alone
        float orbitRadius = 7.0f;      // units from the boss while nothing is worth running at
        float stickTravel = 50.0f;     // screen units the finger moves from the stick's base
        int lookEvery = 5;             // frames between looks for new bodies and throwables
    };

    // A new player's limits, fixed before any level was tuned against them.
    struct Casual {
        float reaction = 0.3f;         // seconds from a throw heading at the hero to the leap
        float reactionSpread = 0.05f;  // +- seconds about it
        double lateChance = 0.2;       // one leap in five comes later still
        float lateBy = 0.2f;           // seconds
        float steeringNoise = 10.0f;   // +- degrees between the heading meant and the thumb's
        float noiseHeld = 0.5f;        // seconds one error is held: a thumb drifts, it does not shake
        float turnRate = 360.0f;       // degrees a second the thumb swings the stick round
        float hesitation = 0.5f;       // seconds the thumb is lifted
        float hesitateEvery = 10.0f;   // about this often (each gap drawn within 20% of it)
    };

    Autoplay() = default;
    explicit Autoplay(Settings settings) : settings_(settings) {}
    // `seed` seeds the casual bot's own draws (the expert makes none).
    Autoplay(BotSkill skill, std::uint64_t seed);

    BotSkill Skill() const { return skill_; }

    // The events for the coming frame on a screen of `screen` units, after looking at the scene as the
    // last frame left it. `dt` is the frame's length in seconds (event timestamps advance by it).
    std::vector<eng::InputEvent> Decide(glm::vec2 screen, float dt = 0.02f);

    // A fast body heading at the hero: where it is and how it moves.
    struct Threat {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
    };
    // The body, if any, that will pass within `settings.threatMiss` of `hero` within the horizon.
    // Velocities come from the bodies' own motion over the last frame, so kinematic and tweened bullets
    // count as much as thrown ones.
    std::optional<Threat> IncomingThreat(const eng::Transform& hero, float dt);

    // The y-up screen direction (as the joystick and swipes give it) that moves the hero along the world
    // direction `world`, for a camera turned `cameraYaw` degrees about the vertical axis.
    static glm::vec2 ScreenDirectionFor(glm::vec3 world, float cameraYaw);

private:
    void Tap(std::vector<eng::InputEvent>& out, glm::vec2 at);
    void Flick(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec2 directionYUp);
    void Steer(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec2 directionYUp);
    void ReleaseStick(std::vector<eng::InputEvent>& out);
    bool TapAWindow(std::vector<eng::InputEvent>& out);
    // The set earned by play: kept when a rewarded ad is ready, left otherwise. True when it tapped.
    bool AnswerSkinUnlock(std::vector<eng::InputEvent>& out);
    // On the map: the rating prompt when it is open, else Play once it shows.
    void PlayOnTheMap(std::vector<eng::InputEvent>& out, const ZaborRoot& map);
    // The shop's part of a map visit; true while it takes the bot's taps (opening, buying, closing).
    bool ShopOnTheMap(std::vector<eng::InputEvent>& out, const ZaborRoot& map);
    // Taps the centre of a button's node; false when it cannot take a tap now.
    bool TapButton(std::vector<eng::InputEvent>& out, const eng::GameObject* node);
    void Fight(std::vector<eng::InputEvent>& out, glm::vec2 screen, float dt);
    // Steering as the skill's thumb does it: the expert's exactly, the casual's off by its held error and
    // swung round at its turn rate.
    void SteerLike(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec2 directionYUp, float dt);
    // The casual bot's thumb is lifted for a moment now (false for the expert).
    bool Hesitating();
    // The casual bot's leap at a threat waits for its reaction; true once it may leap.
    bool ReactedTo(bool threatened);
    float Draw(float minInclusive, float maxInclusive);
    // The heavy weapons: with a rewarded ad ready, run at a weapon pick-up (true while steering to one),
    // and answer the weapon offer: "Take" when an ad is ready, else "No thanks" once it shows.
    bool SeekWeapon(std::vector<eng::InputEvent>& out, glm::vec2 screen, const GameRoot& root,
                    glm::vec3 heroAt, float yaw);
    bool AnswerWeaponOffer(std::vector<eng::InputEvent>& out, const GameRoot& root);

    Settings settings_;
    BotSkill skill_ = BotSkill::Expert;
    Casual casual_;
    std::mt19937_64 random_;
    glm::vec2 thumb_{0.0f, 1.0f};   // the stick's direction as the casual thumb holds it
    float noiseDegrees_ = 0.0f;     // its present error
    double noiseUntil_ = -1.0;      // bot time the error is drawn again
    double nextHesitation_ = -1.0;  // bot time of the next lifted thumb (negative: not drawn yet)
    double hesitatingUntil_ = -1.0;
    std::optional<double> reactAt_;  // bot time the leap at the present threat may come
    double clock_ = 0.0;             // seconds of bot time, for event timestamps and its own timers
    double lastTap_ = -1e9;
    double lastLeap_ = -1e9;
    bool stickDown_ = false;
    glm::vec2 stickBase_{0.0f};
    // The throwable being run at and since when the hero has been on top of it.
    eng::Ref<eng::Component> target_;
    double onTargetSince_ = -1.0;
    // Headway: where the hero was when last seen moving, and when.
    glm::vec3 lastMovedAt_{0.0f};
    double lastMoved_ = 0.0;
    float orbitSense_ = 1.0f;                                    // +1 or -1: which way round the boss
    std::unordered_map<eng::OwnerId, double> givenUp_;           // throwable id -> bot time it is free again
    std::unordered_map<eng::OwnerId, glm::vec3> lastPositions_;  // body id -> position a frame ago
    // What the scene holds, looked up every few frames only: walking the scene for it every frame
    // would cost more than the frame itself. Between look-ups the bodies are followed every frame.
    void Refresh();
    int framesToRefresh_ = 0;
    std::vector<eng::Ref<eng::Rigidbody>> bodies_;
    std::vector<eng::Ref<InteractableObject>> throwables_;
    eng::Ref<eng::Camera> camera_;                         // the view the hero steers by
    std::vector<eng::Ref<RWKillerPickUp>> weaponPickups_;  // looked up on the same pace as the bodies
    std::vector<eng::Ref<Coin>> coins_;                    // the same
    // A coin near the hero is taken on the way (true while steering to one).
    bool SeekCoin(std::vector<eng::InputEvent>& out, glm::vec2 screen, glm::vec3 heroAt, float yaw, float dt);
    int framesToWeaponLook_ = 0;
    // The fight's and the map's roots, looked up when the scenes change.
    SceneWatch<GameRoot> root_;
    SceneWatch<ZaborRoot> map_;
    // The map visit the shop was last opened on (so once a visit), and whether its roulette was tapped.
    eng::OwnerId shopVisit_ = 0;
    bool shopRolled_ = false;
};

}  // namespace brawl
