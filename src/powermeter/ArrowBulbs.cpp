/*
 * Repeats one endless light pattern from Start on, where lamps are addressed by index, empty slots
 * keep their beat in a lap and every pass of the outer loop waits at least once.
 */
#include "powermeter/ArrowBulbs.h"

#include "platform/async/Wait.h"

namespace brawl {

eng::Co ArrowBulbs::Chase() {
    const int count = static_cast<int>(bulbs.size());
    if (count == 0) co_return;
    // A chaser with no waits at all would spin within one frame forever.
    const float step = delayStep > 0.0f ? delayStep : 0.02f;
    while (true) {
        for (int lap = 0; lap < 2; ++lap) {
            // With 5 lamps k % count gives 0, 2, 4, 1, 3, each once; with 6 it gives 0, 2, 4, 0,
            // 2, 4, so the odd ones are skipped during laps.
            for (int k = 0; k < 2 * count; k += 2) {
                if (auto* bulb = bulbs[static_cast<std::size_t>(k % count)].Get()) bulb->Play();
                co_await eng::Wait::Seconds(step);
            }
        }
        for (int b = 0; b < blinksCount; ++b) {
            for (const auto& bulb : bulbs) {
                if (!bulb) continue;
                bulb->Clear();
                bulb->Play();
            }
            co_await eng::Wait::Seconds(blinkDelay);
        }
        co_await eng::Wait::Seconds(delayBetweenLaps > 0.0f ? delayBetweenLaps : step);
    }
}

}  // namespace brawl
