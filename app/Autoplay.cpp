#include "Autoplay.h"

#include <cmath>

#include "platform/ads/ConsentDialog.h"

namespace brawl {
namespace {

eng::InputEvent Pointer(eng::InputEvent::Type type, glm::vec2 at) {
    eng::InputEvent e;
    e.type = type;
    e.pointerId = 0;
    e.x = at.x;
    e.y = at.y;
    return e;
}

eng::InputEvent Key(eng::InputEvent::Type type, eng::Key key) {
    eng::InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

constexpr int kConsentFinger = 7;
constexpr int kTapFrame = 40;  // after the level is built and the start window is up
constexpr int kSteerFrom = 60;
constexpr int kLeapEvery = 150;       // frames between leaps
constexpr float kCirclePeriod = 240;  // frames per full turn of the stick

}  // namespace

std::vector<eng::InputEvent> Autoplay::EventsFor(int frame, glm::vec2 screen) {
    std::vector<eng::InputEvent> events;
    // A person accepts the data-use dialog when it asks; a finger of its own, so a held stick is untouched.
    if (const std::optional<glm::vec2> accept = eng::ConsentDialog::AcceptButtonScreenCentre()) {
        eng::InputEvent down = Pointer(eng::InputEvent::Type::PointerDown, *accept);
        eng::InputEvent up = Pointer(eng::InputEvent::Type::PointerUp, *accept);
        down.pointerId = up.pointerId = kConsentFinger;
        down.isTouch = up.isTouch = true;
        events.push_back(down);
        events.push_back(up);
    }
    const glm::vec2 centre = screen * 0.5f;
    const glm::vec2 stickBase(screen.x * 0.5f, screen.y * 0.8f);
    if (frame == kTapFrame || frame == kTapFrame + 300) {
        events.push_back(Pointer(eng::InputEvent::Type::PointerDown, centre));
        events.push_back(Pointer(eng::InputEvent::Type::PointerUp, centre));
        return events;
    }
    if (frame == kSteerFrom) events.push_back(Pointer(eng::InputEvent::Type::PointerDown, stickBase));
    if (frame >= kSteerFrom) {
        const float angle = static_cast<float>(frame - kSteerFrom) / kCirclePeriod * 6.2831853f;
        const glm::vec2 offset(std::sin(angle) * 50.0f, -std::cos(angle) * 50.0f);
        events.push_back(Pointer(eng::InputEvent::Type::PointerMove, stickBase + offset));
        if ((frame - kSteerFrom) % kLeapEvery == kLeapEvery - 1) {
            events.push_back(Key(eng::InputEvent::Type::KeyDown, eng::Key::Space));
            events.push_back(Key(eng::InputEvent::Type::KeyUp, eng::Key::Space));
        }
    }
    return events;
}

}  // namespace brawl
