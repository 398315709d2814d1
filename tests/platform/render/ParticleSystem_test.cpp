// The particle effect component in a live (headless) engine: the simulation, the stop actions and the
// effect templates the game ships. Nothing here needs a GL context.
#include "platform/render/ParticleSystem.h"
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/base/Random.h"
#include "platform/engine/EngineTypes.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "support/AssetFolder.h"

namespace eng {
namespace {

// Seconds passed to the engine per frame, 50 frames a second. The frame counts in the tests are
// times in this unit, so 15 frames are 0.3 s; changing the step means working out those counts
// again.
constexpr float kFrameStep = 0.02f;

// Runs effects in an engine scene with a fixed step and a fixed seed. Tests take a quiet system
// from Still(), switch on just the emission or motion they measure, let Frames() advance the
// engine, and read the result from the component, its emitter or the billboards it appends. Fields
// may be set after Still() returns because nothing is simulated until the first frame.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the random generator are static state that outlives a test, so both are
        // put back to a known start before the scene is made.
        Time::Reset();
        Random::Seed(7);
        scene = &engine.CreateScene("Effects");
    }
    void TearDown() override {
        // A failed ASSERT can leave a test while the time scale is still 0, so it is restored here
        // and not only at the end of that test.
        Time::SetTimeScale(1.0f);
        for (Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
    }

    // A system whose particles stand still and live long, so counts only measure emission.
    ParticleSystem* Still(bool playOnAwake = true) {
        GameObject* o = scene->CreateObject("Effect");
        auto* p = o->AddComponent<ParticleSystem>();
        // Set after AddComponent, yet a value of false must still hold the effect back, so the
        // decision to play has to fall later than the adding of the component.
        p->playOnAwake = playOnAwake;
        p->rateOverTime = 0.0f;
        p->speed = {0.0f, 0.0f};
        p->gravity = glm::vec3(0.0f);
        // Longer than the tests that keep this value run, so no particle dies and the count equals
        // the number emitted since the start or the last clear.
        p->lifetime = {100.0f, 100.0f};
        p->maxParticles = 10000;
        return p;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrameStep);
    }

    // Declared before the engine, so it is constructed first and destroyed after it.
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWithTheObjectAndOtherwiseWaitsForPlay) {
    ParticleSystem* awake = Still(true);
    // A burst is written as time, count, cycles and interval. With a single cycle the interval has
    // no effect.
    awake->bursts = {{0.0f, 12, 1, 0.1f}};
    ParticleSystem* waiting = Still(false);
    waiting->bursts = {{0.0f, 12, 1, 0.1f}};
    Frames(1);
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_EQ(awake->ParticleCount(), 12);
    EXPECT_FALSE(waiting->IsPlaying());
    EXPECT_EQ(waiting->ParticleCount(), 0);
    waiting->Play();
    Frames(1);
    EXPECT_EQ(waiting->ParticleCount(), 12);
}

// Burst times restart with the cycle: after 1 s the burst of 10 fires again, and 0.3 s later the
// first 4 of the repeating one. The counts are running totals because nothing dies.
TEST_F(ParticleSystemTest, BurstsFireTheirCountsAtTheirTimesAndAgainEachLoop) {
    ParticleSystem* p = Still();
    p->duration = 1.0f;
    p->looping = true;
    p->bursts = {{0.0f, 10, 1, 0.1f}, {0.3f, 4, 3, 0.2f}};  // 4 at 0.3, 0.5 and 0.7 s
    struct Case {
        int frames;  // 50 frames a second
        int expected;
    };
    int done = 0;
    // The checkpoints from 14 frames on lie one frame before or after a due time (0.3 s is frame
    // 15, 1 s is frame 50), so rounding in the summed time cannot decide the result.
    for (Case c : {Case{1, 10}, Case{14, 10}, Case{16, 14}, Case{26, 18}, Case{36, 22}, Case{49, 22},
                   Case{51, 32}, Case{66, 36}}) {
        // Case frames count from the start, so only the difference to the previous checkpoint is
        // run.
        Frames(c.frames - done);
        done = c.frames;
        EXPECT_EQ(p->ParticleCount(), c.expected) << "after " << c.frames << " frames";
    }
}

