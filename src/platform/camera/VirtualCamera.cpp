#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera/TargetGroup.h"
#include "platform/time/Time.h"

namespace eng {
namespace {

// Every enabled virtual camera, in no particular order; Refs so a destroyed one can never be reached.
std::vector<Ref<VirtualCamera>>& Registry() {
    static std::vector<Ref<VirtualCamera>> cameras;
    return cameras;
}

std::uint64_t g_activations = 0;

// Share of a gap still open after dt seconds when `damping` seconds close 99% of it. Exponential, so ten
// frames of 0.01 s leave the same gap as one of 0.1 s.
float Remaining(float dt, float damping) {
    if (damping <= 0.0f) return 0.0f;
    if (dt <= 0.0f) return 1.0f;
    return std::pow(0.01f, dt / damping);
}

// A target node as cameras see it: a TargetGroup on the node stands for its members.
struct TargetPoint {
    bool valid = false;
    glm::vec3 point{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

const TargetGroup* GroupOn(const Transform& node) {
    const TargetGroup* group = node.GetComponent<TargetGroup>();
    return group != nullptr && group->Enabled() ? group : nullptr;
}

TargetPoint ResolveTarget(const Ref<Transform>& ref) {
    const Transform* node = ref.Get();
    if (node == nullptr) return {};
    if (const TargetGroup* group = GroupOn(*node)) {
        if (group->IsEmpty()) return {};
        return {true, group->Centre(), node->Rotation()};
    }
    return {true, node->Position(), node->Rotation()};
}

glm::quat YawOnly(const glm::quat& rotation) {
    glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    f.y = 0.0f;
    if (glm::dot(f, f) < 1e-10f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return CameraMath::LookRotation(f);
}

}  // namespace

VirtualCamera* VirtualCamera::FindLive() {
    auto& cameras = Registry();
    std::erase_if(cameras, [](const Ref<VirtualCamera>& c) { return !c; });
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras) {
        VirtualCamera* c = ref.Get();
        if (!c->IsActiveAndEnabled()) continue;
        if (best == nullptr || c->priority > best->priority ||
            (c->priority == best->priority && c->activation_ > best->activation_)) {
            best = c;
        }
    }
    return best;
}

void VirtualCamera::OnEnable() {
    activation_ = ++g_activations;
    evaluated_ = false;
    auto& cameras = Registry();
    for (const Ref<VirtualCamera>& c : cameras) {
        if (c.Get() == this) return;
    }
    cameras.push_back(Ref<VirtualCamera>(this));
}

void VirtualCamera::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<VirtualCamera>& c) { return c.Id() == Id(); });
}

const TargetGroup* VirtualCamera::FramedGroup() const {
    for (const Ref<Transform>* ref : {&follow, &lookAt}) {
        if (const Transform* node = ref->Get()) {
            const TargetGroup* group = GroupOn(*node);
            if (group != nullptr && !group->IsEmpty()) return group;
        }
    }
    return nullptr;
}

VirtualCamera::Aim VirtualCamera::AimPoint() const {
    const TargetPoint target = ResolveTarget(lookAt);
    if (target.valid) return {true, target.point + lookAtOffset};
    if (framing == Framing::Group) {
        if (const TargetGroup* group = FramedGroup()) return {true, group->Centre() + lookAtOffset};
    }
    return {};
}

