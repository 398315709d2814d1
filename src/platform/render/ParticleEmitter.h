#pragma once
// CPU particles: one-shot bursts, looping emitters and trails that emit by distance travelled. GL-free, so
// the simulation is tested on its own; the renderer draws the result as camera-facing sprites
// (Renderer::Billboard).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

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
    };

    explicit ParticleEmitter(ParticleEmitterSettings settings = {});

    // Starts a cycle (the burst fires on the next Update); playing again restarts it.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    // Playing or still showing particles: a one-shot effect can be destroyed once this is false.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    // Moves the emitter. Emission by distance spawns along the path from the previous position, so a fast
    // emitter leaves an even trail instead of clumps.
    void SetPosition(glm::vec3 position);
    glm::vec3 Position() const { return position_; }

    // Spawns `count` particles now at the emitter's position (scripted puffs), within maxParticles.
    void Emit(int count);
    // Advances time: emits what the cycle and the movement call for, moves and ages particles, drops dead
    // ones.
    void Update(float deltaTime);

    const std::vector<Particle>& Particles() const { return particles_; }
    const ParticleEmitterSettings& Settings() const { return settings_; }
    // Appends the sprites of the live particles (size and colour by age).
    void AppendBillboards(std::vector<Billboard>& out) const;

private:
    void Spawn(glm::vec3 at);

    ParticleEmitterSettings settings_;
    std::vector<Particle> particles_;
    glm::vec3 position_{0.0f};
    glm::vec3 lastEmitPosition_{0.0f};
    bool playing_ = false;
    bool burstPending_ = false;
    float cycleTime_ = 0.0f;      // seconds into the current cycle
    float timeCarry_ = 0.0f;      // fractional particles owed by rateOverTime
    float distanceCarry_ = 0.0f;  // world units travelled since the last distance spawn
};

}  // namespace eng
