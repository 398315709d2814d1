#include "platform/camera/CameraBrain.h"

#include <cmath>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraScreen.h"
#include "platform/camera/CameraShake.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Easing.h"

namespace eng {
namespace {

constexpr float kFallbackAspect = 16.0f / 9.0f;
// Seconds: frame times summed in floats fall a hair short of the blend's length; a blend that close to its
// end is done rather than showing one more frame at 99.99%.
constexpr float kBlendEndTolerance = 1e-4f;

std::vector<Ref<CameraBrain>>& Brains() {
    static std::vector<Ref<CameraBrain>> brains;
    return brains;
}

// The camera step of the frame: components' LateUpdate may still move targets (a node mirroring the
// player, bone attachers), so the brains run after all of them, in the late-frame phase of the systems,
// before UI anchoring (priority 500) reads the camera.
class CameraStep final : public EngineSystem {
public:
    int Priority() const override { return static_cast<int>(SystemPriority::Cameras); }
    void OnLateFrame(const FrameTime& time) override {
        auto& brains = Brains();
        std::erase_if(brains, [](const Ref<CameraBrain>& b) { return !b; });
        const std::vector<Ref<CameraBrain>> snapshot = brains;
        for (const Ref<CameraBrain>& ref : snapshot) {
            CameraBrain* brain = ref.Get();
            if (brain != nullptr && brain->IsActiveAndEnabled()) brain->UpdateView(time);
        }
    }
};

// Lives for the whole run, so it outlives every engine it joins.
CameraStep& Step() {
    static CameraStep step;
    return step;
}

bool IsIdentity(const glm::quat& q) {
    return std::abs(std::abs(q.w) - 1.0f) < 1e-7f;
}

}  // namespace

void CameraBrain::OnEnable() {
    // The brain joins its engine's camera step itself, so every scene with a brain works without the
    // run having to know about cameras; joining twice is a no-op.
    if (Engine* engine = Engine::CurrentOrNull()) engine->AddSystem(Step());
    live_.Reset();
    blendFrom_.Reset();
    blending_ = false;
    hasOutput_ = false;
    appliedShake_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    auto& brains = Brains();
    for (const Ref<CameraBrain>& b : brains) {
        if (b.Get() == this) return;
    }
    brains.push_back(Ref<CameraBrain>(this));
}

void CameraBrain::OnDisable() {
    std::erase_if(Brains(), [this](const Ref<CameraBrain>& b) { return b.Id() == Id(); });
}

float CameraBrain::EffectiveAspect() const {
    if (aspect > 0.0f) return aspect;
    if (const CameraScreen* display = CameraScreen::Current()) {
        const glm::vec2 screen = display->ScreenSize();
        if (screen.x > 0.0f && screen.y > 0.0f) return screen.x / screen.y;
    }
    return kFallbackAspect;
}

float CameraBrain::BlendWeight() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return Easing::Evaluate(Tween::Ease::InOutSine, blendElapsed_ / blendDuration_);
}

void CameraBrain::BeginBlend(VirtualCamera* incoming, VirtualCamera* outgoing) {
    float duration = defaultBlendTime;
    if (incoming->blendTime >= 0.0f) {
        duration = incoming->blendTime;
    } else if (outgoing != nullptr && outgoing->blendTime >= 0.0f) {
        duration = outgoing->blendTime;
    }
    if (!hasOutput_ || duration <= 0.0f) {
        blending_ = false;
        blendFrom_.Reset();
        return;
    }
    // A change in the middle of a blend starts from the view as it stands, so nothing jumps.
    fromPose_ = output_;
    fromFov_ = outputFov_;
    blendFrom_ = blending_ ? Ref<VirtualCamera>() : Ref<VirtualCamera>(outgoing);
    blendElapsed_ = 0.0f;
    blendDuration_ = duration;
    blending_ = true;
}

glm::quat CameraBrain::ShakeOffset() const {
    glm::quat offset(1.0f, 0.0f, 0.0f, 0.0f);
    std::vector<CameraShake*> shakes;
    for (const Transform* node = &transform(); node != nullptr; node = node->Parent()) {
        shakes.clear();
        node->gameObject().GetComponents<CameraShake>(shakes);
        for (const CameraShake* s : shakes) {
            if (s->Enabled()) offset = offset * s->Offset();
        }
    }
    return offset;
}

void CameraBrain::Write(const Pose& pose, float fov) {
    output_ = pose;
    outputFov_ = fov;
    hasOutput_ = true;
    appliedShake_ = ShakeOffset();
    transform().SetPositionAndRotation(pose.position, glm::normalize(pose.rotation * appliedShake_));
    if (Camera* camera = GetComponent<Camera>(); camera != nullptr && driveFieldOfView)
        camera->fieldOfView = fov;
}

void CameraBrain::UpdateView(const FrameTime& time) {
    const float dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    const Camera* camera = GetComponent<Camera>();
    const float nearClip = camera != nullptr ? camera->nearClip : CameraLens{}.nearClip;
    const float screenAspect = EffectiveAspect();

    VirtualCamera* next = VirtualCamera::FindLive();
    bool began = false;
    if (next != nullptr && next != live_.Get()) {
        BeginBlend(next, live_.Get());
        began = blending_;
    }
    live_ = next;

    if (next == nullptr) {
        // Nothing to show: hold the view, but keep shakes working around the node's own rotation.
        blending_ = false;
        const glm::quat shake = ShakeOffset();
        if (IsIdentity(shake) && IsIdentity(appliedShake_)) return;
        const glm::quat rest = transform().Rotation() * glm::inverse(appliedShake_);
        transform().SetRotation(glm::normalize(rest * shake));
        appliedShake_ = shake;
        return;
    }

    next->Evaluate(dt, screenAspect, nearClip);
    Pose pose = next->State();
    float fov = next->StateFieldOfView();
    if (blending_) {
        if (!began) blendElapsed_ += dt;
        if (VirtualCamera* from = blendFrom_.Get(); from != nullptr && from->IsActiveAndEnabled()) {
            from->Evaluate(dt, screenAspect, nearClip);
            fromPose_ = from->State();
            fromFov_ = from->StateFieldOfView();
        }
        if (blendElapsed_ >= blendDuration_ - kBlendEndTolerance) {
            blending_ = false;
            blendFrom_.Reset();
        } else {
            const float w = BlendWeight();
            pose.position = glm::mix(fromPose_.position, pose.position, w);
            pose.rotation = glm::normalize(glm::slerp(fromPose_.rotation, pose.rotation, w));
            fov = glm::mix(fromFov_, fov, w);
        }
    }
    Write(pose, fov);
}

}  // namespace eng