glm::vec3 VirtualCamera::DesiredPosition(const Aim& aim, float aspect, float nearClip) const {
    const TargetPoint target = ResolveTarget(follow);
    glm::vec3 position = transform().Position();
    if (target.valid) {
        glm::vec3 offset = followOffset;
        if (followSpace == FollowSpace::TargetLocal) offset = target.rotation * offset;
        if (followSpace == FollowSpace::TargetYaw) offset = YawOnly(target.rotation) * offset;
        position = target.point + offset;
    }
    // Framing slides the camera back from where its follow offset puts it; without a follow target there is
    // no such place (the node holds last frame's result), so the camera only aims.
    if (framing != Framing::Group || !aim.valid || !target.valid) return position;
    const TargetGroup* group = FramedGroup();
    if (group == nullptr) return position;

    // Keep the view direction the offset gives and slide back along it until the group fits; never come
    // closer than the offset puts the camera.
    const glm::vec3 toAim = aim.point - position;
    const float near = glm::length(toAim);
    glm::vec3 direction = near > 1e-4f ? toAim / near : state_.Forward();
    if (!evaluated_ && near <= 1e-4f) direction = transform().Forward();
    std::vector<BoundingSphere> spheres;
    group->MemberSpheres(spheres);
    const CameraLens lens{fieldOfView, nearClip, nearClip + 1.0f};
    const float fit = GroupFraming::FitDistance(CameraMath::LookRotation(direction), aim.point, spheres, lens,
                                                aspect, framingMargin);
    return aim.point - direction * std::max(near, fit);
}

glm::quat VirtualCamera::GentleTurn(const glm::quat& wanted, float dt) const {
    const glm::vec3 was = state_.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 to = wanted * glm::vec3(0.0f, 0.0f, 1.0f);
    const float across = std::sqrt(to.x * to.x + to.z * to.z);
    if (across < 1e-4f || was.x * was.x + was.z * was.z < 1e-8f) return wanted;  // straight up or down
    const float wasYaw = glm::degrees(std::atan2(was.x, was.z));
    const float gap = std::remainder(glm::degrees(std::atan2(to.x, to.z)) - wasYaw, 360.0f);
    float turn = 0.0f;
    if (std::abs(gap) > aimDeadZone) turn = gap - std::copysign(aimDeadZone, gap);
    if (maxTurnSpeed > 0.0f) turn = std::clamp(turn, -maxTurnSpeed * dt, maxTurnSpeed * dt);
    const float yaw = glm::radians(wasYaw + turn);
    return CameraMath::LookRotation({std::sin(yaw) * across, to.y, std::cos(yaw) * across});
}

void VirtualCamera::Evaluate(float dt, float aspect, float nearClip) {
    const std::uint64_t frame = Time::FrameCount();
    if (evaluated_ && lastFrame_ == frame) return;  // two brains, one camera: once per frame
    const bool continuous = evaluated_ && !snap_ && lastFrame_ + 1 == frame;

    // Damping smooths the motion of targets; a camera that stands on its own node goes where the node is.
    const Aim aim = AimPoint();
    const glm::vec3 desired = DesiredPosition(aim, aspect, nearClip);
    const bool damped = continuous && ResolveTarget(follow).valid;
    Pose next;
    next.position = damped ? desired + (state_.position - desired) * Remaining(dt, positionDamping) : desired;

    // Aim from where the camera really is, so a lagging camera still looks straight at its target.
    glm::quat aimRotation = transform().Rotation();
    if (aim.valid) {
        const glm::vec3 toAim = aim.point - next.position;
        if (glm::dot(toAim, toAim) > 1e-8f) {
            aimRotation = CameraMath::LookRotation(toAim);
        } else if (evaluated_) {
            aimRotation = state_.rotation;
        }
    }
    next.rotation = continuous && aim.valid
                        ? glm::normalize(glm::slerp(aimRotation, state_.rotation, Remaining(dt, aimDamping)))
                        : aimRotation;
    // The heading swings gently when asked: the view keeps still while its target wanders a little and
    // never turns faster than a player can follow.
    if (continuous && aim.valid && (aimDeadZone > 0.0f || maxTurnSpeed > 0.0f))
        next.rotation = GentleTurn(next.rotation, dt);

    state_ = next;
    lastFrame_ = frame;
    evaluated_ = true;
    snap_ = false;
    transform().SetPositionAndRotation(state_.position, state_.rotation);
}

}  // namespace eng
