/*
 * Animates coin gains into a running total. AddScore works out the bonus and a start slot, then
 * hands both to FlyRoutine, which waits, takes a label from the pool, raises Score and tweens the
 * label towards the total. When the sequence completes, Land writes the total that flight was
 * given, pops the total label and returns the flying one to the pool. Score therefore runs ahead
 * of the text while labels are in the air, whereas SetScore and ResetScore write both at once.
 */
#include "hud/ScoreCounter.h"
#include "hud/ScoreUISettings.h"

#include <cmath>
#include <string>

#include "hud/TransformUI.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"

namespace brawl {
namespace {

// The canvas size a label lives in (canvas units), or 0 when it is not under a canvas.
glm::vec2 CanvasSizeOf(const eng::UIRect& rect) {
    eng::Canvas* canvas = rect.RootCanvas();
    return canvas != nullptr ? canvas->Size() : glm::vec2(0.0f);
}

}  // namespace

void ScoreCounter::DeclareFields(eng::Fields<ScoreCounter>& f) {
    DeclareSingletonFields(f);
    f.Add("scoreLabel", &ScoreCounter::scoreLabel)
        .Add("additionalScoreTemplate", &ScoreCounter::additionalScoreTemplate)
        .Add("BonusPercent", &ScoreCounter::BonusPercent);
}

void ScoreCounter::Awake() {
    ComponentSingleton<ScoreCounter>::Awake();
}

void ScoreCounter::OnDestroy() {
    for (const eng::Tween& t : activeFlies) t.Kill();
    activeFlies.clear();
}

// Copies the chosen record on first use and keeps it, so later calls return the same object
// without looking at the scene name again.
const ScoreUISettings& ScoreCounter::settings() {
    if (!cachedSettings) {
        const bool powerMeter = gameObject().scene().Name() == "PowerMeter";
        cachedSettings = std::make_unique<ScoreUISettings>(powerMeter ? ScoreUISettings::PowerMeter()
                                                                      : ScoreUISettings::Get());
    }
    return *cachedSettings;
}

int ScoreCounter::FlyingCount() const {
    int n = 0;
    for (const eng::Tween& t : activeFlies) n += t.IsActive() ? 1 : 0;
    return n;
}

void ScoreCounter::SetScore(int score) {
    Score = score;
    if (eng::Label* label = scoreLabel.Get()) label->SetText(std::to_string(score));
}

void ScoreCounter::ResetScore() {
    Score = 0;
    BonusScore = 0;
    if (eng::Label* label = scoreLabel.Get()) label->SetText("0");
}

void ScoreCounter::ScoreClick() {
    // Seam: CheatMenu (the developer panel this tap opens) is not in the game; the tap does nothing.
}

// BonusPercent is a fraction, not a number out of 100: at 0.25 a gain of 5 gives 1.25, rounded up
// to 2. A positive share of a positive gain thus adds at least 1.
int ScoreCounter::BonusFor(int count) const {
    return static_cast<int>(std::ceil(BonusPercent * static_cast<float>(count)));
}

void ScoreCounter::AddScore(int count, glm::vec3 fromPosition, bool isAnchoredPosition) {
    const ScoreUISettings& s = settings();
    const int bonus = BonusFor(count);
    BonusScore += bonus;
    const float now = eng::Time::UnscaledTime();
    // Reserves the next start slot. Three gains at time 10 with a spacing of 0.15 get delays of 0,
    // 0.15 and 0.3, because lastShowedTime moves on to 10, 10.15 and 10.3; after a longer pause
    // the max gives no delay.
    const float delay = std::max(0.0f, lastShowedTime + s.DelayFromLast - now);
    lastShowedTime = now + delay;
    StartRoutine(FlyRoutine(delay, count + bonus, fromPosition, isAnchoredPosition));
}

eng::Co ScoreCounter::FlyRoutine(float delay, int amount, glm::vec3 fromPosition, bool isAnchoredPosition) {
    if (delay > 0.0f) co_await eng::Wait::Seconds(delay);
    if (!additionalScoreTemplate) {
        eng::Debug::LogError("ScoreCounter: additionalScoreTemplate is not set; the gain is counted unseen");
        Score += amount;
        SetScore(Score);
        co_return;
    }
    if (!scorePool)
        scorePool = std::make_unique<ObjectPool<eng::Label>>(additionalScoreTemplate, 0, &transform());
    eng::Label* label = scorePool->Pop(true);
    if (label == nullptr) co_return;
    label->SetText("+" + std::to_string(amount));
    auto* rect = label->GetComponent<eng::UIRect>();

    const ScoreUISettings& s = settings();
    // The target is fixed when the flight starts: from 10, gains of 1 and 2 land as 11 and 13, not
    // both as 13.
    const int target = Score + amount;
    Score += amount;
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    eng::UIRect* totalRect = scoreLabel ? scoreLabel->GetComponent<eng::UIRect>() : nullptr;
    // With nothing to fly or nowhere to fly to, the gain lands at once, so the label still goes
    // back to the pool.
    if (rect == nullptr || tweens == nullptr || totalRect == nullptr) {
        Land(label, target);
        co_return;
    }
    const glm::vec2 canvasSize = CanvasSizeOf(*rect);
    glm::vec2 anchored = isAnchoredPosition ? glm::vec2(fromPosition)
                                            : TransformUI::GetAnchoredPosition(fromPosition, glm::vec2(0.0f),
                                                                               canvasSize, false);
    anchored += glm::vec2(eng::Random::Range(s.SpawnRandRadius.x, s.SpawnRandRadius.y),
                          eng::Random::Range(s.SpawnRandRadius.x, s.SpawnRandRadius.y));
    // Anchored coordinates count from the canvas centre, so half the size is added: on a 1000 by
    // 600 canvas (-100, 50) becomes (400, 350).
    rect->SetCanvasPosition(canvasSize * 0.5f + anchored);

    eng::Ref<eng::UIRect> rectRef(rect);
    eng::Ref<eng::UIRect> totalRef(totalRect);
    // The getter and setter run on later frames, when the label's rectangle may be gone, so they
    // test a Ref instead of holding the raw pointer.
    eng::Tween fly = tweens->To<glm::vec2>(
        label->gameObject().Id(), [rectRef] { return rectRef ? rectRef->CanvasPosition() : glm::vec2(0.0f); },
        [rectRef](const glm::vec2& p) {
            if (rectRef) rectRef->SetCanvasPosition(p);
        },
        totalRect->CanvasPosition(), s.FlyTime);
    fly = s.FlyProgressByDistance.Empty() ? fly.SetEase(eng::Tween::Ease::Linear)
                                          : fly.SetEase(s.FlyProgressByDistance);
    eng::Tween shrink = eng::Tweens::Scale(label->transform(), s.EndScale, s.ScaleTime);
    shrink = s.ScaleByDistance.Empty() ? shrink.SetEase(eng::Tween::Ease::Linear)
                                       : shrink.SetEase(s.ScaleByDistance);
    eng::Ref<ScoreCounter> self(this);
    eng::Ref<eng::Label> labelRef(label);
    eng::Tween flight =
        tweens->Sequence(gameObject().Id()).Append(fly).Join(shrink).OnComplete([self, labelRef, target] {
            if (ScoreCounter* counter = self.Get()) counter->Land(labelRef.Get(), target);
        });
    std::erase_if(activeFlies, [](const eng::Tween& t) { return !t.IsActive(); });
    activeFlies.push_back(flight);
}

void ScoreCounter::Land(eng::Label* label, int target) {
    if (eng::Label* total = scoreLabel.Get()) {
        total->SetText(std::to_string(target));
        // Finishes a pop still running and resets the scale, so quick landings each grow from 1
        // instead of building on one another.
        scoreLabelScale.Complete();
        const ScoreUISettings& s = settings();
        total->transform().SetLocalScale(glm::vec3(1.0f));
        scoreLabelScale = eng::Tweens::Scale(total->transform(), s.LabelScale, s.LabelScaleTime);
        // A designer curve shapes the whole pop (out and back); without one it swells and settles.
        scoreLabelScale =
            s.LabelScaleCurve.Empty()
                ? scoreLabelScale.SetEase(eng::Tween::Ease::OutQuad).SetLoops(2, eng::Tween::LoopType::Yoyo)
                : scoreLabelScale.SetEase(s.LabelScaleCurve);
    }
    if (label != nullptr) {
        // The flight leaves the label at EndScale and the pool hands it out again, so its size is
        // restored first.
        label->transform().SetLocalScale(glm::vec3(1.0f));
        if (scorePool) scorePool->Push(label);
    }
}

}  // namespace brawl
