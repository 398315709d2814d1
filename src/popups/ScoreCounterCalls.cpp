/*
 * Passes the windows' requests to the scene's ScoreCounter, looked up afresh on each call; without
 * one, reads give zero or null and writes do nothing.
 */
#include "popups/ScoreCounterCalls.h"

#include "hud/ScoreCounter.h"
#include "platform/base/RunContext.h"
#include "platform/scene/GameObject.h"

namespace brawl::ScoreCounterCalls {

Hooks& RunHooks() {
    if (eng::RunContext* run = eng::RunContext::Current()) return run->State<Hooks>();
    // With no current run the shared set is emptied on each call, so a hook put in it is gone by
    // the next call.
    static Hooks scratch;
    scratch = {};
    return scratch;
}

float BonusPercent() {
    const ScoreCounter* counter = ScoreCounter::TryInstance();
    return counter != nullptr ? counter->BonusPercent : 0.0f;
}
int BonusScore() {
    const ScoreCounter* counter = ScoreCounter::TryInstance();
    return counter != nullptr ? counter->BonusScore : 0;
}
eng::Transform* CounterNode() {
    ScoreCounter* counter = ScoreCounter::TryInstance();
    return counter != nullptr ? &counter->transform() : nullptr;
}
void SetVisible(bool visible) {
    if (ScoreCounter* counter = ScoreCounter::TryInstance()) counter->gameObject().SetActive(visible);
}
void SetScore(int total) {
    if (ScoreCounter* counter = ScoreCounter::TryInstance()) counter->SetScore(total);
}
void AddScore(int amount, glm::vec3 from, bool isAnchoredPosition) {
    // The hook is called whether or not a counter exists, and it does not replace the counter:
    // both get the same coins.
    if (RunHooks().addScore) RunHooks().addScore(amount, from, isAnchoredPosition);
    if (ScoreCounter* counter = ScoreCounter::TryInstance())
        counter->AddScore(amount, from, isAnchoredPosition);
}

}  // namespace brawl::ScoreCounterCalls
