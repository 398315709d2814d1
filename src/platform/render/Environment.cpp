/*
 * Decodes the sky, fog and light records of designer data, and finds the Environment that applies
 * now. Each Read holds a table from field names to members and passes it to ReadRecord, which does
 * the filling for all three. Current takes no part in decoding: it searches the active scene, then
 * falls back to a search through the engine.
 */
#include "platform/render/Environment.h"

#include "platform/scene/Engine.h"

namespace eng {
namespace {

template <class T>
void ReadRecord(T& out, const FieldReader& v, const Fields<T>& fields) {
    if (!v.Is(FieldReader::Kind::Object)) v.Fail("an object");
    fields.ReadObject(&out, v);
}

}  // namespace

void FieldCodec<SkySettings>::Read(SkySettings& out, const FieldReader& v) {
    // Built on the first call and reused afterwards; C++ guarantees that concurrent first calls
    // initialise it once.
    static const Fields<SkySettings> fields = [] {
        Fields<SkySettings> f;
        f.Add("enabled", &SkySettings::enabled)
            .Add("top", &SkySettings::top)
            .Add("horizon", &SkySettings::horizon)
            .Add("bottom", &SkySettings::bottom)
            .Add("sharpness", &SkySettings::sharpness)
            .Add("clearColour", &SkySettings::clearColour);
        return f;
    }();
    ReadRecord(out, v, fields);
}

void FieldCodec<FogSettings>::Read(FogSettings& out, const FieldReader& v) {
    static const Fields<FogSettings> fields = [] {
        Fields<FogSettings> f;
        f.Add("enabled", &FogSettings::enabled)
            .Add("colour", &FogSettings::colour)
            .Add("startDistance", &FogSettings::startDistance)
            .Add("endDistance", &FogSettings::endDistance);
        return f;
    }();
    ReadRecord(out, v, fields);
}

void FieldCodec<LightSettings>::Read(LightSettings& out, const FieldReader& v) {
    static const Fields<LightSettings> fields = [] {
        Fields<LightSettings> f;
        f.Add("direction", &LightSettings::direction)
            .Add("colour", &LightSettings::colour)
            .Add("intensity", &LightSettings::intensity)
            .Add("softness", &LightSettings::softness)
            .Add("ambientSky", &LightSettings::ambientSky)
            .Add("ambientGround", &LightSettings::ambientGround)
            .Add("shadowColour", &LightSettings::shadowColour);
        return f;
    }();
    ReadRecord(out, v, fields);
}

Environment* Environment::Current() {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return nullptr;
    if (Scene* active = engine->ActiveScene()) {
        // Asked every drawn frame: the scene's index by type, not a walk of its tree.
        for (Component* c : active->ComponentsOfType<Environment>()) {
            // Disabled ones are passed over, so with two in the scene and the first switched off,
            // the second is returned.
            if (c->IsActiveAndEnabled()) return dynamic_cast<Environment*>(c);
        }
    }
    // Reached without an active scene, and also when the active scene has no Environment that is
    // active and enabled.
    return engine->FindObjectOfType<Environment>();
}

}  // namespace eng