// Finishing takes two things: the cycle of 0.1 s must be over and the last particle, which lives
// 0.3 s, must have died. Only then is the action carried out.
TEST_F(ParticleSystemTest, FinishedEffectCarriesOutItsStopAction) {
    struct Case {
        ParticleSystem::StopAction action;
        bool alive;
        // Not looked at in the Destroy case, where no object is left to ask.
        bool active;
    };
    for (Case c : {Case{ParticleSystem::StopAction::None, true, true},
                   Case{ParticleSystem::StopAction::Disable, true, false},
                   Case{ParticleSystem::StopAction::Destroy, false, false}}) {
        SCOPED_TRACE(std::string(EnumName(c.action)));
        ParticleSystem* p = Still();
        // Looping is not set here; the test relies on its default being off.
        p->duration = 0.1f;
        p->lifetime = {0.3f, 0.3f};
        p->bursts = {{0.0f, 5, 1, 0.1f}};
        p->stopAction = c.action;
        // The reference turns false once the object is destroyed, which lets the test ask about it
        // without touching the raw pointer p.
        Ref<GameObject> object(&p->gameObject());
        Frames(12);  // 0.24 s: the cycle is over, the particles still fly
        ASSERT_TRUE(object);
        EXPECT_FALSE(p->IsPlaying());
        EXPECT_EQ(p->ParticleCount(), 5);
        EXPECT_TRUE(object->IsLiveAndActive());
        // 18 frames in all, or 0.36 s.
        Frames(6);  // past 0.3 s: the last one died
        EXPECT_EQ(static_cast<bool>(object), c.alive);
        if (object) {
            EXPECT_EQ(object->IsLiveAndActive(), c.active);
        }
    }
}

// A looping system has no end of its own, so Stop() is what makes it able to finish. The stop
// action must then still wait for the particles already in flight.
TEST_F(ParticleSystemTest, StoppedLoopStillDestroysItselfOnceItsParticlesDie) {
    ParticleSystem* p = Still();
    p->looping = true;
    p->rateOverTime = 50.0f;
    // At 50 a second and 0.2 s of life, about 10 particles are alive at a time once the loop has
    // run for a while.
    p->lifetime = {0.2f, 0.2f};
    p->stopAction = ParticleSystem::StopAction::Destroy;
    Ref<GameObject> object(&p->gameObject());
    Frames(50);
    ASSERT_TRUE(object);  // a loop never finishes on its own
    EXPECT_GT(p->ParticleCount(), 0);
    p->Stop(ParticleSystem::StopBehavior::StopEmitting);
    Frames(1);
    ASSERT_TRUE(object);  // the particles out there live on
    EXPECT_GT(p->ParticleCount(), 0);
    // Together with the frame above this makes 0.26 s since the stop, longer than the 0.2 s the
    // youngest particle had left.
    Frames(12);
    EXPECT_FALSE(object);
}

