#pragma once
// A particle effect on a scene object, as effect templates describe it (assets/templates/effects/): one
// cycle of `duration` seconds, looping or not, emitting over time, over distance travelled and in bursts,
// from a shape, with lifetime, speed, size and colour over life. It plays from the first frame after it
// is enabled (playOnAwake), follows its object, runs on the scaled clock (time scale 0 freezes it) and,
// once finished, carries out its stop action, so fire-and-forget hit effects remove themselves. The
// render system draws it as camera-facing sprites with the named picture (PictureLibrary), added or
// blended.
//
// Ranges are written as one number or as [min, max].

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"

namespace eng {

// A designer range: a random value between min and max (equal for a constant).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    bool operator==(const ParticleRange&) const = default;
};

template <>
struct FieldCodec<ParticleRange> {
    static void Read(ParticleRange& out, const FieldReader& v);
};

// Scene component that plays one particle effect.
class ParticleSystem : public Component {
public:
    BRAWL_NESTED_ENUM(Shape, Point, Sphere, Hemisphere, Cone, Box);
    BRAWL_NESTED_ENUM(Space, World, Local);
    BRAWL_NESTED_ENUM(Blend, Alpha, Additive);
    BRAWL_NESTED_ENUM(StopAction, None, Disable, Destroy);
    // What Stop does with the particles already out.
    enum class StopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };

    // A burst at a time into the cycle, repeated `cycles` times `interval` seconds apart.
    struct Burst {
        float time = 0.0f;      // seconds into the cycle, default 0
        int count = 10;         // particles per repeat, default 10
        int cycles = 1;         // default 1
        float interval = 0.1f;  // seconds, default 0.1
        static void DeclareFields(Fields<Burst>& f);
        bool operator==(const Burst&) const = default;
    };
    // A point of a curve over a particle's life or over the cycle (time 0..1).
    struct CurveKey {
        float time = 0.0f;
        float value = 1.0f;
        static void DeclareFields(Fields<CurveKey>& f);
        bool operator==(const CurveKey&) const = default;
    };
    // A point of a colour gradient over a particle's life (time 0..1, straight RGBA).
    struct ColourKey {
        float time = 0.0f;
        glm::vec4 colour{1.0f};
        static void DeclareFields(Fields<ColourKey>& f);
        bool operator==(const ColourKey&) const = default;
    };

    // Main.
    float duration = 1.0f;                     // seconds of one cycle, default 1
    bool looping = false;                      // default false
    bool playOnAwake = true;                   // start when the object becomes active, default true
    bool useUnscaledTime = false;              // keep running while the game is paused, default false
    int maxParticles = 200;                    // live particles at most, default 200
    Space simulationSpace = Space::World;      // Local: particles move with the object, default World
    StopAction stopAction = StopAction::None;  // once finished and every particle is gone, default None

    // Particles at birth.
    ParticleRange lifetime{0.5f, 1.0f};    // seconds, default 0.5..1
    ParticleRange speed{1.0f, 2.0f};       // world units per second, default 1..2
    ParticleRange size{0.3f, 0.3f};        // world units, default 0.3
    ParticleRange rotation{0.0f, 0.0f};    // degrees, default 0
    ParticleRange spin{0.0f, 0.0f};        // degrees per second, default 0
    glm::vec3 gravity{0.0f, -4.0f, 0.0f};  // world units per second squared, default (0, -4, 0)
    float drag = 0.0f;                     // fraction of speed lost per second, default 0

    // Over a particle's life; empty lists keep size and colour constant (white).
    std::vector<CurveKey> sizeOverLifetime;     // multiplies size, default none
    std::vector<ColourKey> colourOverLifetime;  // default none

    // Emission.
    float rateOverTime = 10.0f;               // particles per second, default 10
    std::vector<CurveKey> rateOverTimeCurve;  // multiplies the rate across the cycle, default none
    float rateOverDistance = 0.0f;            // particles per world unit moved, default 0
    std::vector<Burst> bursts;                // default none

    // Shape, in the object's frame: the main direction is its up axis (+Y).
    Shape shape = Shape::Cone;            // default Cone
    float radius = 0.0f;                  // world units, sphere/hemisphere/cone source, default 0
    float angle = 25.0f;                  // cone: degrees off the axis, default 25
    glm::vec3 boxSize{1.0f, 1.0f, 1.0f};  // box: world units, default 1
    // World units in the object's frame, default 0 (lifts a puff so it does not sink into its ground).
    glm::vec3 shapeOffset{0.0f};

    // Look.
    std::string texture;  // generated picture name ("soft_dot", "spark", "star", ...), default "" (soft dot)
    Blend blend = Blend::Alpha;    // default Alpha
    float velocityStretch = 0.0f;  // seconds: sprites streak along their motion by speed x this, default 0

    void Play();
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear();
    // Emitting now.
    bool IsPlaying() const { return emitter_.IsPlaying(); }
    // Emitting or still showing particles.
    bool IsAlive() const { return emitter_.IsAlive(); }
    int ParticleCount() const { return static_cast<int>(emitter_.Particles().size()); }
    // Spawns particles at once (scripted puffs), within maxParticles.
    void Emit(int count);

    // The game scales rateOverDistance at run time (a trail that thickens with speed), default 1.
    void SetRateOverDistanceMultiplier(float multiplier) {
        emitter_.SetRateOverDistanceMultiplier(multiplier);
    }
    float RateOverDistanceMultiplier() const { return emitter_.RateOverDistanceMultiplier(); }

    // The settings the fields above make.
    ParticleEmitterSettings EmitterSettings() const;
    const ParticleEmitter& Emitter() const { return emitter_; }
    void AppendBillboards(std::vector<Billboard>& out) const { emitter_.AppendBillboards(out); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void DeclareFields(Fields<ParticleSystem>& f);

private:
    // Every field EmitterSettings reads, in the order ApplySettings ties them.
    using SettingValues = std::tuple<float, bool, int, Space, ParticleRange, ParticleRange, ParticleRange,
                                     ParticleRange, ParticleRange, glm::vec3, float, std::vector<CurveKey>,
                                     std::vector<ColourKey>, float, std::vector<CurveKey>, float,
                                     std::vector<Burst>, Shape, float, float, glm::vec3, glm::vec3, float>;
    // Hands the emitter the settings the fields make, unless they are the ones it already has.
    void ApplySettings();
    void FollowObject();

    ParticleEmitter emitter_;
    bool played_ = false;  // played since the last stop action, so an idle system never destroys itself
    bool autoPlayPending_ = false;
    SettingValues applied_{};  // the fields the emitter's settings were last made from
    bool settingsApplied_ = false;
};

}  // namespace eng
