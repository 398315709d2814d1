#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <tuple>

#include "platform/time/Time.h"

namespace eng {

void FieldCodec<ParticleRange>::Read(ParticleRange& out, const FieldReader& v) {
    if (v.Is(FieldReader::Kind::Number)) {
        FieldCodec<float>::Read(out.min, v);
        out.max = out.min;
        return;
    }
    if (!v.Is(FieldReader::Kind::Array) || v.Size() != 2) v.Fail("a number or [min, max]");
    FieldCodec<float>::Read(out.min, *v.At(0));
    FieldCodec<float>::Read(out.max, *v.At(1));
    if (out.max < out.min) v.Fail("[min, max] with min not above max");
}

void ParticleSystem::Burst::DeclareFields(Fields<Burst>& f) {
    f.Add("time", &Burst::time)
        .Add("count", &Burst::count)
        .Range(0, 100000)
        .Add("cycles", &Burst::cycles)
        .Add("interval", &Burst::interval);
}

void ParticleSystem::CurveKey::DeclareFields(Fields<CurveKey>& f) {
    f.Add("time", &CurveKey::time).Add("value", &CurveKey::value);
}

void ParticleSystem::ColourKey::DeclareFields(Fields<ColourKey>& f) {
    f.Add("time", &ColourKey::time).Add("colour", &ColourKey::colour);
}

ParticleEmitterSettings ParticleSystem::EmitterSettings() const {
    using Settings = ParticleEmitterSettings;
    Settings s;
    s.duration = std::max(duration, 0.01f);
    s.looping = looping;
    s.burstCount = 0;
    s.rateOverTime = std::max(rateOverTime, 0.0f);
    s.rateOverDistance = std::max(rateOverDistance, 0.0f);
    s.maxParticles = std::max(maxParticles, 0);
    s.lifetimeMin = lifetime.min;
    s.lifetimeMax = lifetime.max;
    s.speedMin = speed.min;
    s.speedMax = speed.max;
    s.gravity = gravity;
    s.drag = std::max(drag, 0.0f);
    s.sizeStart = s.sizeEnd = 1.0f;
    s.sizeScaleMin = size.min;
    s.sizeScaleMax = size.max;
    s.rotationMin = rotation.min;
    s.rotationMax = rotation.max;
    s.spinMin = spin.min;
    s.spinMax = spin.max;
    s.colourStart = s.colourEnd = glm::vec4(1.0f);
    s.localSpace = simulationSpace == Space::Local;

    s.direction = glm::vec3(0.0f, 1.0f, 0.0f);
    s.shapeOffset = shapeOffset;
    s.velocityStretch = std::max(velocityStretch, 0.0f);
    s.shapeRadius = 0.0f;
    s.spreadAngle = 0.0f;
    switch (shape) {
        case Shape::Point:
            s.spreadAngle = 180.0f;
            break;
        case Shape::Sphere:
            s.shapeRadius = radius;
            s.spreadAngle = 180.0f;
            s.radial = radius > 0.0f;
            break;
        case Shape::Hemisphere:
            s.shapeRadius = radius;
            s.spreadAngle = 90.0f;
            break;
        case Shape::Cone:
            s.shapeRadius = radius;
            s.spreadAngle = std::clamp(angle, 0.0f, 180.0f);
            break;
        case Shape::Box:
            s.boxSize = glm::max(boxSize, glm::vec3(0.0f));
            break;
    }

    // Keys are sampled in time order whatever order the designer wrote them in.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    for (const Burst& b : bursts) s.bursts.push_back({b.time, std::max(b.count, 0), b.cycles, b.interval});
    for (const CurveKey& k : rateOverTimeCurve) s.rateOverTimeCurve.push_back({k.time, k.value});
    for (const CurveKey& k : sizeOverLifetime) s.sizeOverLife.push_back({k.time, k.value});
    for (const ColourKey& k : colourOverLifetime) s.colourOverLife.push_back({k.time, k.colour});
    std::stable_sort(s.rateOverTimeCurve.begin(), s.rateOverTimeCurve.end(), byTime);
    std::stable_sort(s.sizeOverLife.begin(), s.sizeOverLife.end(), byTime);
    std::stable_sort(s.colourOverLife.begin(), s.colourOverLife.end(), byTime);
    return s;
}

void ParticleSystem::ApplySettings() {
    // Game code sets the fields at any time; comparing them costs far less than making settings.
    const auto fields =
        std::tie(duration, looping, maxParticles, simulationSpace, lifetime, speed, size, rotation, spin,
                 gravity, drag, sizeOverLifetime, colourOverLifetime, rateOverTime, rateOverTimeCurve,
                 rateOverDistance, bursts, shape, radius, angle, boxSize, shapeOffset, velocityStretch);
    if (settingsApplied_ && fields == applied_) return;
    applied_ = fields;
    settingsApplied_ = true;
    emitter_.SetSettings(EmitterSettings());
}

void ParticleSystem::FollowObject() {
    emitter_.SetRotation(transform().Rotation());
    emitter_.SetPosition(transform().Position());
}

void ParticleSystem::Play() {
    ApplySettings();
    // Start from where the object is, so a trail does not streak in from the last place it played.
    emitter_.Stop(false);
    FollowObject();
    emitter_.Play();
    played_ = true;
    autoPlayPending_ = false;
}

void ParticleSystem::Stop(StopBehavior behavior) {
    autoPlayPending_ = false;
    emitter_.Stop(behavior == StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Clear() {
    // Empties the effect without ending it: a playing system keeps emitting.
    emitter_.Clear();
}

void ParticleSystem::Emit(int count) {
    ApplySettings();
    FollowObject();
    // A scripted puff is not a play: a system that was never played keeps its object when it runs dry.
    emitter_.Emit(count);
}

void ParticleSystem::OnEnable() {
    // Started in the first late update, not here: code that adds the component sets its fields after the
    // enable hook has run, and a template's effect should start from its final placement.
    autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
    // A hidden effect does not come back mid-flight when shown again.
    emitter_.Stop(true);
    played_ = false;
    autoPlayPending_ = false;
}

void ParticleSystem::LateUpdate() {
    // Fields may change after the object was made (code sets them right after instantiating).
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playOnAwake) Play();
    }
    ApplySettings();
    const float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // A frozen clock moves nothing, not even the trail along a moving object.
    if (dt > 0.0f) FollowObject();
    emitter_.Update(dt);
    if (played_ && !emitter_.IsAlive()) {
        played_ = false;
        switch (stopAction) {
            case StopAction::None:
                break;
            case StopAction::Disable:
                gameObject().SetActive(false);
                break;
            case StopAction::Destroy:
                Destroy(&gameObject());
                break;
        }
    }
}

void ParticleSystem::DeclareFields(Fields<ParticleSystem>& f) {
    f.Add("duration", &ParticleSystem::duration)
        .Range(0, 3600)
        .Add("looping", &ParticleSystem::looping)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Range(0, 100000)
        .Add("simulationSpace", &ParticleSystem::simulationSpace)
        .Add("stopAction", &ParticleSystem::stopAction)
        .Add("lifetime", &ParticleSystem::lifetime)
        .Add("speed", &ParticleSystem::speed)
        .Add("size", &ParticleSystem::size)
        .Add("rotation", &ParticleSystem::rotation)
        .Add("spin", &ParticleSystem::spin)
        .Add("gravity", &ParticleSystem::gravity)
        .Add("drag", &ParticleSystem::drag)
        .Add("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Add("colourOverLifetime", &ParticleSystem::colourOverLifetime)
        .Add("rateOverTime", &ParticleSystem::rateOverTime)
        .Range(0, 100000)  // particles a second
        .Add("rateOverTimeCurve", &ParticleSystem::rateOverTimeCurve)
        .Add("rateOverDistance", &ParticleSystem::rateOverDistance)
        .Range(0, 100000)  // particles a scene unit
        .Add("bursts", &ParticleSystem::bursts)
        .Add("shape", &ParticleSystem::shape)
        .Add("radius", &ParticleSystem::radius)
        .Add("angle", &ParticleSystem::angle)
        .Add("boxSize", &ParticleSystem::boxSize)
        .Add("shapeOffset", &ParticleSystem::shapeOffset)
        .Add("texture", &ParticleSystem::texture)
        .Add("blend", &ParticleSystem::blend)
        .Add("velocityStretch", &ParticleSystem::velocityStretch);
}

}  // namespace eng