TEST_F(ParticleSystemTest, StopAndClearEmptyAtOnceWhileClearAloneKeepsEmitting) {
    ParticleSystem* p = Still();
    p->looping = true;
    p->rateOverTime = 50.0f;
    Frames(10);
    // 50 a second is one particle per frame. The tolerance of 1 leaves room for rounding in the
    // fraction carried from frame to frame.
    EXPECT_NEAR(p->ParticleCount(), 10, 1);
    p->Clear();
    // Read with no frame in between, so the clearing must happen inside the call and not at the
    // next update.
    EXPECT_EQ(p->ParticleCount(), 0);
    Frames(10);
    EXPECT_NEAR(p->ParticleCount(), 10, 1);
    EXPECT_TRUE(p->IsPlaying());
    p->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(ParticleSystemTest, RateOverDistanceFollowsTheObjectScaledByTheMultiplier) {
    struct Case {
        float multiplier;
        int expected;  // 2 a unit over 10 units, times the multiplier
    };
    for (Case c : {Case{1.0f, 20}, Case{0.5f, 10}, Case{2.5f, 50}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.multiplier);
        ParticleSystem* p = Still();
        p->looping = true;
        p->rateOverDistance = 2.0f;
        // At 0.5 a move yields only half a particle, so the remainder has to be carried over to
        // the next frame or nothing would ever be emitted.
        p->SetRateOverDistanceMultiplier(c.multiplier);
        // This frame runs before the first move, so the system has a starting position to measure
        // from.
        Frames(1);
        EXPECT_EQ(p->ParticleCount(), 0);  // standing still leaves no trail
        for (int i = 1; i <= 20; ++i) {
            p->transform().SetPosition({0.5f * static_cast<float>(i), 0.0f, 0.0f});
            Frames(1);
        }
        // A multiplier of 0 gets no tolerance: even one particle would be wrong.
        EXPECT_NEAR(p->ParticleCount(), c.expected, c.expected > 0 ? 1 : 0);
        // The trail lies along the path, not in a clump at the end.
        if (c.expected > 0) {
            // The particles have no speed, so where they are now is where they were born. The
            // extremes start reversed so that the first particle sets both.
            float minX = 1e9f, maxX = -1e9f;
            for (const ParticleEmitter::Particle& q : p->Emitter().Particles()) {
                minX = std::min(minX, q.position.x);
                maxX = std::max(maxX, q.position.x);
            }
            // At multiplier 0.5 the particles are a unit apart, so the first of them may appear as
            // late as x = 1.
            EXPECT_LE(minX, 1.0f);
            EXPECT_GT(maxX, 9.0f);
        }
        Destroy(&p->gameObject());
        Frames(1);
    }
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesScaledEffectsButNotUnscaledOnes) {
    auto moving = [&](bool unscaled) {
        ParticleSystem* p = Still();
        p->looping = true;
        // Half a particle per frame: 5 after the first 10 frames, with the check below content
        // with 4.
        p->rateOverTime = 25.0f;
        p->speed = {2.0f, 2.0f};
        p->useUnscaledTime = unscaled;
        return p;
    };
    ParticleSystem* scaled = moving(false);
    ParticleSystem* unscaled = moving(true);
    Frames(10);
    // Must be a copy. A reference would show the emitter's present state and the comparison after
    // the freeze would compare the list with itself.
    const std::vector<ParticleEmitter::Particle> before = scaled->Emitter().Particles();
    const int unscaledBefore = unscaled->ParticleCount();
    ASSERT_GE(before.size(), 4u);
    Time::SetTimeScale(0.0f);
    Frames(20);
    const std::vector<ParticleEmitter::Particle>& after = scaled->Emitter().Particles();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position);
        EXPECT_EQ(after[i].age, before[i].age);
    }
    // The unscaled system goes on through the 20 frozen frames at half a particle each, hence 10
    // more.
    EXPECT_NEAR(unscaled->ParticleCount(), unscaledBefore + 10, 1);
    Time::SetTimeScale(1.0f);
    Frames(10);
    // Only the 20 frames with a running clock count for the scaled system. The frozen time is not
    // made up for afterwards, which would give about 20.
    EXPECT_NEAR(scaled->ParticleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, LocalSimulationCarriesParticlesWithTheObject) {
    for (ParticleSystem::Space space : {ParticleSystem::Space::World, ParticleSystem::Space::Local}) {
        SCOPED_TRACE(std::string(EnumName(space)));
        ParticleSystem* p = Still();
        p->simulationSpace = space;
        p->bursts = {{0.0f, 3, 1, 0.1f}};
        Frames(1);
        p->transform().SetPosition({5.0f, 0.0f, 0.0f});
        // The object moves only after the particles were born at the origin, so the two spaces now
        // have to give different positions.
        Frames(1);
        std::vector<Billboard> sprites;
        p->AppendBillboards(sprites);
        ASSERT_EQ(sprites.size(), 3u);
        // Billboards are expected in world space, so local particles must take on the object's
        // position when they are appended. The x of 0 in the world case relies on the default
        // shape giving no sideways offset.
        const float expectedX = space == ParticleSystem::Space::Local ? 5.0f : 0.0f;
        for (const Billboard& b : sprites) EXPECT_NEAR(b.position.x, expectedX, 1e-4f);
        Destroy(&p->gameObject());
        Frames(1);
    }
}

