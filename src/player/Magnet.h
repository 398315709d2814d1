#pragma once
// The magnet boost's pull: while the hero runs, the nearest loose piece of scenery within Range (from the
// object tracker's report, never a thrown bullet nor a boss's bullet) slides to one unit short of the
// hero, where the hero's grab takes it. One piece at a time; the pull stops where it is when the hero
// stops running, and the piece collides with the hero again either way.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace brawl {

class InteractableObject;
class Player;

// GameSettings.Magnet.
struct MagnetSettings {
    static const MagnetSettings& Get();  // defined in settings/SettingsAccess.cpp
    float Range = 6.0f;                  // units, default 6
    float Speed = 8.0f;                  // units per second, default 8
    eng::TemplateRef<> TrailTemplate;    // trail on a pulled piece; default none

    static void DeclareFields(eng::Fields<MagnetSettings>& f) {
        f.Add("Range", &MagnetSettings::Range)
            .Min(0.0)
            .Add("Speed", &MagnetSettings::Speed)
            .Min(0.01)
            .Add("TrailTemplate", &MagnetSettings::TrailTemplate);
    }
};

// The pull (see the top of this file), added to the hero's object by the magnet boost.
class Magnet : public eng::Component {
public:
    eng::Ref<brawl::Player> Player;

    void Start() override;
    void OnDestroy() override;

    // The piece to pull now, or null: the nearest active piece in range that is not a bullet.
    InteractableObject* FindTarget() const;

private:
    eng::Co Run();
    eng::Co Pull(InteractableObject& target);
    eng::Co DropTrail(eng::Ref<eng::GameObject> trail);

    std::vector<eng::Ref<eng::GameObject>> trails_;  // let go, waiting to be destroyed
};

}  // namespace brawl
