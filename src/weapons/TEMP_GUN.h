#pragma once
// A developer test launcher: in --dev runs, the test-launcher key (DevKeys::TestLauncher, K) throws one
// copy of its bullet from its own place towards Target, for trying how scenery flies and breaks. It was
// once on A, which steers the hero; no shipped scene carries one.

#include "levelobjects/DestroyableObject.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/scene/Component.h"

namespace brawl {

// The test launcher (see the top of this file).
class TEMP_GUN : public eng::Component {
public:
    eng::TemplateRef<DestroyableObject> BulletTemplate;  // what it launches; default none
    eng::Ref<eng::Transform> Target;                     // what it aims at; default none
    float power = 1000.0f;                               // force of one physics step, default 1000

    void Update() override;
    // Launches one bullet at Target.
    void Launch();

    static void DeclareFields(eng::Fields<TEMP_GUN>& f) {
        f.Add("BulletTemplate", &TEMP_GUN::BulletTemplate)
            .Add("Target", &TEMP_GUN::Target)
            .Add("power", &TEMP_GUN::power);
    }
};

}  // namespace brawl