TEST_F(ParticleSystemTest, ShapesPlaceAndLaunchParticlesInTheObjectsFrame) {
    using Shape = ParticleSystem::Shape;
    struct Case {
        Shape shape;
        glm::vec3 euler;  // the object's rotation, degrees
        // Gets the birth position relative to the shape's centre and the unit launch direction,
        // both in world space.
        std::function<bool(glm::vec3 offset, glm::vec3 direction)> holds;
    };
    const float cos30 = std::cos(glm::radians(30.0f));
    const Case cases[] = {
        // A cone of 30 degrees about the object's up, turned to point along world -x by a roll of 90.
        {Shape::Cone,
         {0, 0, 90},
         [&](glm::vec3 o, glm::vec3 d) { return glm::length(o) <= 0.5001f && -d.x >= cos30 - 1e-4f; }},
        // A sphere launches every particle straight away from its centre.
        {Shape::Sphere,
         {0, 0, 0},
         [](glm::vec3 o, glm::vec3 d) {
             // The offset is normalised, so the direction must agree even for particles born close
             // to the centre; 0.9999 only allows for rounding.
             return glm::length(o) <= 0.5001f && glm::dot(glm::normalize(o), d) > 0.9999f;
         }},
        // A hemisphere only ever launches upwards.
        {Shape::Hemisphere,
         {0, 0, 0},
         [](glm::vec3 o, glm::vec3 d) { return glm::length(o) <= 0.5001f && d.y >= -1e-4f; }},
        // A box spreads its particles over its volume (2 x 0 x 4 here), all launched along up.
        {Shape::Box,
         {0, 0, 0},
         [](glm::vec3 o, glm::vec3 d) {
             // The limits are half of boxSize: 1, 0 and 2. The height of 0 also checks that a flat
             // box is accepted.
             return std::abs(o.x) <= 1.0001f && std::abs(o.y) <= 1e-4f && std::abs(o.z) <= 2.0001f &&
                    d.y > 0.9999f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.shape)));
        ParticleSystem* p = Still();
        p->transform().SetPosition({10, 0, 0});
        p->transform().SetLocalEulerAngles(c.euler);
        p->shape = c.shape;
        p->radius = 0.5f;
        p->angle = 30.0f;
        p->boxSize = {2, 0, 4};
        p->shapeOffset = {0, 1, 0};  // along the object's up: world -x under the roll
        // A speed above 0 is needed because the launch direction is read from the velocity, and a
        // zero vector cannot be normalised.
        p->speed = {1.0f, 1.0f};
        p->bursts = {{0.0f, 200, 1, 0.1f}};
        // One frame only: the particles are at age 0 and have not moved, so their positions are
        // still their birth positions.
        Frames(1);
        ASSERT_EQ(p->ParticleCount(), 200);
        // The offset turns with the object. The cone's roll of 90 takes up to -x and puts the
        // centre at (9, 0, 0); for the unrotated shapes it is (10, 1, 0).
        const glm::vec3 centre = glm::vec3(10, 0, 0) + p->transform().Rotation() * glm::vec3(0, 1, 0);
        // Violations are counted so that a broken shape gives one failure and not up to 200.
        int bad = 0;
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const ParticleEmitter::Particle& q : p->Emitter().Particles()) {
            const glm::vec3 offset = q.position - centre;
            lo = glm::min(lo, offset);
            hi = glm::max(hi, offset);
            if (!c.holds(offset, glm::normalize(q.velocity))) ++bad;
        }
        EXPECT_EQ(bad, 0);
        if (c.shape == Shape::Box) {
            // The spread must cover 80 percent of the box, 1.6 of 2 and 3.2 of 4, which 200
            // particles placed evenly at random easily reach.
            EXPECT_GT(hi.x - lo.x, 1.6f) << "spread over the box, not in a clump";
            EXPECT_GT(hi.z - lo.z, 3.2f);
        }
        Destroy(&p->gameObject());
        Frames(1);
    }
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverLife) {
    ParticleSystem* p = Still();
    p->lifetime = {1.0f, 1.0f};
    p->size = {2.0f, 2.0f};
    p->bursts = {{0.0f, 1, 1, 0.1f}};
    // Written out of order on purpose: keys are sampled by time.
    p->sizeOverLifetime = {{1.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}};
    // Halfway through life red has faded to 0.5 while blue has risen to 0.5, and alpha has dropped
    // from 1 to 0.5.
    p->colourOverLifetime = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
    Frames(1);   // born, age 0 (aged from the next step on)
    Frames(25);  // age 0.5
    std::vector<Billboard> sprites;
    p->AppendBillboards(sprites);
    ASSERT_EQ(sprites.size(), 1u);
    // Sorted by time, the key at 0.5 has the value 1, which multiplies the start size of 2. The
    // curve scales the size and does not replace it.
    EXPECT_NEAR(sprites[0].size, 2.0f, 1e-3f);
    EXPECT_NEAR(sprites[0].colour.x, 0.5f, 1e-3f);
    EXPECT_NEAR(sprites[0].colour.z, 0.5f, 1e-3f);
    EXPECT_NEAR(sprites[0].colour.w, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, FieldsChangedWhilePlayingReachTheEmitterByTheNextFrame) {
    // Settings are made again only when a field changed, so every kind of field must be seen changing,
    // also a key edited in place inside a list.
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> change;
        // Must be false before the change and true one frame after it.
        std::function<bool(const ParticleEmitterSettings&)> took;
    };
    const Case cases[] = {
        {"a number", [](ParticleSystem& p) { p.rateOverTime = 40.0f; },
         [](const ParticleEmitterSettings& s) { return s.rateOverTime == 40.0f; }},
        {"a range",
         [](ParticleSystem& p) {
             p.speed = {3.0f, 5.0f};
         },
         [](const ParticleEmitterSettings& s) { return s.speedMin == 3.0f && s.speedMax == 5.0f; }},
        {"a burst's count in place", [](ParticleSystem& p) { p.bursts[0].count = 9; },
         [](const ParticleEmitterSettings& s) { return s.bursts.size() == 1 && s.bursts[0].count == 9; }},
        {"a size key in place", [](ParticleSystem& p) { p.sizeOverLifetime[1].value = 0.25f; },
         [](const ParticleEmitterSettings& s) {
             // Editing a key leaves the list's length as it was, so noticing the change takes a
             // comparison of the keys themselves.
             return s.sizeOverLife.size() == 2 && s.sizeOverLife[1].value == 0.25f;
         }},
        {"a colour key added",
         [](ParticleSystem& p) {
             p.colourOverLifetime.push_back({1.0f, {0, 1, 0, 1}});
         },
         [](const ParticleEmitterSettings& s) { return s.colourOverLife.size() == 1; }},
        {"the shape", [](ParticleSystem& p) { p.shape = ParticleSystem::Shape::Sphere; },
         [](const ParticleEmitterSettings& s) { return s.spreadAngle == 180.0f; }},
        {"the space", [](ParticleSystem& p) { p.simulationSpace = ParticleSystem::Space::Local; },
         [](const ParticleEmitterSettings& s) { return s.localSpace; }},
    };
    for (const Case& c : cases) {
        ParticleSystem* p = Still();
        p->looping = true;
        // The burst is due at 0.5 s, far beyond the few frames run here; it exists so that its
        // count can be edited in place.
        p->bursts = {{0.5f, 3, 1, 0.1f}};
        p->sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 1.0f}};
        Frames(3);
        // Without this a case whose expected value happened to equal the default would pass even
        // if the change never arrived.
        ASSERT_FALSE(c.took(p->Emitter().Settings())) << c.name;
        c.change(*p);
        Frames(1);
        EXPECT_TRUE(c.took(p->Emitter().Settings())) << c.name;
    }
}

