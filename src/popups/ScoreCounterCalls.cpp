#include "popups/ScoreCounterCalls.h"

namespace brawl::ScoreCounterCalls {

// Seam: ScoreCounter (the HUD coin counter) is not built yet.
float BonusPercent() {
    return 0.0f;
}
int BonusScore() {
    return 0;
}
eng::Transform* CounterNode() {
    return nullptr;
}
void SetVisible(bool) {}
void SetScore(int) {}
void AddScore(int amount, glm::vec3 from, bool isAnchoredPosition) {
    if (hooks.addScore) hooks.addScore(amount, from, isAnchoredPosition);
}

}  // namespace brawl::ScoreCounterCalls
