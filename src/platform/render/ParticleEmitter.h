#pragma once
// CPU particles: one-shot bursts, looping emitters and trails that emit by distance travelled. GL-free, so
// the simulation is tested on its own; the renderer draws the result as camera-facing sprites
// (Renderer::Billboard).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Billboard.h"

namespace eng {

// How an emitter spawns and moves its particles. Designer-set; every field has a sound default.
struct ParticleEmitterSettings {
    float duration = 1.0f;      // seconds of one emission cycle, default 1
    bool looping = false;       // restart the cycle when it ends (a fountain) or stop (a burst), default off
    int burstCount = 0;         // particles emitted at once when each cycle starts, default 0
    float rateOverTime = 0.0f;  // particles per second while the cycle runs, default 0
    float rateOverDistance = 0.0f;  // particles per world unit the emitter moves (trails), default 0
    int maxParticles = 256;         // live particles at most; further spawns are dropped, default 256

    float lifetimeMin = 0.6f;               // seconds, default 0.6
    float lifetimeMax = 1.0f;               // seconds, default 1
    float speedMin = 1.0f;                  // world units per second, default 1
    float speedMax = 2.0f;                  // world units per second, default 2
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // main direction of launch (world space)
    float spreadAngle = 30.0f;              // degrees off `direction`, default 30 (180 = every way)
    float shapeRadius = 0.0f;               // world units: spawn anywhere in this ball, default 0 (a point)
    glm::vec3 gravity{0.0f, -4.0f, 0.0f};   // world units per second squared, default (0, -4, 0)
    float drag = 0.0f;                      // fraction of speed lost per second, default 0

    float sizeStart = 0.3f;  // world units at birth, default 0.3
    float sizeEnd = 0.0f;    // world units at death, default 0
    glm::vec4 colourStart{1.0f};
    glm::vec4 colourEnd{1.0f, 1.0f, 1.0f, 0.0f};  // default: fades out
    float spinMin = 0.0f;                         // degrees per second, default 0
    float spinMax = 0.0f;                         // degrees per second, default 0

    // A burst at a time into each cycle, repeated `cycles` times `interval` seconds apart.
    struct Burst {
        float time = 0.0f;      // seconds into the cycle, default 0
        int count = 10;         // particles per repeat, default 10
        int cycles = 1;         // repeats, default 1
        float interval = 0.1f;  // seconds between repeats, default 0.1
    };
    // A point of a curve or gradient over a particle's life or a cycle (time 0..1).
    struct CurveKey {
        float time = 0.0f;
        float value = 1.0f;
    };
    // A colour of a gradient over a particle's life (time 0..1).
    struct ColourKey {
        float time = 0.0f;
        glm::vec4 colour{1.0f};
    };

    std::vector<Burst> bursts;                // besides burstCount, default none
    std::vector<CurveKey> rateOverTimeCurve;  // multiplies rateOverTime over the cycle, default none (1)
    std::vector<CurveKey> sizeOverLife;       // replaces sizeStart..sizeEnd when set, default none
    std::vector<ColourKey> colourOverLife;    // replaces colourStart..colourEnd when set, default none
    float sizeScaleMin = 1.0f;    // each particle's size is scaled by a draw in this range, default 1
    float sizeScaleMax = 1.0f;    // default 1
    float rotationMin = 0.0f;     // degrees at birth; equal bounds 0: none (or random with spin)
    float rotationMax = 0.0f;     // degrees, default 0
    glm::vec3 boxSize{0.0f};      // world units: spawn anywhere in this box too, default 0
    glm::vec3 shapeOffset{0.0f};  // world units: the shape's centre from the emitter, default 0
    bool radial = false;          // launch away from the shape's centre, not along `direction`, default false
    bool localSpace = false;      // particles ride along with the emitter's pose, default false
    float velocityStretch = 0.0f;  // seconds: sprites streak along their motion by speed x this, default 0
};

// One emitter and its live particles. Positions are in world space, so particles stay where they were born
// when the emitter moves on (what trails need).
class ParticleEmitter {
public:
    // A live particle.
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;       // seconds
        float lifetime = 1.0f;  // seconds
        float rotation = 0.0f;  // degrees
        float spin = 0.0f;      // degrees per second
        float sizeScale = 1.0f;
    };

    explicit ParticleEmitter(ParticleEmitterSettings settings = {});

    // Starts a cycle (the burst fires on the next Update); playing again restarts it.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    // Removes the live particles; emission goes on if playing.
    void Clear() { particles_.clear(); }
    // Playing or still showing particles: a one-shot effect can be destroyed once this is false.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    // Moves the emitter. Emission by distance spawns along the path from the previous position, so a fast
    // emitter leaves an even trail instead of clumps.
    void SetPosition(glm::vec3 position);
    glm::vec3 Position() const { return position_; }
    // Turns the emitter: `direction` and the box follow it; local-space particles turn with it.
    void SetRotation(glm::quat rotation) { rotation_ = rotation; }
    glm::quat Rotation() const { return rotation_; }

    // Scales rateOverDistance at run time (a trail that thickens with speed), default 1.
    void SetRateOverDistanceMultiplier(float multiplier) { distanceMultiplier_ = multiplier; }
    float RateOverDistanceMultiplier() const { return distanceMultiplier_; }
    // New settings from now on; live particles stay.
    void SetSettings(const ParticleEmitterSettings& settings) { settings_ = settings; }

    // Spawns `count` particles now at the emitter's position (scripted puffs), within maxParticles.
    void Emit(int count);
    // Advances time: emits what the cycle and the movement call for, moves and ages particles, drops dead
    // ones.
    void Update(float deltaTime);

    // Positions are world space, or in the emitter's frame with localSpace.
    const std::vector<Particle>& Particles() const { return particles_; }
    const ParticleEmitterSettings& Settings() const { return settings_; }
    // Appends the sprites of the live particles (size and colour by age).
    void AppendBillboards(std::vector<Billboard>& out) const;

private:
    // `at` in world space.
    void Spawn(glm::vec3 at);
    void StartCycle();
    void FireBurstsUpTo(float cycleTime);

    ParticleEmitterSettings settings_;
    std::vector<Particle> particles_;
    glm::vec3 position_{0.0f};
    glm::vec3 lastEmitPosition_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float distanceMultiplier_ = 1.0f;
    std::vector<int> burstsFired_;  // repeats of each burst already fired this cycle
    bool playing_ = false;
    bool burstPending_ = false;
    float cycleTime_ = 0.0f;      // seconds into the current cycle
    float timeCarry_ = 0.0f;      // fractional particles owed by rateOverTime
    float distanceCarry_ = 0.0f;  // world units travelled since the last distance spawn
};

}  // namespace eng