TEST_F(ParticleSystemTest, DesignerRangesReadAsOneNumberOrAPairAndBadOnesNameTheirPlace) {
    RegisterEngineTypes();
    const test_support::AssetFolder folder;
    // Lifetime is given as one number and speed as a pair, so both ways of writing a range are
    // read from the same component.
    folder.Write("templates/Good.json", R"({"name": "Good", "components": [{"type": "ParticleSystem",
        "lifetime": 0.4, "speed": [1, 3], "shape": "Box", "boxSize": [2, 0, 2], "blend": "Additive",
        "bursts": [{"time": 0.2, "count": 4, "cycles": 2, "interval": 0.5}],
        "colourOverLifetime": [{"time": 0, "colour": [1, 0, 0, 1]}]}]})");
    // A valid pair in the wrong order, so the range check has to reject it and not the JSON
    // parser.
    folder.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "ParticleSystem",
        "lifetime": [1.0, 0.5]}]})");
    AssetDatabase db(folder.root);
    AssetDatabase::SetCurrent(&db);
    GameObject* good = Instantiate(*db.Load<Template>("templates/Good.json"));
    auto* p = good->GetComponent<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    // A single number fills both ends of the range.
    EXPECT_EQ(p->lifetime.min, 0.4f);
    EXPECT_EQ(p->lifetime.max, 0.4f);
    EXPECT_EQ(p->speed.min, 1.0f);
    EXPECT_EQ(p->speed.max, 3.0f);
    EXPECT_EQ(p->shape, ParticleSystem::Shape::Box);
    EXPECT_EQ(p->blend, ParticleSystem::Blend::Additive);
    ASSERT_EQ(p->bursts.size(), 1u);
    EXPECT_EQ(p->bursts[0].cycles, 2);
    ASSERT_EQ(p->colourOverLifetime.size(), 1u);
    // Stays empty if nothing is thrown, so a load that wrongly succeeds fails the first search
    // below.
    std::string error;
    try {
        db.Load<Template>("templates/Bad.json");
    } catch (const AssetError& e) {
        error = e.what();
    }
    // The message has to name the file, the field and the rule that was broken, so that whoever
    // edits the template can find the place.
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("lifetime"), std::string::npos) << error;
    EXPECT_NE(error.find("min not above max"), std::string::npos) << error;
    // The database is local to the test, so the static pointer to it is cleared before it goes out
    // of scope.
    AssetDatabase::SetCurrent(nullptr);
}

