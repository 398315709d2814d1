#include "platform/input/SwipeRecognizer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace eng {

namespace {

// Events without usable timestamps (both ends at the same instant) would give an infinite speed; treat
// such a gesture as lasting a quarter of a 60 Hz frame instead.
constexpr double kMinDuration = 1.0 / 240.0;

glm::vec2 YUp(glm::vec2 screen) {
    return {screen.x, -screen.y};
}

}  // namespace

SwipeRecognizer::SwipeRecognizer() : SwipeRecognizer(Settings{}) {}

SwipeRecognizer::SwipeRecognizer(Settings s) : settings(s) {}

void SwipeRecognizer::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    tracks.clear();
}

float SwipeRecognizer::MinDistanceScreenUnits() const {
    if (settings.distanceUnit == DistanceUnit::ScreenUnits) return settings.minDistance;
    return settings.minDistance * std::min(screenSize.x, screenSize.y);
}

SwipeRecognizer::Direction SwipeRecognizer::Classify(glm::vec2 d) {
    if (std::abs(d.x) >= std::abs(d.y)) return d.x < 0.0f ? Direction::Left : Direction::Right;
    return d.y < 0.0f ? Direction::Down : Direction::Up;
}

SwipeRecognizer::Track* SwipeRecognizer::Find(std::int32_t id) {
    for (Track& t : tracks) {
        if (t.pointerId == id) return &t;
    }
    return nullptr;
}

void SwipeRecognizer::AddSample(Track& track, glm::vec2 position, double time) const {
    track.recent.push_back({position, time});
    // Keep one sample at or beyond the window's start so the end velocity spans the whole window.
    while (track.recent.size() > 2 && time - track.recent[1].time >= settings.velocityWindow) {
        track.recent.erase(track.recent.begin());
    }
}

void SwipeRecognizer::SwipeFromKeyboard(double /*time*/) {
    glm::vec2 dir = keyboardDirection ? keyboardDirection() : glm::vec2(0.0f);
    const float length = glm::length(dir);
    dir = length > 1e-4f ? dir / length : glm::vec2(0.0f, 1.0f);
    Swipe s;
    s.pointerId = -1;
    const glm::vec2 centre = screenSize * 0.5f;
    s.startPoint = centre;
    s.endPoint = centre + glm::vec2(dir.x, -dir.y) * 100.0f;
    s.direction = dir;
    s.nearest = Classify(dir);
    const float speed = std::max(settings.minSpeed, 1.0f) * 4.0f;
    s.velocity = dir * speed;
    s.distance = 100.0f;
    s.duration = 100.0f / speed;
    s.speed = speed;
    frameSwipes.push_back(s);
    if (onSwipe) onSwipe(s);
}

void SwipeRecognizer::Feed(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::Resized:
            screenSize = {e.x, e.y};
            return;
        case T::FocusLost:
        case T::Minimized:
            tracks.clear();
            return;
        default:
            break;
    }
    if (!enabled) return;
    if (e.type == T::KeyDown) {
        if (e.key == Key::Space && !e.repeat && settings.spaceKey) SwipeFromKeyboard(e.timestamp);
        return;
    }
    const bool isMouse = e.pointerId == 0;
    if (isMouse && (!settings.mouse || e.button != 0) &&
        (e.type == T::PointerDown || e.type == T::PointerUp)) {
        return;
    }
    const glm::vec2 pos{e.x, e.y};
    switch (e.type) {
        case T::PointerDown: {
            // A second down for a finger we track starts a fresh gesture.
            std::erase_if(tracks, [&](const Track& t) { return t.pointerId == e.pointerId; });
            Track& t = tracks.emplace_back();
            t.pointerId = e.pointerId;
            t.start = pos;
            t.startTime = e.timestamp;
            t.recent.push_back({pos, e.timestamp});
            break;
        }
        case T::PointerMove:
            if (Track* t = Find(e.pointerId)) AddSample(*t, pos, e.timestamp);
            break;
        case T::PointerUp:
            if (Track* t = Find(e.pointerId)) {
                const Track done = *t;
                std::erase_if(tracks, [&](const Track& k) { return k.pointerId == e.pointerId; });
                Finish(done, pos, e.timestamp);
            }
            break;
        case T::PointerCancel:
            std::erase_if(tracks, [&](const Track& t) { return t.pointerId == e.pointerId; });
            break;
        default:
            break;
    }
}

void SwipeRecognizer::Finish(const Track& track, glm::vec2 end, double time) {
    const glm::vec2 delta = end - track.start;
    const float distance = glm::length(delta);
    const double rawDuration = time - track.startTime;
    if (settings.maxDuration > 0.0f && rawDuration > static_cast<double>(settings.maxDuration)) return;
    if (distance <= 0.0f || distance < MinDistanceScreenUnits()) return;
    const double duration = std::max(rawDuration, kMinDuration);
    const float speed = static_cast<float>(distance / duration);
    if (speed < settings.minSpeed) return;

    Swipe s;
    s.pointerId = track.pointerId;
    s.startPoint = track.start;
    s.endPoint = end;
    s.distance = distance;
    s.duration = static_cast<float>(duration);
    s.speed = speed;
    s.direction = YUp(delta / distance);
    s.nearest = Classify(s.direction);

    // End velocity: from the oldest sample inside the last velocityWindow seconds to the up position;
    // with no sample that recent (a sparse stream), from the newest one before it.
    Sample from = track.recent.back();
    for (const Sample& smp : track.recent) {
        if (time - smp.time <= static_cast<double>(settings.velocityWindow)) {
            from = smp;
            break;
        }
    }
    const double dt = time - from.time;
    glm::vec2 v{0.0f};
    if (dt > 0.0) v = YUp((end - from.position) / static_cast<float>(dt));
    // A finger that stopped just before lifting has no end velocity; the leap still needs a heading.
    if (!(glm::length(v) > 1e-3f)) v = s.direction * speed;
    s.velocity = v;

    frameSwipes.push_back(s);
    if (onSwipe) onSwipe(s);
}

}  // namespace eng
