/*
 * Drives a ParticleEmitter by hand, with settings given at construction and time handed in through
 * Update, and checks the particles and billboards that come out. Emission tests use particles that
 * stand still and outlive the test, so the particle count equals the number emitted; the launch
 * and billboard tests bring motion or ageing back. Bursts and rates need Play and then Update,
 * trails need Play and then SetPosition, while Emit adds particles without Play. Random is a
 * shared generator, so tests that depend on the drawn values seed it before the emitter runs.
 */
#include "platform/render/ParticleEmitter.h"
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"

namespace eng {
namespace {

// Particles that stand still and live long, so only emission is under test.
ParticleEmitterSettings Still() {
    ParticleEmitterSettings s;
    s.speedMin = s.speedMax = 0.0f;
    s.gravity = glm::vec3(0.0f);
    s.lifetimeMin = s.lifetimeMax = 100.0f;
    s.maxParticles = 10000;
    return s;
}

// Whole steps only: `seconds` should be a multiple of `step`.
void Advance(ParticleEmitter& e, float seconds, float step) {
    // Rounded rather than truncated: 0.5 / 0.02 may come out a hair under 25 in floats, and
    // truncation would then lose a step.
    for (long i = 0, n = std::lround(seconds / step); i < n; ++i) e.Update(step);
}

TEST(ParticleEmitter, OneShotBurstFiresOnceAndDiesOut) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Random::Seed(1);
    ParticleEmitterSettings s;
    s.burstCount = 20;
    s.duration = 0.5f;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.8f;
    ParticleEmitter e(s);
    EXPECT_FALSE(e.IsAlive());
    e.Play();
    e.Update(0.02f);
    EXPECT_EQ(e.Particles().size(), 20u);
    // Now at 0.52 s, past the 0.5 s cycle, while particles drawn with lifetimes near 0.8 s are
    // still flying.
    Advance(e, 0.5f, 0.02f);
    EXPECT_FALSE(e.IsPlaying());  // the cycle ended and it does not loop
    EXPECT_TRUE(e.IsAlive());
    Advance(e, 0.4f, 0.02f);
    EXPECT_TRUE(e.Particles().empty());  // nobody outlives lifetimeMax
    EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, RateOverTimeIsExactAcrossStepSizesAndLoops) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    ParticleEmitterSettings s = Still();
    s.rateOverTime = 10.0f;
    s.duration = 1.0f;
    s.looping = true;
    s.burstCount = 2;  // again at every loop
    struct Case {
        float step;
    };
    // Steps that binary floats hold exactly, so cycle ends fall exactly on step ends.
    for (Case c : {Case{1.0f / 64.0f}, Case{0.125f}, Case{0.375f}, Case{3.0f}}) {
        // The last case covers 3 s in a single Update, so that one call has to cross three cycle
        // ends and fire the burst at each. With steps of 0.375 the same time takes 8 calls.
        ParticleEmitter e(s);
        e.Play();
        Advance(e, 3.0f, c.step);
        // 10/s for 3 s, plus the burst at the start of each of the three cycles and of the fourth just begun.
        EXPECT_EQ(e.Particles().size(), 30u + 4u * 2u) << "step " << c.step;
    }
}

TEST(ParticleEmitter, MaxParticlesCapsSpawningAndStopCanClear) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    ParticleEmitterSettings s = Still();
    s.burstCount = 50;
    s.maxParticles = 16;
    ParticleEmitter e(s);
    e.Play();
    e.Update(0.02f);
    // The burst of 50 was already cut to 16, so these five find no room and are dropped.
    e.Emit(5);
    EXPECT_EQ(e.Particles().size(), 16u);
    e.Stop();
    e.Update(0.02f);
    EXPECT_EQ(e.Particles().size(), 16u);  // stopping lets them live on
    e.Stop(true);
    EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, TrailsEmitEvenlyByDistanceWhateverTheMoveSizes) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    ParticleEmitterSettings s = Still();
    s.rateOverDistance = 4.0f;  // one every 0.25 units
    ParticleEmitter e(s);
    e.Play();
    float x = 0.0f;
    // The distance left over must carry from move to move: 0.1 emits nothing, and 0.9 then
    // completes the first unit with four particles. Update is not called, so SetPosition itself
    // lays the trail.
    for (float move : {0.1f, 0.9f, 3.0f, 0.05f, 0.05f, 2.4f, 3.5f}) {  // 10 units in all
        x += move;
        e.SetPosition({x, 0.0f, 0.0f});
    }
    ASSERT_EQ(e.Particles().size(), 40u);
    std::vector<float> xs;
    for (const auto& p : e.Particles()) xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    // The first particle lies at 0.25 and the fortieth at 10, with none at the starting point.
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 0.25f * static_cast<float>(i + 1), 1e-4f);
    // A stopped emitter leaves no trail.
    e.Stop();
    e.SetPosition({20.0f, 0.0f, 0.0f});
    EXPECT_EQ(e.Particles().size(), 40u);
}

TEST(ParticleEmitter, ParticlesLaunchWithinTheSpreadAndFallUnderGravity) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Random::Seed(7);
    ParticleEmitterSettings s;
    s.burstCount = 200;
    s.direction = {1.0f, 0.0f, 0.0f};
    s.spreadAngle = 20.0f;
    s.speedMin = 2.0f;
    s.speedMax = 3.0f;
    s.gravity = {0.0f, -10.0f, 0.0f};
    s.lifetimeMin = s.lifetimeMax = 5.0f;
    ParticleEmitter e(s);
    e.SetPosition({0, 5, 0});
    e.Play();
    // A step of zero length fires the burst without moving or slowing anything, so velocities are
    // as launched and positions match the emitter exactly.
    e.Update(0.0f);
    ASSERT_EQ(e.Particles().size(), 200u);
    for (const auto& p : e.Particles()) {
        float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        float angle =
            glm::degrees(std::acos(std::clamp(glm::dot(p.velocity / speed, s.direction), -1.0f, 1.0f)));
        EXPECT_LE(angle, 20.0f + 1e-3f);
        EXPECT_EQ(p.position, glm::vec3(0, 5, 0));
    }
    glm::vec3 v0 = e.Particles()[0].velocity;
    Advance(e, 1.0f, 0.01f);
    // Semi-implicit Euler: after 1 s the fall is 10 * (0.01 + 0.02 + ... + 1.0) * 0.01 = 5.05.
    glm::vec3 p = e.Particles()[0].position;
    EXPECT_NEAR(p.x, v0.x, 1e-3f);
    // The exact integral would give a fall of 5.0; the tolerance of 0.01 is tight enough to tell
    // it from 5.05.
    EXPECT_NEAR(p.y, 5.0f + v0.y - 5.05f, 1e-2f);
}

TEST(ParticleEmitter, BillboardsFollowSizeAndColourOverLife) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    ParticleEmitterSettings s = Still();
    s.lifetimeMin = s.lifetimeMax = 2.0f;
    s.sizeStart = 1.0f;
    s.sizeEnd = 0.2f;
    s.colourStart = {1, 0, 0, 1};
    s.colourEnd = {0, 0, 1, 0};
    ParticleEmitter e(s);
    e.Emit(1);
    e.Update(1.0f);
    std::vector<Billboard> out;
    e.AppendBillboards(out);
    ASSERT_EQ(out.size(), 1u);
    // Half way through life: 1.0 + (0.2 - 1.0) * 0.5 = 0.6.
    EXPECT_NEAR(out[0].size, 0.6f, 1e-5f);
    EXPECT_NEAR(out[0].colour.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out[0].colour.z, 0.5f, 1e-5f);
    EXPECT_NEAR(out[0].colour.w, 0.5f, 1e-5f);
}

TEST(ParticleEmitter, SameSeedSameEffect) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    auto run = [](std::uint64_t seed) {
        Random::Seed(seed);
        ParticleEmitterSettings s;
        s.burstCount = 10;
        s.shapeRadius = 0.5f;
        s.spinMin = -90.0f;
        s.spinMax = 90.0f;
        ParticleEmitter e(s);
        e.Play();
        Advance(e, 0.3f, 0.02f);
        std::vector<glm::vec3> ps;
        for (const auto& p : e.Particles()) ps.push_back(p.position);
        return ps;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
    for (glm::vec3 p : run(9)) EXPECT_LT(glm::length(p), 0.5f + 2.0f * 0.3f + 0.01f);
}

}  // namespace
}  // namespace eng
