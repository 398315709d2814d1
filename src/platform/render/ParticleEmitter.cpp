#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"
#include "platform/camera/CameraMath.h"

namespace eng {
namespace {

// A unit direction within `spreadDegrees` of `axis`, uniform over the spherical cap.
glm::vec3 RandomInCone(glm::vec3 axis, float spreadDegrees) {
    glm::vec3 a = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    float cosMax = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    float z = Random::Range(cosMax, 1.0f);
    float phi = Random::Range(0.0f, 6.2831853f);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    glm::vec3 local(r * std::cos(phi), r * std::sin(phi), z);
    return CameraMath::LookRotation(a) * local;
}

glm::vec3 RandomInBall(float radius) {
    if (radius <= 0.0f) return glm::vec3(0.0f);
    glm::vec3 d = RandomInCone({0, 1, 0}, 180.0f);
    return d * radius * std::cbrt(static_cast<float>(Random::Value()));
}

}  // namespace

ParticleEmitter::ParticleEmitter(ParticleEmitterSettings settings) : settings_(settings) {}

void ParticleEmitter::Play() {
    playing_ = true;
    burstPending_ = true;
    cycleTime_ = 0.0f;
    timeCarry_ = 0.0f;
    distanceCarry_ = 0.0f;
    lastEmitPosition_ = position_;
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    burstPending_ = false;
    if (clear) particles_.clear();
}

void ParticleEmitter::SetPosition(glm::vec3 position) {
    glm::vec3 from = position_;
    position_ = position;
    if (!playing_ || settings_.rateOverDistance <= 0.0f) {
        lastEmitPosition_ = position;
        return;
    }
    float travelled = glm::length(position - from);
    if (travelled <= 0.0f) return;
    float spacing = 1.0f / settings_.rateOverDistance;
    // Walk the segment in steps of `spacing`, carrying the remainder into the next move.
    float along = spacing - distanceCarry_;
    while (along <= travelled) {
        Spawn(from + (position - from) * (along / travelled));
        along += spacing;
    }
    distanceCarry_ = travelled - (along - spacing);
    lastEmitPosition_ = position;
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(position_);
}

void ParticleEmitter::Spawn(glm::vec3 at) {
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
    Particle p;
    p.position = at + RandomInBall(settings_.shapeRadius);
    float speed = Random::Range(std::min(settings_.speedMin, settings_.speedMax),
                                std::max(settings_.speedMin, settings_.speedMax));
    p.velocity = RandomInCone(settings_.direction, settings_.spreadAngle) * speed;
    p.lifetime = std::max(Random::Range(std::min(settings_.lifetimeMin, settings_.lifetimeMax),
                                        std::max(settings_.lifetimeMin, settings_.lifetimeMax)),
                          1e-3f);
    p.spin = Random::Range(std::min(settings_.spinMin, settings_.spinMax),
                           std::max(settings_.spinMin, settings_.spinMax));
    p.rotation = settings_.spinMax != settings_.spinMin ? Random::Range(0.0f, 360.0f) : 0.0f;
    particles_.push_back(p);
}

void ParticleEmitter::Update(float deltaTime) {
    float dt = std::max(deltaTime, 0.0f);
    // Age and move first, so particles born this step start at their spawn point.
    float keep = std::max(0.0f, 1.0f - settings_.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + settings_.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    if (burstPending_) {
        Emit(settings_.burstCount);
        burstPending_ = false;
    }
    float duration = std::max(settings_.duration, 1e-3f);
    float remaining = dt;
    // A long step can cross the end of a cycle (and, looping, into the next): emit each part at its own rate.
    while (remaining > 0.0f && playing_) {
        float step = std::min(remaining, duration - cycleTime_);
        timeCarry_ += settings_.rateOverTime * step;
        int count = static_cast<int>(timeCarry_);
        timeCarry_ -= static_cast<float>(count);
        Emit(count);
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ >= duration) {
            if (settings_.looping) {
                cycleTime_ = 0.0f;
                Emit(settings_.burstCount);
            } else {
                playing_ = false;
            }
        }
    }
}

void ParticleEmitter::AppendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Billboard b;
        b.position = p.position;
        b.size = glm::mix(settings_.sizeStart, settings_.sizeEnd, t);
        b.colour = glm::mix(settings_.colourStart, settings_.colourEnd, t);
        b.rotation = p.rotation;
        out.push_back(b);
    }
}

}  // namespace eng
