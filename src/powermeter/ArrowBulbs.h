#pragma once
// The light chaser round the strength tester's arrow: two laps lighting every other lamp, a few blinks
// of all of them, a pause, and again, for as long as the scene runs.

#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/async/Co.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"

namespace brawl {

// The arrow's light chaser (see the top of this file).
class ArrowBulbs : public eng::Component {
public:
    std::vector<eng::Ref<eng::ParticleSystem>> bulbs;
    float delayStep = 0.08f;        // seconds between two lamps of a lap, default 0.08
    int blinksCount = 3;            // default 3
    float blinkDelay = 0.25f;       // seconds, default 0.25
    float delayBetweenLaps = 0.6f;  // seconds, default 0.6

    void Start() override { StartRoutine(Chase()); }

    static void DeclareFields(eng::Fields<ArrowBulbs>& f) {
        f.Add("bulbs", &ArrowBulbs::bulbs)
            .Add("delayStep", &ArrowBulbs::delayStep)
            .Add("blinksCount", &ArrowBulbs::blinksCount)
            .Add("blinkDelay", &ArrowBulbs::blinkDelay)
            .Add("delayBetweenLaps", &ArrowBulbs::delayBetweenLaps);
    }

private:
    eng::Co Chase();
};

}  // namespace brawl
