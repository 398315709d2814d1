#pragma once
// Puts the live VirtualCamera on screen: sits on the object with the Camera and, once per frame after
// every component's LateUpdate (so it sees final poses, including nodes that other late updates move),
// evaluates the live virtual camera, blends when the live camera changes, adds the CameraShake offsets and
// writes the Camera's node pose and field of view.
//
// Time: damping, blends and shakes run on unscaled time by default. The game pauses with time scale 0
// during the tutorial and the weapon offer; on scaled time a blend that had begun would stop half-way
// between two cameras for as long as the popup stays open, and resume with a lurch when it closes. On
// unscaled time the view finishes settling on the (now still) targets and then rests, and nothing jumps
// when time runs again. Set ignoreTimeScale to false for a camera that should freeze with the game.
//
// With no live virtual camera the brain leaves the node where it is (shakes still apply on top).

#include <cstdint>

#include "platform/assets/FieldCodec.h"
#include "platform/base/EngineSystem.h"
#include "platform/camera/CameraMath.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/GameObject.h"

namespace eng {

class CameraBrain final : public Component {
public:
    float defaultBlendTime =
        0.5f;  // seconds of ease-in-out blend between two live cameras; 0 cuts; default 0.5
    bool ignoreTimeScale = true;  // damp, blend and shake on unscaled time; default true
    // Width / height the virtual cameras frame for; 0 or less: the screen's (16:9 with no screen); default 0.
    float aspect = 0.0f;
    // Write the virtual cameras' field of view to the Camera; false leaves it to another component (one that
    // adapts it to the screen's shape). Default true.
    bool driveFieldOfView = true;

    // The virtual camera the view belongs to (or is blending into); null when none is live.
    VirtualCamera* LiveCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // Blend weight 0..1 of the incoming camera after easing; 1 when not blending.
    float BlendWeight() const;
    // The pose and field of view written last frame, before the shake offsets.
    const Pose& Output() const { return output_; }
    float OutputFieldOfView() const { return outputFov_; }
    // Width / height used now.
    float EffectiveAspect() const;

    // Engine use: the camera step of the frame (after the late updates) calls this once per frame.
    void UpdateView(const FrameTime& time);

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(Fields<CameraBrain>& f) {
        f.Add("defaultBlendTime", &CameraBrain::defaultBlendTime)
            .Add("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
            .Add("aspect", &CameraBrain::aspect)
            .Add("driveFieldOfView", &CameraBrain::driveFieldOfView);
    }

private:
    void BeginBlend(VirtualCamera* incoming, VirtualCamera* outgoing);
    glm::quat ShakeOffset() const;
    void Write(const Pose& pose, float fov);

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> blendFrom_;  // the outgoing camera while it can still be evaluated
    Pose fromPose_;                 // the outgoing view (held when the outgoing camera is gone)
    float fromFov_ = 60.0f;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    bool blending_ = false;
    bool hasOutput_ = false;
    Pose output_;
    float outputFov_ = 60.0f;
    glm::quat appliedShake_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng
