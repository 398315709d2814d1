#pragma once
// A camera position the game can switch to: it follows a node at an offset, aims at another node, and
// optionally pulls back to frame a TargetGroup. It draws nothing itself; the CameraBrain on the real
// Camera shows the live virtual camera, which is the active and enabled one with the highest priority
// (ties: the one activated last). Activating a higher-priority camera takes over the view and
// deactivating it hands the view back, both with a blend.
//
// Each evaluation writes the camera's pose to its own node, so with no follow target it stands where its
// node is, and when a target is destroyed it holds the last pose it had. Keep it on a node of its own, not
// on the Camera's node (the brain writes that one).

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"
#include "platform/camera/CameraMath.h"
#include "platform/scene/GameObject.h"

namespace eng {

class TargetGroup;

class VirtualCamera final : public Component {
public:
    // Axes the follow offset is measured in: the world's, the target's own (it turns with the target), or
    // the target's heading only (turns with its yaw, ignores its pitch and roll).
    BRAWL_NESTED_ENUM(FollowSpace, World, TargetLocal, TargetYaw);
    // None: the offset alone places the camera. Group: it also pulls back along its view direction until
    // every member of the followed (or else looked-at) TargetGroup fits in view with framingMargin; the
    // follow offset gives the direction and the closest distance, so framing needs a follow target (the
    // maths: GroupFraming.h). With no look-at target a framing camera aims at the group's centre.
    BRAWL_NESTED_ENUM(Framing, None, Group);

    int priority = 10;      // the live camera is the highest; default 10
    Ref<Transform> follow;  // node to follow (a TargetGroup's node: its weighted centre); empty: own node
    glm::vec3 followOffset{0.0f, 5.0f, -10.0f};    // world units from the follow point, default (0, 5, -10)
    FollowSpace followSpace = FollowSpace::World;  // default World
    // Seconds in which the camera closes 99% of a sudden jump of its follow point (the gap shrinks
    // exponentially, the same at any frame rate); 0 keeps it exactly on the point; default 0.5.
    float positionDamping = 0.5f;
    Ref<Transform> lookAt;  // node to aim at (a TargetGroup's node: its centre); empty: own node's rotation
    glm::vec3 lookAtOffset{0.0f};  // world units added to the look-at point, default 0
    float aimDamping = 0.0f;       // seconds to close 99% of a sudden turn; 0 aims exactly, default 0
    // Degrees the aim point may wander off the view's heading (about the vertical axis) before the camera
    // turns after it; 0 turns at once, default 0.
    float aimDeadZone = 0.0f;
    // Degrees a second the view's heading turns at most; 0 bounds nothing, default 0.
    float maxTurnSpeed = 0.0f;
    float fieldOfView = 60.0f;        // degrees, vertical, default 60
    Framing framing = Framing::None;  // default None
    // Fraction of each half-screen kept clear around the group, 0..0.9, default 0.1.
    float framingMargin = 0.1f;
    // Seconds of blend when the view cuts to this camera (or, if the incoming camera sets none, away from
    // it); negative: the brain's default; 0 cuts. Default -1.
    float blendTime = -1.0f;

    // The camera that should own the view now: active and enabled, highest priority, last activated on ties.
    // Null when there is none.
    static VirtualCamera* FindLive();
    bool IsLive() const { return FindLive() == this; }

    // The pose and field of view of the last evaluation.
    const Pose& State() const { return state_; }
    float StateFieldOfView() const { return fieldOfView; }
    // The next evaluation jumps straight to where the camera wants to be (after a teleport of its target).
    void Snap() { snap_ = true; }

    // CameraBrain use: advance the camera by dt seconds and write its node. A camera that was not evaluated
    // in the previous frame (it just became live or has been waiting) starts at its desired pose.
    void Evaluate(float dt, float aspect, float nearClip);

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(Fields<VirtualCamera>& f) {
        f.Add("priority", &VirtualCamera::priority)
            .Add("follow", &VirtualCamera::follow)
            .Add("followOffset", &VirtualCamera::followOffset)
            .Add("followSpace", &VirtualCamera::followSpace)
            .Add("positionDamping", &VirtualCamera::positionDamping)
            .Add("lookAt", &VirtualCamera::lookAt)
            .Add("lookAtOffset", &VirtualCamera::lookAtOffset)
            .Add("aimDamping", &VirtualCamera::aimDamping)
            .Add("aimDeadZone", &VirtualCamera::aimDeadZone)
            .Add("maxTurnSpeed", &VirtualCamera::maxTurnSpeed)
            .Add("fieldOfView", &VirtualCamera::fieldOfView)
            .Add("framing", &VirtualCamera::framing)
            .Add("framingMargin", &VirtualCamera::framingMargin)
            .Add("blendTime", &VirtualCamera::blendTime);
    }

private:
    struct Aim {
        bool valid = false;
        glm::vec3 point{0.0f};
    };
    Aim AimPoint() const;
    // Desired position for the current targets, framing included.
    glm::vec3 DesiredPosition(const Aim& aim, float aspect, float nearClip) const;
    const TargetGroup* FramedGroup() const;
    // `wanted` with its heading moved from the last pose's by the dead zone and the turn speed only.
    glm::quat GentleTurn(const glm::quat& wanted, float dt) const;

    Pose state_;
    std::uint64_t activation_ = 0;  // grows with every activation of any camera: ties go to the latest
    std::uint64_t lastFrame_ = 0;   // frame of the last evaluation
    bool evaluated_ = false;
    bool snap_ = false;
};

}  // namespace eng
