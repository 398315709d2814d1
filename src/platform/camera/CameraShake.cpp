/*
 * Runs each shake as its own tween that writes a private rotation held in a channel, and
 * multiplies the rotations of the active channels into one camera offset. The tween's getter and
 * setter reach their channel by id and not by pointer, so the vector may grow or shrink between
 * calls. Channels of ended tweens stay listed until the next Shake or StopAll, which is why the
 * readers test the tween and not the channel's presence.
 */
#include "platform/camera/CameraShake.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

CameraShake::Channel* CameraShake::Find(std::uint64_t id) {
    for (Channel& c : channels_) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

Tween CameraShake::Shake(float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut,
                         bool unscaled) {
    TweenSystem* system = TweenSystem::Current();
    if (system == nullptr) {
        Debug::LogError("CameraShake on '" + gameObject().Name() + "': no tween system runs, no shake");
        return Tween{};
    }
    // Ids only count up, so a dropped id can't match a later channel.
    std::erase_if(channels_, [](const Channel& c) { return !c.tween.IsActive(); });
    const std::uint64_t id = ++nextChannel_;
    channels_.push_back(Channel{id, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Tween{}});
    // The getter and setter resolve this component again each time: the owner binding already stops them
    // when it is destroyed, and a channel that was dropped (StopAll) is simply not found.
    Ref<CameraShake> self(this);
    Tween tween = system->ShakeRotation(
        Id(),
        [self, id]() -> glm::quat {
            CameraShake* s = self.Get();
            Channel* c = s != nullptr ? s->Find(id) : nullptr;
            return c != nullptr ? c->value : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        },
        [self, id](const glm::quat& q) {
            CameraShake* s = self.Get();
            if (Channel* c = s != nullptr ? s->Find(id) : nullptr) c->value = q;
        },
        duration, strength, vibrato, randomness, fadeOut);
    tween.SetUpdate(Tween::UpdateType::Frame, unscaled);
    // Offset, IsShaking and StopAll all work through this stored handle.
    if (Channel* c = Find(id)) c->tween = tween;
    return tween;
}

glm::quat CameraShake::Offset() const {
    glm::quat offset(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Channel& c : channels_) {
        if (c.tween.IsActive()) offset = offset * c.value;
    }
    return glm::normalize(offset);
}

bool CameraShake::IsShaking() const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [](const Channel& c) { return c.tween.IsActive(); });
}

void CameraShake::StopAll() {
    std::vector<Channel> running;
    // Emptying the list before any Kill means that code run by a kill finds no channel and can't
    // disturb this loop.
    running.swap(channels_);
    for (const Channel& c : running) c.tween.Kill();
}

}  // namespace eng
