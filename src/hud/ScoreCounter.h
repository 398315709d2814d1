#pragma once
// The coin total in a corner of the HUD. Every gain flies in as a small "+N" label from where the coins
// were earned; the total changes when the label lands. Flights start a little apart so a burst of coins
// reads as a stream.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/ComponentSingleton.h"
#include "core/ObjectPool.h"
#include "hud/ScoreUISettings.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Label.h"

namespace brawl {

// The scene's coin counter (ScoreCounter::Instance()).
class ScoreCounter : public ComponentSingleton<ScoreCounter> {
public:
    eng::Ref<eng::Label> scoreLabel;                       // the total; default none
    eng::TemplateRef<eng::Label> additionalScoreTemplate;  // the flying "+N" label; default none

    int Score = 0;              // the total as counted, ahead of the label while gains fly
    float BonusPercent = 0.0f;  // extra fraction of every gain (the coin boost), default 0
    int BonusScore = 0;         // extras added since the last reset

    // Shows `score` at once.
    void SetScore(int score);
    // One flying gain of `count` (plus the bonus) from a world point, or from canvas anchored
    // coordinates (relative to the canvas centre, x and y only) when `isAnchoredPosition`.
    void AddScore(int count, glm::vec3 fromPosition, bool isAnchoredPosition = false);
    // The coin boost's share AddScore adds to a gain of `count` (rounded up).
    int BonusFor(int count) const;
    void ResetScore();
    // A tap on the total.
    void ScoreClick();

    // The record in use, chosen once: the power meter has its own.
    const ScoreUISettings& settings();
    // Flights started and not yet landed.
    int FlyingCount() const;

    void Awake() override;
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<ScoreCounter>& f);

private:
    eng::Co FlyRoutine(float delay, int amount, glm::vec3 fromPosition, bool isAnchoredPosition);
    void Land(eng::Label* label, int target);

    std::unique_ptr<ObjectPool<eng::Label>> scorePool;
    float lastShowedTime = -1.0e9f;  // unscaled seconds at which the last scheduled flight starts
    std::vector<eng::Tween> activeFlies;
    eng::Tween scoreLabelScale;
    std::unique_ptr<ScoreUISettings> cachedSettings;
};

}  // namespace brawl
