/*
 * Keeps this node near its target plus an offset; without a target it stays put.
 */
#include "map/MainSceneCameraController.h"

namespace brawl {

void MainSceneCameraController::Reset() {
    if (target) transform().SetPosition(target->Position() + offset);
}

void MainSceneCameraController::LateUpdate() {
    if (!target) return;
    const glm::vec3 goal = target->Position() + offset;
    // With 8 units left and 0.125, this frame covers 1 and the next 0.875.
    transform().SetPosition(glm::mix(transform().Position(), goal, smoothSpeed));
}

}  // namespace brawl
