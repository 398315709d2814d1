/*
 * Keeps the current run's enabled cameras in a per-run list, which enabling and disabling edit,
 * and picks the one that draws from it on request. With no current run there is no list: edits are
 * dropped and the answer is null.
 */
#include "platform/camera/Camera.h"

#include <vector>

#include "platform/base/RunContext.h"

#include "platform/scene/Engine.h"

namespace eng {

Pose Camera::GetPose() const {
    return Pose{transform().Position(), transform().Rotation()};
}

namespace {

// The run's enabled cameras, in the order they were enabled (their scenes' load order).
struct EnabledCameras {
    std::vector<Camera*> list;
};

std::vector<Camera*>* EnabledCameraList() {
    RunContext* run = RunContext::Current();
    return run != nullptr ? &run->State<EnabledCameras>().list : nullptr;
}

}  // namespace

void Camera::OnEnable() {
    if (std::vector<Camera*>* list = EnabledCameraList()) list->push_back(this);
}

void Camera::OnDisable() {
    if (std::vector<Camera*>* list = EnabledCameraList()) std::erase(*list, this);
}

Camera* Camera::Main() {
    const std::vector<Camera*>* list = EnabledCameraList();
    if (list == nullptr) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : *list) {
        if (!Engine::IsFindable(*c)) continue;
        // The strict comparison leaves ties to the camera enabled first: with depths 0, 5, 5 the
        // second one wins.
        if (best == nullptr || c->depth > best->depth) best = c;
    }
    return best;
}

}  // namespace eng
