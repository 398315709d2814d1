#pragma once
// What the windows ask of the HUD's coin counter (ScoreCounter), in one place: a scene without one has
// nothing to show, hide or fill, and no bonus. Tests watch the flights through `RunHooks()`.

#include <functional>

#include <glm/glm.hpp>

namespace eng {
class Transform;
}

namespace brawl::ScoreCounterCalls {

// ScoreCounter.BonusPercent (0..1 share added to a win's reward) and BonusScore (bonus coins already
// collected in the level).
float BonusPercent();
int BonusScore();
// The counter's node (for its sibling order); null when the scene has no counter.
eng::Transform* CounterNode();
void SetVisible(bool visible);
void SetScore(int total);
// Adds `amount` coins flying from `from` (an anchored UI position when `isAnchoredPosition`, else a world
// position).
void AddScore(int amount, glm::vec3 from, bool isAnchoredPosition);

// What tests watch in place of a counter; empty members keep the defaults.
struct Hooks {
    std::function<void(int, glm::vec3, bool)> addScore;
};
// This run's stand-ins (each run starts with none; without a run, a scratch set that nothing keeps).
Hooks& RunHooks();

}  // namespace brawl::ScoreCounterCalls
