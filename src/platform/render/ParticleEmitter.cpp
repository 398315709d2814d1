/*
 * Simulates particles on the CPU and turns them into billboards. Update moves and expires the
 * living ones, then spawns new ones from the time rate and the bursts, while SetPosition spawns
 * along the path travelled. Both need Play first, whereas Emit works at any time. Every new
 * particle passes through Spawn, which holds the maxParticles limit. Fractions of a particle left
 * over from time or distance are carried to the next call, so the rates hold at any step length.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/Random.h"
#include "platform/camera/CameraMath.h"

namespace eng {
namespace {

// A unit direction within `spreadDegrees` of `axis`, uniform over the spherical cap.
glm::vec3 RandomInCone(glm::vec3 axis, float spreadDegrees) {
    // A near-zero axis cannot be normalised, so it falls back to straight up.
    glm::vec3 a = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    float cosMax = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    // Equal slices of height on a sphere have equal area, so a uniform z spreads the directions
    // evenly. A spread of 0 gives z = 1, 60 degrees gives 0.5 to 1, and 180 covers the whole
    // sphere.
    float z = Random::Range(cosMax, 1.0f);
    float phi = Random::Range(0.0f, 6.2831853f);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    glm::vec3 local(r * std::cos(phi), r * std::sin(phi), z);
    return CameraMath::LookRotation(a) * local;
}

glm::vec3 RandomInBall(float radius) {
    if (radius <= 0.0f) return glm::vec3(0.0f);
    glm::vec3 d = RandomInCone({0, 1, 0}, 180.0f);
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding the
    // centre: a value of 0.125 lands at half the radius.
    return d * radius * std::cbrt(static_cast<float>(Random::Value()));
}

// A piecewise-linear curve through keys sorted by time; flat beyond the ends.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Get get) {
    // The keys must not be empty; callers test that first.
    if (keys.size() == 1 || t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // With values 10 at time 0 and 20 at 0.5, t = 0.25 gives f = 0.5 and a result of 15.
            // Keys almost at the same time take the later value instead of dividing by a tiny
            // span.
            const float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
            return glm::mix(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}

}  // namespace

ParticleEmitter::ParticleEmitter(ParticleEmitterSettings settings) : settings_(std::move(settings)) {}

// Restarts the timing but leaves living particles alone. The opening burst waits for the next
// Update, so it appears at the position the emitter has by then.
void ParticleEmitter::Play() {
    playing_ = true;
    burstPending_ = true;
    timeCarry_ = 0.0f;
    distanceCarry_ = 0.0f;
    lastEmitPosition_ = position_;
    StartCycle();
}

void ParticleEmitter::StartCycle() {
    cycleTime_ = 0.0f;
    burstsFired_.assign(settings_.bursts.size(), 0);
}

// The fired counts keep a burst from repeating as the time advances. Time 0.5, interval 0.2 and 3
// cycles fall due at 0.5, 0.7 and 0.9, so a first call with 0.75 fires two. An interval of 0 fires
// all the cycles at once.
void ParticleEmitter::FireBurstsUpTo(float cycleTime) {
    if (burstsFired_.size() != settings_.bursts.size()) burstsFired_.resize(settings_.bursts.size(), 0);
    for (std::size_t i = 0; i < settings_.bursts.size(); ++i) {
        const ParticleEmitterSettings::Burst& b = settings_.bursts[i];
        int& fired = burstsFired_[i];
        while (fired < std::max(b.cycles, 1) &&
               b.time + static_cast<float>(fired) * std::max(b.interval, 0.0f) <= cycleTime) {
            Emit(b.count);
            ++fired;
        }
    }
}

// Without `clear`, living particles still move and age in Update until they expire. A burst still
// pending from Play is dropped.
void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    burstPending_ = false;
    if (clear) particles_.clear();
}

void ParticleEmitter::SetPosition(glm::vec3 position) {
    glm::vec3 from = position_;
    position_ = position;
    const float rate = settings_.rateOverDistance * distanceMultiplier_;
    if (!playing_ || rate <= 0.0f) {
        lastEmitPosition_ = position;
        return;
    }
    float travelled = glm::length(position - from);
    if (travelled <= 0.0f) return;
    float spacing = 1.0f / rate;
    // Walk the segment in steps of `spacing`, carrying the remainder into the next move.
    float along = spacing - distanceCarry_;
    // At rate 2 the spacing is 0.5. With 0.2 carried in, a move of 1 spawns at 0.3 and 0.8 and
    // carries 0.2 onward.
    while (along <= travelled) {
        Spawn(from + (position - from) * (along / travelled));
        along += spacing;
    }
    distanceCarry_ = travelled - (along - spacing);
    lastEmitPosition_ = position;
}

void ParticleEmitter::Emit(int count) {
    // Spawns past maxParticles are dropped (and draw no random numbers), so a huge count costs only the
    // room there is.
    const int room = settings_.maxParticles - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) Spawn(position_);
}

void ParticleEmitter::Spawn(glm::vec3 at) {
    // Checked here too because SetPosition calls Spawn directly, without Emit's count of the room.
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
    Particle p;
    glm::vec3 offset = RandomInBall(settings_.shapeRadius);
    const glm::vec3& box = settings_.boxSize;
    if (box.x > 0.0f || box.y > 0.0f || box.z > 0.0f) {
        offset += glm::vec3(Random::Range(-0.5f, 0.5f) * box.x, Random::Range(-0.5f, 0.5f) * box.y,
                            Random::Range(-0.5f, 0.5f) * box.z);
    }
    float speed = Random::Range(std::min(settings_.speedMin, settings_.speedMax),
                                std::max(settings_.speedMin, settings_.speedMax));
    glm::vec3 direction = RandomInCone(settings_.direction, settings_.spreadAngle);
    // Radial launches leave the centre through the spawn point; a point source has no "away", so it keeps
    // the cone's direction.
    if (settings_.radial && glm::length(offset) > 1e-5f) direction = glm::normalize(offset);
    // Added only after the radial direction is taken, so particles fly out from the centre of the
    // shape and not from the emitter's origin.
    offset += settings_.shapeOffset;
    // Local-space particles live in the emitter's frame; world-space ones are turned into the world now.
    if (settings_.localSpace) {
        // `at` differs from the emitter's position when spawning along a path, so that gap is
        // turned into the local frame.
        p.position = glm::inverse(rotation_) * (at - position_) + offset;
        p.velocity = direction * speed;
    } else {
        p.position = at + rotation_ * offset;
        p.velocity = rotation_ * direction * speed;
    }
    // The floor keeps the division by lifetime in AppendBillboards valid.
    p.lifetime = std::max(Random::Range(std::min(settings_.lifetimeMin, settings_.lifetimeMax),
                                        std::max(settings_.lifetimeMin, settings_.lifetimeMax)),
                          1e-3f);
    p.spin = Random::Range(std::min(settings_.spinMin, settings_.spinMax),
                           std::max(settings_.spinMin, settings_.spinMax));
    if (settings_.rotationMin != settings_.rotationMax) {
        p.rotation = Random::Range(std::min(settings_.rotationMin, settings_.rotationMax),
                                   std::max(settings_.rotationMin, settings_.rotationMax));
    } else {
        // With equal rotation limits, a varying spin picks any starting angle; otherwise the fixed
        // angle is used.
        p.rotation =
            settings_.spinMax != settings_.spinMin ? Random::Range(0.0f, 360.0f) : settings_.rotationMin;
    }
    if (settings_.sizeScaleMin != settings_.sizeScaleMax) {
        p.sizeScale = Random::Range(std::min(settings_.sizeScaleMin, settings_.sizeScaleMax),
                                    std::max(settings_.sizeScaleMin, settings_.sizeScaleMax));
    } else {
        p.sizeScale = settings_.sizeScaleMin;
    }
    particles_.push_back(p);
}

void ParticleEmitter::Update(float deltaTime) {
    float dt = std::max(deltaTime, 0.0f);
    // Age and move first, so particles born this step start at their spawn point.
    float keep = std::max(0.0f, 1.0f - settings_.drag * dt);
    // Gravity pulls down in the world whichever way a local-space emitter is turned.
    const glm::vec3 gravity =
        settings_.localSpace ? glm::inverse(rotation_) * settings_.gravity : settings_.gravity;
    for (Particle& p : particles_) {
        p.age += dt;
        // Drag of 2 over 0.1 s keeps 0.8 of the velocity; `keep` stops at 0, so strong drag halts
        // a particle instead of reversing it. The position then uses the new velocity.
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Expired particles go before any emission, which frees their room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    if (burstPending_) {
        Emit(settings_.burstCount);
        FireBurstsUpTo(0.0f);
        burstPending_ = false;
    }
    // A positive duration keeps the division below valid and lets each pass of the loop advance.
    float duration = std::max(settings_.duration, 1e-3f);
    float remaining = dt;
    // A long step can cross the end of a cycle (and, looping, into the next): emit each part at its own rate.
    while (remaining > 0.0f && playing_) {
        // With a duration of 1, a cycle time of 0.9 and dt of 0.3, this makes a step of 0.1 and,
        // when looping, one of 0.2 in the next cycle.
        float step = std::min(remaining, duration - cycleTime_);
        float rate = settings_.rateOverTime;
        if (!settings_.rateOverTimeCurve.empty()) {
            // The curve runs over the fraction of the cycle and is read at the middle of the step,
            // which stands for the step's average.
            const float mid = (cycleTime_ + step * 0.5f) / duration;
            rate *= Sample<ParticleEmitterSettings::CurveKey, float>(
                settings_.rateOverTimeCurve, mid,
                [](const ParticleEmitterSettings::CurveKey& k) { return k.value; });
        }
        // Rate 30 over 1/60 s adds 0.5, so one particle appears every second step.
        timeCarry_ += std::max(rate, 0.0f) * step;
        int count = static_cast<int>(timeCarry_);
        timeCarry_ -= static_cast<float>(count);
        Emit(count);
        cycleTime_ += step;
        remaining -= step;
        // Must come before the cycle restarts, or bursts due at its very end would be lost when
        // the counts reset.
        FireBurstsUpTo(cycleTime_);
        if (cycleTime_ >= duration) {
            if (settings_.looping) {
                StartCycle();
                Emit(settings_.burstCount);
                FireBurstsUpTo(0.0f);
            } else {
                playing_ = false;
            }
        }
    }
}

// Adds to `out` without clearing it, so several emitters can share one list. Positions and stretch
// come out in world space, and a non-empty curve replaces the start and end values.
void ParticleEmitter::AppendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Billboard b;
        b.position = settings_.localSpace ? position_ + rotation_ * p.position : p.position;
        const float size = settings_.sizeOverLife.empty()
                               ? glm::mix(settings_.sizeStart, settings_.sizeEnd, t)
                               : Sample<ParticleEmitterSettings::CurveKey, float>(
                                     settings_.sizeOverLife, t,
                                     [](const ParticleEmitterSettings::CurveKey& k) { return k.value; });
        b.size = size * p.sizeScale;
        b.colour = settings_.colourOverLife.empty()
                       ? glm::mix(settings_.colourStart, settings_.colourEnd, t)
                       : Sample<ParticleEmitterSettings::ColourKey, glm::vec4>(
                             settings_.colourOverLife, t,
                             [](const ParticleEmitterSettings::ColourKey& k) { return k.colour; });
        b.rotation = p.rotation;
        if (settings_.velocityStretch > 0.0f) {
            const glm::vec3 velocity = settings_.localSpace ? rotation_ * p.velocity : p.velocity;
            b.stretch = velocity * settings_.velocityStretch;
        }
        out.push_back(b);
    }
}

}  // namespace eng
