/*
 * Runs a strength tester of three pushes. Start picks the level record, fills the reward slots,
 * moves the saved level on and shows the first button. An accepted click leads to DoPush, at once
 * for the first push and through a rewarded ad for later ones; it plays the blow, pays the slot's
 * reward, lights the lamps and offers the next button. StageIndex counts pushes from 1 and moves
 * on near the end of DoPush; canClick stays false from the click until then, or until an ad fails
 * to show, so pushes cannot overlap. ExitPowerMeter loads the map, once only.
 */
#include "powermeter/PowerMeterController.h"
#include "gameplay/LevelSettings.h"
#include "powermeter/PowerMeterSettings.h"

#include <algorithm>
#include "core/Sfx.h"

#include "core/FlowHooks.h"
#include "core/ListExtensions.h"
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelStats.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/render/ModelIcons.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/UITweens.h"
#include "popups/AdsCalls.h"
#include "popups/ScoreCounterCalls.h"
#include "powermeter/RewardItemPopup.h"
#include "services/EventsManager.h"
#include "skins/SkinController.h"
#include "skins/SkinOwnership.h"

namespace brawl {

void PowerMeterController::DeclareFields(eng::Fields<PowerMeterController>& f) {
    f.Add("StageIndex", &PowerMeterController::StageIndex)
        .Add("CharacterAnimation", &PowerMeterController::CharacterAnimation)
        .Add("ButtonMesh", &PowerMeterController::ButtonMesh)
        .Add("BoardMesh", &PowerMeterController::BoardMesh)
        .Add("RewardPopup", &PowerMeterController::RewardPopup)
        .Add("ArrowObject", &PowerMeterController::ArrowObject)
        .Add("ArrowExplosionTemplate", &PowerMeterController::ArrowExplosionTemplate)
        .Add("hitEffectSteps", &PowerMeterController::hitEffectSteps)
        .Add("HitEffect_1", &PowerMeterController::HitEffect_1)
        .Add("PowerMeterRewardItem", &PowerMeterController::PowerMeterRewardItem)
        .Add("HitButtons", &PowerMeterController::HitButtons)
        .Add("ContinueButton", &PowerMeterController::ContinueButton)
        .Add("bulbs", &PowerMeterController::bulbs)
        .Add("bulbPositionsY", &PowerMeterController::bulbPositionsY)
        .Add("HummerTrail", &PowerMeterController::HummerTrail)
        .Add("Camera", &PowerMeterController::Camera)
        .Add("ButtonsGroup", &PowerMeterController::ButtonsGroup)
        .Add("cameraSettings", &PowerMeterController::cameraSettings)
        .Add("NoVideoHint", &PowerMeterController::NoVideoHint);
}

const PowerMeterSettings& PowerMeterController::settings() const {
    return PowerMeterSettings::Get();
}

void PowerMeterController::Start() {
    // The record to play: the scene data's, else the first power-meter record of the list (a direct start).
    std::shared_ptr<const LevelData> record;
    std::optional<int> chosenLevel;
    // The cast gives null when the scene data is missing or of another kind, which leaves both
    // values unset and leads to the search below.
    if (auto* bonus = dynamic_cast<PowerMeterData*>(CrossScene::Instance().CurrentData.get())) {
        record = bonus->LevelData;
        chosenLevel = bonus->Level;
    }
    if (record == nullptr) {
        if (const LevelsSettings* levels = LevelSettings::Get().Current.get()) {
            for (const auto& level : levels->Levels) {
                if (level != nullptr && level->IsPowerMeter) {
                    record = level;
                    break;
                }
            }
        }
    }
    // Without a record data_ keeps its default value, and SetRewardData fills any slot that has no
    // usable step from the stacks or by a draw.
    if (record != nullptr) {
        data_ = record->PowerMeterData;
    } else {
        eng::Debug::LogError("PowerMeter: no power-meter level record; the rewards are drawn");
    }
    if (NoVideoHint) NoVideoHint->gameObject().SetActive(false);
    // Index 0 shows the first push button alone; Continue is offered from index 1 on, once a push
    // has been made.
    SwitchButtons(0, 0.0f);
    SetRewardData();

    PlayerData& save = PlayerData::Instance();
    // The counter shows the coins the player has; the prizes fly in on top of them.
    ScoreCounterCalls::SetScore(save.Coins());
    const int saved = save.CurrentLevel();
    // A direct start names the record it opened; the saved progress still moves on by one stop.
    openedLevel_ = chosenLevel.value_or(saved);
    started_ = true;
    // The stop reports its own numbers at its finish, never those of the fight before it.
    LevelStats::Reset();
    // The count stops at INT32_MAX, since adding one more would overflow. It is raised before
    // LevelStart so that the report carries the new number.
    save.SetLevelCount(save.LevelCount() < INT32_MAX ? save.LevelCount() + 1 : save.LevelCount());
    FlowHooks::LevelStart(LevelBuilder::GetNormalizedLevelId(openedLevel_), save.LevelCount(),
                          LevelBuilder::GetLevelLoop(openedLevel_), LevelBuilder::GetLevelName(openedLevel_));
    // Counted as played at once: leaving at any moment moves the map on.
    save.SetCurrentLevel(PlayerData::Incremented(saved));
    DressFigure();
}

// ---- pushes --------------------------------------------------------------------------------------

void PowerMeterController::TryShowAds() {
    // canClick is cleared before anything else starts, so a second click during the swing or the
    // ad is ignored.
    if (!canClick || exiting_) return;
    canClick = false;
    if (StageIndex == 1) {
        StartRoutine(DoPush(1));
        return;
    }
    HideAllButtons();
    eng::Ref<PowerMeterController> self(this);
    // Taken by value: the callbacks run later and must act on the push that was asked for.
    const int stage = StageIndex;
    // The button of the stage the push would reach comes back (HitButtons[stage - 1]), with Continue.
    auto again = [self, stage] {
        if (!self) return;
        self->SwitchButtons(stage - 1, 0.0f);
        self->canClick = true;
    };
    // The first callback makes the push, the second leaves the stop, and `again` gives the buttons
    // and the click back for another try.
    const bool shown = AdsCalls::ShowRewardAd(
        [self, stage] {
            if (self) self->StartRoutine(self->DoPush(stage));
        },
        [self] {
            if (self) self->ExitPowerMeter();
        },
        "powermeter_" + std::to_string(stage), again);
    if (!shown) {
        // No ad to watch: the same way back as a display error, and the player is told why.
        again();
        StartRoutine(FlashNoVideo());
    }
}

eng::Co PowerMeterController::FlashNoVideo() {
    if (!NoVideoHint) co_return;
    NoVideoHint->gameObject().SetActive(true);
    co_await eng::Wait::UnscaledSeconds(2.0f);
    // The hint is tested again because it may have been destroyed during the two seconds.
    if (NoVideoHint) NoVideoHint->gameObject().SetActive(false);
}

eng::Co PowerMeterController::DoPush(int idx) {
    if (CharacterAnimation) CharacterAnimation->SetTrigger("HummerHit_" + std::to_string(idx));
    EnableHummerTrail(idx);
    // Holds back the effects, the board and the reward for 0.95 s after the swing is triggered, so
    // that they come with the blow and not before it.
    co_await eng::Wait::Seconds(0.95f);

    const PowerMeterSettings& s = settings();
    // Each push owns two neighbouring blend shapes of the board: push 1 uses 0 and 1, push 2 uses
    // 2 and 3, push 3 uses 4 and 5. The even one fills the board and the odd one pops the
    // container.
    const int boardShape = 2 * (idx - 1);
    const int containerShape = boardShape + 1;
    PlayHitEffect(idx);
    // The force grows with the push: 0.66, 1.32, then 1.98, which HitArrow turns into angles of
    // 16.5, 33 and 49.5 degrees.
    HitArrow(static_cast<float>(idx) * 0.66f);
    Shake();

    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    // Copied now because the callback below may run after StageIndex has moved on, and would then
    // pay the next slot.
    const int rewardIndex = StageIndex - 1;
    eng::Ref<PowerMeterController> self(this);
    if (tweens != nullptr) {
        eng::Tween push = tweens->Sequence(gameObject().Id());
        if (ButtonMesh) {
            // Two yoyo loops make one press and one release, so the button ends where it began.
            push.Append(eng::Tweens::BlendShapeWeight(*ButtonMesh, 0, eng::BlendShapeMesh::MaxWeight,
                                                      s.ButtonPressTime)
                            .SetLoops(2, eng::Tween::LoopType::Yoyo));
        }
        if (BoardMesh) {
            eng::Ref<::brawl::PowerMeterRewardItem> item;
            if (idx - 1 < static_cast<int>(PowerMeterRewardItem.size()))
                item = PowerMeterRewardItem[static_cast<std::size_t>(idx - 1)];
            // Inserted at 0 so that the board fills while the button is pressed. This shape has no
            // loops, so the board stays filled, and the item gives a single pulse when the filling
            // is done.
            push.Insert(0.0f, eng::Tweens::BlendShapeWeight(*BoardMesh, boardShape,
                                                            eng::BlendShapeMesh::MaxWeight, s.BoardFillTime)
                                  .SetEase(eng::Tween::Ease::Linear)
                                  .OnComplete([item, time = s.RewardContainerScaleTime] {
                                      if (!item) return;
                                      eng::Tweens::Scale(item->transform(), 1.4f, time)
                                          .SetEase(eng::Tween::Ease::Linear)
                                          .SetLoops(2, eng::Tween::LoopType::Yoyo);
                                  }));
            eng::Tween pop =
                eng::Tweens::BlendShapeWeight(*BoardMesh, containerShape, eng::BlendShapeMesh::MaxWeight,
                                              s.RewardContainerScaleTime)
                    .SetLoops(2, eng::Tween::LoopType::Yoyo);
            // A curve without keys counts as not set, and the tween keeps its default ease. The
            // same test guards the other curves in this file.
            if (!s.RewardContainerCurve.Keys().empty()) pop.SetEase(s.RewardContainerCurve);
            push.Insert(s.RewardContainerStartScaleTime, pop);
        }
        // The reward is paid by the timeline, at a fixed time from the start of the push and
        // whatever the meshes do, so missing meshes do not cost the player the prize.
        push.InsertCallback(s.RewardContainerScaleTime, [self, rewardIndex] {
            if (self) self->GetCurrentReward(rewardIndex);
        });
    } else {
        // With no tween system no callback would ever come, so the reward is paid at once.
        GetCurrentReward(rewardIndex);
    }
    // The lamps light from the height the last push reached up to this one's: push 1 goes from 0
    // to bulbPositionsY[0], push 2 from [0] to [1]. If the list has no entry for the end, end
    // equals start and no lamp lights.
    const float start = idx == 1 || idx - 2 >= static_cast<int>(bulbPositionsY.size())
                            ? 0.0f
                            : bulbPositionsY[static_cast<std::size_t>(idx - 2)];
    const float end = idx - 1 < static_cast<int>(bulbPositionsY.size())
                          ? bulbPositionsY[static_cast<std::size_t>(idx - 1)]
                          : start;
    StartRoutine(DoBulbs(start, end, s.BoardFillTime));

    std::vector<std::string> rewards;
    // A missing item adds an empty string, so each reward keeps its slot's place in the report.
    for (const auto& item : PowerMeterRewardItem) rewards.push_back(item ? item->ToString() : std::string());
    // The level after the stop's own, as the set-up saved it (for a direct start: after the chosen one).
    const int level = PlayerData::Incremented(openedLevel_);
    EventsManager::Instance().PowerMeter(level, LevelBuilder::GetLevelName(level), StageIndex, rewards);

    // StageIndex counts from 1 and buttons from 0, so the value before the increment already names
    // the next button: after push 1 it is 1, the second button. After push 3 it is 3, which only
    // hides them.
    SwitchButtons(StageIndex, 1.0f);

    if (idx == 3) {
        co_await eng::Wait::Seconds(0.35f);
        if (ArrowObject) {
            const glm::vec3 from = ArrowObject->Position();
            if (ArrowExplosionTemplate) eng::Instantiate(ArrowExplosionTemplate, from, glm::quat(1, 0, 0, 0));
            // The arrow flies off on its own tween, outside the push timeline, and nothing here
            // waits for it to land.
            eng::Tween fly = eng::Tweens::Move(*ArrowObject, glm::vec3(-10.0f, 15.0f, 0.0f), s.ExplosionTime);
            if (!s.ExplosionMoveCurve.Keys().empty()) fly.SetEase(s.ExplosionMoveCurve);
            // Each turn starts from where the last one ended and the loop count of -1 has no end,
            // so the arrow spins on without a jump for as long as it exists.
            eng::Tweens::RotateLocalEuler(*ArrowObject, glm::vec3(0.0f, 0.0f, 180.0f),
                                          s.ExplosionRotateHalfSpeed)
                .SetSpeedBased()
                .SetRelative()
                .SetEase(eng::Tween::Ease::Linear)
                .SetLoops(-1, eng::Tween::LoopType::Incremental);
        }
    }

    // Moved on only after the button switch and the report have read the old value, and before
    // canClick is set, so the next click sees the new stage.
    StageIndex += 1;
    if (StageIndex < 4) {
        canClick = true;
        co_return;
    }
    // After the last push canClick stays false. The pause leaves time for the reward to show, and
    // the wait after it keeps the map from loading over an open reward window.
    co_await eng::Wait::Seconds(2.5f);
    auto popupOpen = [this] { return RewardPopup && RewardPopup->gameObject().ActiveSelf(); };
    co_await eng::Wait::While(popupOpen);
    ExitPowerMeter();
}

eng::Co PowerMeterController::DoBulbs(float startPos, float yPos, float maxTime) {
    float t = 0.0f;
    float previous = startPos;
    while (t < maxTime) {
        t += eng::Time::DeltaTime();
        // The share is capped at 1, so a long last frame still ends exactly at yPos and does not
        // light lamps above it.
        const float u = maxTime > 0.0f ? std::min(t / maxTime, 1.0f) : 1.0f;
        const float current = startPos + (yPos - startPos) * u;
        for (const auto& bulb : bulbs) {
            if (!bulb) continue;
            const float y = bulb->transform().LocalPosition().y;
            // The range leaves out its lower end and takes in its upper one, so neighbouring
            // frames never light the same lamp twice. If the height goes from 1.0 to 1.5, a lamp
            // at 1.5 lights now and not in the next frame.
            if (y > previous && y <= current) {
                bulb->SetActive(true);
                Sfx::Play("lamp", 0.35f);
            }
        }
        previous = current;
        co_await eng::Wait::NextFrame();
    }
}

void PowerMeterController::PlayHitEffect(int stageIdx) {
    // All steps go off first, so those wanted are switched on afresh even if the last push left
    // them on. Push 2 then turns on steps 0 and 1.
    for (const auto& step : hitEffectSteps) {
        if (step) step->SetActive(false);
    }
    for (int i = 0; i < stageIdx && i < static_cast<int>(hitEffectSteps.size()); ++i) {
        if (hitEffectSteps[static_cast<std::size_t>(i)])
            hitEffectSteps[static_cast<std::size_t>(i)]->SetActive(true);
    }
    if (HitEffect_1) HitEffect_1->Play();
    Sfx::Play("strike");
}

void PowerMeterController::EnableHummerTrail(int stageIdx) {
    for (int k = 0; k < 3 && k < static_cast<int>(HummerTrail.size()); ++k) {
        // Leaves on just the trail of this push, index 0 for push 1, and turns the others off in
        // the same pass.
        if (HummerTrail[static_cast<std::size_t>(k)])
            HummerTrail[static_cast<std::size_t>(k)]->SetActive(k == stageIdx - 1);
    }
}

void PowerMeterController::HitArrow(float forceMultiplier) {
    if (!ArrowObject) return;
    // A swing still running is brought to its end first, so that two sequences do not turn the
    // same objects at once.
    if (arrowHitSequence.IsActive()) arrowHitSequence.Complete();
    arrowHitSequence = eng::Tween{};
    // The rest angle is read once, at the first hit, and kept. Reading it at each hit could catch
    // the arrow in mid-swing and make that its new rest.
    if (!arrowDefaultRotation) arrowDefaultRotation = ArrowObject->LocalEulerAngles();
    const glm::vec3 rest = *arrowDefaultRotation;
    glm::vec3 hit = rest;
    hit.z = 25.0f * forceMultiplier;
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    if (tweens == nullptr) return;
    const PowerMeterSettings& s = settings();
    eng::Tween down = eng::Tweens::RotateLocalEuler(*ArrowObject, hit, s.HitDownTime);
    eng::Tween up = eng::Tweens::RotateLocalEuler(*ArrowObject, rest, s.HitUpTime);
    if (!s.HitUpCurve.Keys().empty()) up.SetEase(s.HitUpCurve);
    eng::Tween body =
        eng::Tweens::RotateLocalEuler(transform(), s.BodyHitPower * forceMultiplier, s.BodyHitTime);
    if (!s.BodyHitCurve.Keys().empty()) body.SetEase(s.BodyHitCurve);
    // The return starts at HitDownTime, just as the downward swing ends, while the body's own
    // rotation runs beside them from the start.
    arrowHitSequence =
        tweens->Sequence(gameObject().Id()).Append(down).Insert(s.HitDownTime, up).Insert(0.0f, body);
}

void PowerMeterController::Shake() {
    if (!Camera) return;
    // Finishing the old shake first keeps the new one from starting at a shaken angle.
    if (shakeTween.IsActive()) shakeTween.Complete();
    const int i = std::clamp(StageIndex - 1, 0, 2);
    CameraSettings c;
    // A stage with no entry in the list shakes with the default CameraSettings.
    if (i < static_cast<int>(cameraSettings.size())) c = cameraSettings[static_cast<std::size_t>(i)];
    shakeTween = eng::Tweens::ShakeRotation(*Camera, c.ShakeDuration, glm::vec3(c.ShakeStrength),
                                            c.ShakeVibrato, 90.0f, true)
                     .SetUpdate(eng::Tween::UpdateType::Frame, true);
}

// ---- buttons and leaving -------------------------------------------------------------------------

void PowerMeterController::SetGroupVisible(eng::CanvasGroup* group, bool visible) {
    if (group == nullptr) return;
    // Alpha alone would leave an unseen button that still takes clicks, so visibility and input
    // are switched together.
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
}

void PowerMeterController::HideAllButtons() {
    // A waiting switch must be stopped first, or it would show a button again after its delay, on
    // top of the ad.
    StopRoutine(buttonsRoutine_);
    for (const auto& b : HitButtons) SetGroupVisible(b.Get(), false);
    SetGroupVisible(ContinueButton.Get(), false);
}

void PowerMeterController::SwitchButtons(int current, float delay) {
    // Only one switch may be pending: an older one would wake later and show the button of an
    // earlier stage.
    StopRoutine(buttonsRoutine_);
    buttonsRoutine_ = StartRoutine(SwitchButtonsRoutine(current, delay));
}

eng::Co PowerMeterController::SwitchButtonsRoutine(int current, float delay) {
    // Past the last button there is nothing to offer. Continue is not touched here; HideAllButtons
    // has already hidden it before the ad of a later push.
    if (current > 2) {
        for (const auto& b : HitButtons) SetGroupVisible(b.Get(), false);
        co_return;
    }
    for (int k = 0; k < static_cast<int>(HitButtons.size()); ++k) {
        if (k != current) SetGroupVisible(HitButtons[static_cast<std::size_t>(k)].Get(), false);
    }
    SetGroupVisible(ContinueButton.Get(), false);
    co_await eng::Wait::Milliseconds(static_cast<int>(delay * 1000.0f), true);
    // The list may be shorter than three, in which case only Continue is offered.
    if (current < static_cast<int>(HitButtons.size()))
        SetGroupVisible(HitButtons[static_cast<std::size_t>(current)].Get(), true);
    if (current > 0 && ContinueButton) {
        SetGroupVisible(ContinueButton.Get(), true);
        // SetGroupVisible has just set the alpha to 1, so it goes back to 0 to give the fade
        // something to rise from. The fade starts after one second and takes half a second.
        ContinueButton->SetAlpha(0.0f);
        eng::Tweens::Fade(*ContinueButton, 1.0f, 0.5f).SetDelay(1.0f);
    }
}

void PowerMeterController::ExitPowerMeter() {
    if (exiting_) return;  // Continue and the automatic end must not load the map twice
    exiting_ = true;
    canClick = false;
    const int level = openedLevel_;
    // Reports openedLevel_ and not the saved level, which Start has already moved on, so the
    // finish matches the start.
    FlowHooks::LevelFinished(true, 1, LevelBuilder::GetNormalizedLevelId(level),
                             PlayerData::Instance().LevelCount(), LevelBuilder::GetLevelLoop(level),
                             LevelBuilder::GetLevelName(level));
    CrossScene::Instance().LoadScene("Menu", nullptr, true);
}

// ---- rewards -------------------------------------------------------------------------------------

bool PowerMeterController::IsRewardAvailable(const PowerMeterStepData& reward) {
    // Coins and hearts can be won again and again; only a hat or skin can be used up, by being
    // owned already.
    if (reward.Type != PowerMeterRewardType::Hat && reward.Type != PowerMeterRewardType::Skin) return true;
    const SkinsData::SkinData* skin = SkinsData::Instance().SkinAt(reward.Value);
    // A reward naming no catalogue entry cannot be shown or granted.
    if (skin == nullptr || skin->Name().empty()) return false;
    return !SkinOwnership::IsSkinPurchased(skin->Name());
}

std::optional<PowerMeterStepData> PowerMeterController::GetRewardFromStack(int slot) const {
    const std::vector<PowerMeterStepData>* list = slot == 2   ? &settings().TopSlot
                                                  : slot == 1 ? &settings().MiddleSlot
                                                              : nullptr;
    // Only slots 1 and 2 have a stack. Slot 0 gets nothing here and falls through to
    // GetRandomReward, which gives it coins.
    if (list == nullptr) return std::nullopt;
    for (const PowerMeterStepData& r : *list) {
        // The first entry still available wins, so the order of the list is the order in which the
        // rewards are handed out.
        if (IsRewardAvailable(r)) return r;
    }
    return std::nullopt;
}

std::string PowerMeterController::GetRandomizationItem(const std::string& a, const std::string& b, int stepA,
                                                       int stepB) {
    std::vector<std::string> pool;
    // The weights become copies in a pool: 3 of `a` and 1 of `b` give `a` three chances in four. A
    // negative weight counts as 0, since it would otherwise turn into a huge size.
    pool.insert(pool.end(), static_cast<std::size_t>(std::max(stepA, 0)), a);
    pool.insert(pool.end(), static_cast<std::size_t>(std::max(stepB, 0)), b);
    if (pool.empty()) return "";
    ListExtensions::Shuffle(pool);
    return pool[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(pool.size())))];
}