// The effects the game ships: they load, show particles and (one-shots) clean up after themselves.
TEST_F(ParticleSystemTest, ShippedEffectTemplatesPlayAndOneShotsRemoveThemselves) {
    RegisterEngineTypes();
    AssetDatabase db(BRAWL_SOURCE_ASSETS);
    AssetDatabase::SetCurrent(&db);
    struct Case {
        const char* path;
        bool oneShot;
    };
    for (Case c :
         {Case{"templates/effects/HitSparks.json", true}, Case{"templates/effects/DustPuff.json", true},
          Case{"templates/effects/Trail.json", false}}) {
        SCOPED_TRACE(c.path);
        auto effect = db.Load<Template>(c.path);
        ASSERT_NE(effect, nullptr);
        GameObject* object = Instantiate(*effect);
        ASSERT_NE(object, nullptr);
        // The search includes children, so a template may keep its particle system below the root
        // node.
        auto* p = object->GetComponentInChildren<ParticleSystem>();
        ASSERT_NE(p, nullptr);
        Ref<GameObject> ref(object);
        int most = 0;
        // Up to 150 frames, or 3 s. The reference is tested before each pass because a one-shot
        // may have destroyed the object in the frame before.
        for (int i = 0; i < 150 && ref; ++i) {
            object->transform().SetPosition(
                {0.1f * static_cast<float>(i), 1.0f, 0.0f});  // trails need motion
            Frames(1);
            // Tested again because the frame just run may have destroyed the object, and p with
            // it.
            if (ref) most = std::max(most, p->ParticleCount());
        }
        // The highest count seen is used, since a one-shot has no particles left by the end.
        EXPECT_GE(most, 8);
        EXPECT_EQ(static_cast<bool>(ref), !c.oneShot) << "one-shot effects destroy themselves within 3 s";
        if (ref) Destroy(object);
        Frames(1);
    }
    AssetDatabase::SetCurrent(nullptr);
}

}  // namespace
}  // namespace eng
