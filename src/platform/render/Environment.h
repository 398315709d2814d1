#pragma once
// How a scene looks around its objects: the gradient sky, fog and the sun. One per scene, set by the
// arena; without one the renderer's defaults apply.

#include "platform/assets/FieldCodec.h"
#include "platform/render/SceneLook.h"
#include "platform/scene/GameObject.h"

namespace eng {

template <>
struct FieldCodec<SkySettings> {
    static void Read(SkySettings& out, const FieldReader& v);
};
template <>
struct FieldCodec<FogSettings> {
    static void Read(FogSettings& out, const FieldReader& v);
};
template <>
struct FieldCodec<LightSettings> {
    static void Read(LightSettings& out, const FieldReader& v);
};

class Environment : public Component {
public:
    SkySettings sky;
    FogSettings fog;
    LightSettings light;

    SceneLook Look() const { return SceneLook{sky, fog, light}; }
    // The environment of the active scene (else of any loaded scene), or null.
    static Environment* Current();

    static void DeclareFields(Fields<Environment>& f) {
        f.Add("sky", &Environment::sky).Add("fog", &Environment::fog).Add("light", &Environment::light);
    }
};

}  // namespace eng