std::optional<PowerMeterStepData> PowerMeterController::GetRandomReward(int slot) const {
    const PowerMeterSettings& s = settings();
    const PowerMeterStepData fallback{PowerMeterRewardType::Coins, s.CoinsAmount_r1};
    if (slot != 1 && slot != 2) return fallback;
    const bool top = slot == 2;
    std::vector<std::string> candidates;
    for (const auto& t : top ? s.SkinsTemplates : s.HatsTemplates) {
        // Owned templates are left out, and the number left is also the weight of the draw. With 4
        // unowned skins and a HeartChange of 2, a skin comes up 4 times in 6, and less often as
        // the player collects more.
        if (t && !SkinOwnership::IsSkinPurchased(t.asset->Name())) candidates.push_back(t.asset->Name());
    }
    const std::string item = top ? "skin" : "hat";
    const std::string other = top ? "heart" : "coins";
    const std::string drawn = GetRandomizationItem(item, other, static_cast<int>(candidates.size()),
                                                   top ? s.HeartChange : s.CoinChange);
    // An empty pool (every candidate owned and a weight of 0) gives the fall-back reward.
    if (drawn.empty()) return fallback;
    if (drawn == other) {
        return top ? PowerMeterStepData{PowerMeterRewardType::Heart, 1}
                   : PowerMeterStepData{PowerMeterRewardType::Coins, s.CoinsAmount_r2};
    }
    // The item word can only be drawn when its weight, the number of candidates, is above 0, so
    // the list is not empty here.
    const std::string& name =
        candidates[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
    const auto& skins = SkinsData::Instance().Skins;
    // A reward carries the index in the catalogue, which SkinAt reads later, so the name has to be
    // turned back into its position.
    for (std::size_t i = 0; i < skins.size(); ++i) {
        if (skins[i].Name() == name)
            return PowerMeterStepData{top ? PowerMeterRewardType::Skin : PowerMeterRewardType::Hat,
                                      static_cast<int>(i)};
    }
    eng::Debug::LogError("PowerMeter: " + name + " is not in the skins catalogue; coins instead");
    return fallback;
}

void PowerMeterController::SetRewardData() {
    const int count = static_cast<int>(PowerMeterRewardItem.size());
    // The steps run from the top slot down: with three items, step 0 fills slot 2 and step 2 fills
    // slot 0. Items past the third are not filled.
    for (int slot = std::min(count, 3) - 1, i = 0; slot >= 0; --slot, ++i) {
        std::optional<PowerMeterStepData> candidate;
        if (i < static_cast<int>(data_.Steps.size())) candidate = data_.Steps[static_cast<std::size_t>(i)];
        if (!candidate || !IsRewardAvailable(*candidate)) {
            // The order is the record's step, then the slot's stack, then a draw. The draw always
            // gives a value, so `candidate` can be read below without a test.
            candidate = GetRewardFromStack(slot);
            if (!candidate) candidate = GetRandomReward(slot);
        }
        if (auto* item = PowerMeterRewardItem[static_cast<std::size_t>(slot)].Get())
            ShowReward(*item, *candidate);
    }
}

std::string PowerMeterController::IconOf(const SkinsData::SkinData& skin) const {
    if (!skin.ShopIcon.empty()) return skin.ShopIcon;
    // No shop picture drawn for it: a picture of the model itself, where something draws.
    const std::string name = "icon_" + skin.Name();
    if (eng::RenderSystem* render = eng::RenderSystem::Current(); render != nullptr && skin.Model) {
        // A result of 0 means no picture was made, and the name would then point at nothing, so
        // the star is used instead.
        if (eng::ModelIcons::Render(*render, *skin.Model.asset, name) != 0) return name;
    }
    return "star";
}

void PowerMeterController::ShowReward(::brawl::PowerMeterRewardItem& item, const PowerMeterStepData& reward) {
    switch (reward.Type) {
        case PowerMeterRewardType::Hat:
        case PowerMeterRewardType::Skin: {
            const SkinsData::SkinData* skin = SkinsData::Instance().SkinAt(reward.Value);
            // An index outside the catalogue is shown as coins, and because the item's type is set
            // to coins as well, the player is paid what is shown.
            if (skin == nullptr) {
                item.Set(item.CoinSprite, settings().CoinsAmount_r1, PowerMeterRewardType::Coins);
                return;
            }
            item.Set(IconOf(*skin), 0, reward.Type, skin->Model);
            // The item keeps the skin's data because GrantItem works from the item alone, long
            // after the reward was chosen.
            item.SkinData = *skin;
            return;
        }
        case PowerMeterRewardType::Heart:
            item.Set(item.HeartSprite, 0, PowerMeterRewardType::Heart);
            return;
        case PowerMeterRewardType::Coins:
            item.Set(item.CoinSprite, reward.Value, PowerMeterRewardType::Coins);
            return;
    }
}

void PowerMeterController::GetCurrentReward(int idx) {
    if (idx < 0 || idx >= static_cast<int>(PowerMeterRewardItem.size()) ||
        !PowerMeterRewardItem[static_cast<std::size_t>(idx)])
        return;
    ::brawl::PowerMeterRewardItem& item = *PowerMeterRewardItem[static_cast<std::size_t>(idx)];
    PlayerData& save = PlayerData::Instance();
    switch (item.ItemType) {
        case PowerMeterRewardType::Coins: {
            // A batch is never below one coin: smaller would never finish.
            const int batch = std::max(1, static_cast<int>(settings().MaxCoinsPerRewardStep));
            // The last flight carries the remainder: 25 coins in batches of 10 fly as 10, 10 and
            // 5. An amount of 0 sends none.
            for (int given = 0; given < item.CoinsAmount;) {
                const int chunk = std::min(batch, item.CoinsAmount - given);
                ScoreCounterCalls::AddScore(chunk, item.WorldPosition(), false);
                given += chunk;
            }
            // The save gets the whole amount in one step, apart from the flights. The sum is made
            // in a wider type and then clamped, so a full purse stays at the limit and does not
            // wrap round to a negative number.
            const long long total = static_cast<long long>(save.Coins()) + item.CoinsAmount;
            save.SetCoins(static_cast<int>(std::clamp<long long>(total, INT32_MIN, INT32_MAX)));
            return;
        }
        case PowerMeterRewardType::Hat:
        case PowerMeterRewardType::Skin:
            StartRoutine(GrantItem(idx));
            return;
        case PowerMeterRewardType::Heart:
            save.SetBonusHealth(save.BonusHealth() < INT32_MAX ? save.BonusHealth() + 1 : save.BonusHealth());
            return;
    }
}

eng::Co PowerMeterController::GrantItem(int idx) {
    eng::Ref<::brawl::PowerMeterRewardItem> item = PowerMeterRewardItem[static_cast<std::size_t>(idx)];
    const bool hat = item->ItemType == PowerMeterRewardType::Hat;
    // Ownership is set before the window opens and only the dressing waits for it to close, so
    // leaving early does not lose the prize.
    SkinOwnership::SetPurchasedSkins(item->SkinData, UnlockType::powermeter);
    if (hat && ButtonsGroup) eng::Tweens::Fade(*ButtonsGroup, 0.0f, 0.3f);
    if (RewardPopup) {
        auto content = std::make_shared<RewardItemContent>();
        content->Type = item->ItemType;
        content->Model = item->Model;
        content->SkinData = item->SkinData;
        RewardPopup->Show(content);
        auto showing = [this] { return RewardPopup && RewardPopup->IsShow; };
        co_await eng::Wait::While(showing);
    }
    // The item is a Ref and may have been destroyed while the window was open; there is then no
    // model name left to put on.
    if (!item) co_return;
    PlayerData& save = PlayerData::Instance();
    if (hat) {
        save.SetCurrentHat(item->ModelName);
    } else {
        save.SetCurrentSkin(item->ModelName);
    }
    // The saved hat or skin must be set first, so that the figure is dressed with the new choice
    // in place.
    DressFigure();
}

void PowerMeterController::DressFigure() {
    // The figure is the animated character; its dresser sits on the same object.
    eng::Animator* figure = CharacterAnimation.Get();
    if (figure == nullptr) return;
    // A figure without a dresser is left as it is.
    if (auto* skins = figure->GetComponent<SkinController>()) skins->ImplementSet();
}

}  // namespace brawl
