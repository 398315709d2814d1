#pragma once
// The bonus stop: the hero strikes a strength tester in three stages. The first push is free, the second
// and third each need a watched rewarded ad; each push fills the board to the next stage and grants that
// stage's reward. Continue leaves after the first or second push; after the third the arrow flies off
// and the scene leaves by itself. The level counts as played the moment the scene opens.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "camera/CameraSettings.h"
#include "gameplay/LevelData.h"
#include "platform/anim/Animator.h"
#include "platform/anim/BlendShapeMesh.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "powermeter/PowerMeterRewardItem.h"
#include "powermeter/PowerMeterSettings.h"

namespace brawl {

class RewardItemPopup;

// The power meter's controller (see the top of this file).
class PowerMeterController : public eng::Component {
public:
    int StageIndex = 1;  // the stage the next push reaches, 1..3; 4 once all are done
    eng::Ref<eng::Animator> CharacterAnimation;
    eng::Ref<eng::BlendShapeMesh> ButtonMesh;  // shape 0: pressed
    eng::Ref<eng::BlendShapeMesh> BoardMesh;   // per stage s: 2(s-1) filled, 2(s-1)+1 its container's pop
    eng::Ref<RewardItemPopup> RewardPopup;
    eng::Ref<eng::Transform> ArrowObject;
    eng::TemplateRef<> ArrowExplosionTemplate;
    std::vector<eng::Ref<eng::GameObject>> hitEffectSteps;
    eng::Ref<eng::ParticleSystem> HitEffect_1;
    std::vector<eng::Ref<::brawl::PowerMeterRewardItem>> PowerMeterRewardItem;  // 0 bottom .. 2 top
    std::vector<eng::Ref<eng::CanvasGroup>> HitButtons;  // [k]: the push of stage k + 1
    eng::Ref<eng::CanvasGroup> ContinueButton;
    std::vector<eng::Ref<eng::GameObject>> bulbs;        // lamps along the board, lit as it fills
    std::vector<float> bulbPositionsY;                   // local heights of the fill at stages 1, 2, 3
    std::vector<eng::Ref<eng::GameObject>> HummerTrail;  // the hammer's trail per stage
    eng::Ref<eng::Transform> Camera;
    eng::Ref<eng::CanvasGroup> ButtonsGroup;
    std::vector<CameraSettings> cameraSettings;  // the shake of stages 1, 2, 3
    eng::Ref<eng::Label> NoVideoHint;            // shown briefly when no rewarded ad is ready; may be none

    // The level record being played (its PowerMeterData).
    const PowerMeterLevelData& Data() const { return data_; }
    bool CanClick() const { return canClick; }
    // The level number this stop was opened with (the saved level before it advanced); none before Start.
    std::optional<int> OpenedLevel() const {
        return started_ ? std::optional<int>(openedLevel_) : std::nullopt;
    }

    void Start() override;

    // Every hit button.
    void TryShowAds();
    // The Continue button; also a dismissed ad and the end after the third push.
    void ExitPowerMeter();
    void SwitchButtons(int current, float delay);
    void HideAllButtons();
    void Shake();
    void HitArrow(float forceMultiplier = 1.0f);
    void PlayHitEffect(int stageIdx);
    void EnableHummerTrail(int stageIdx);

    // Rewards.
    void SetRewardData();
    void GetCurrentReward(int idx);
    static bool IsRewardAvailable(const PowerMeterStepData& reward);
    std::optional<PowerMeterStepData> GetRewardFromStack(int slot) const;
    std::optional<PowerMeterStepData> GetRandomReward(int slot) const;
    // `a` with the chance stepA / (stepA + stepB); "" when both weights are 0.
    static std::string GetRandomizationItem(const std::string& a, const std::string& b, int stepA, int stepB);

    static void DeclareFields(eng::Fields<PowerMeterController>& f);

private:
    const PowerMeterSettings& settings() const;
    eng::Co DoPush(int idx);
    eng::Co DoBulbs(float startPos, float yPos, float maxTime);
    eng::Co SwitchButtonsRoutine(int current, float delay);
    // Puts the saved hat and set on the hero figure.
    void DressFigure();
    eng::Co GrantItem(int idx);
    eng::Co FlashNoVideo();
    void ShowReward(::brawl::PowerMeterRewardItem& item, const PowerMeterStepData& reward);
    std::string IconOf(const SkinsData::SkinData& skin) const;
    static void SetGroupVisible(eng::CanvasGroup* group, bool visible);

    PowerMeterLevelData data_;
    bool canClick = true;
    bool exiting_ = false;
    int openedLevel_ = 0;
    bool started_ = false;
    eng::Tween shakeTween;
    eng::Tween arrowHitSequence;
    std::optional<glm::vec3> arrowDefaultRotation;
    eng::RoutineHandle buttonsRoutine_;
};

}  // namespace brawl
