#pragma once
// Rotation shakes of a camera (hits, landings) that the CameraBrain lays on top of the pose it evaluates,
// so a shake and the follow never fight over the node and the view always comes back to the followed pose.
// Put it on the brain's object or on one of its parents; the brain applies every CameraShake up its chain.
// For a plain node without a brain, Tweens::ShakeRotation on the node does the same job.
//
// Each shake is its own tween (eng::TweenSystem::ShakeRotation) on a private rotation that rests at
// identity, and the offsets of all running shakes are multiplied. So a second shake during the first runs
// alongside it, and when both end the offset is exactly identity again, whatever the overlap.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace eng {

class CameraShake final : public Component {
public:
    // Starts a shake. strength: largest offset per axis in degrees (camera-local axes); vibrato: impulses
    // per second; randomness: degrees (0..180) of freedom away from straight back-and-forth; fadeOut:
    // impulses shrink to nothing by the end. Impulses are drawn from eng::Random when the shake starts, so
    // a seed replays it. Runs on unscaled time unless told otherwise (the game shakes during slow motion and
    // pauses too). The tween is owned by this component; an empty handle when no tween system runs.
    Tween Shake(float duration, glm::vec3 strength, int vibrato = 10, float randomness = 90.0f,
                bool fadeOut = true, bool unscaled = true);
    Tween Shake(float duration, float strength, int vibrato = 10, float randomness = 90.0f,
                bool fadeOut = true, bool unscaled = true) {
        return Shake(duration, glm::vec3(strength), vibrato, randomness, fadeOut, unscaled);
    }

    // The combined rotation of the running shakes (identity at rest), in the camera's local axes.
    glm::quat Offset() const;
    bool IsShaking() const;
    // Ends every shake now; the offset is identity again.
    void StopAll();

    void OnDisable() override { StopAll(); }

private:
    struct Channel {
        std::uint64_t id = 0;
        glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
        Tween tween;
    };
    Channel* Find(std::uint64_t id);

    std::vector<Channel> channels_;
    std::uint64_t nextChannel_ = 0;
};

}  // namespace eng
