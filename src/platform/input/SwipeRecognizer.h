#pragma once
// Recognises swipes (quick flicks) from pointer events: the hero leaps on them.
//
// Sharing a finger with the joystick: both see every finger. The joystick steers from the moment a finger
// goes down; the recognizer judges the same finger when it lifts. A gesture is a swipe only if it was
// quick (lifted within maxDuration of going down), long enough (minDistance) and fast (its average speed
// reaches minSpeed). So a flick is a swipe (the stick steers for the few frames of the flick, then the
// hero leaps), and a finger held down to steer is never a swipe, however it ends. A second finger
// flicking while the first one steers is a swipe of its own.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputEvent.h"

namespace eng {

// Turns pointer down/move/up into at most one swipe per gesture (a finger from down to up).
class SwipeRecognizer {
public:
    enum class Direction : std::uint8_t { Left, Right, Up, Down };
    enum class DistanceUnit : std::uint8_t {
        ScreenUnits,          // minDistance is in screen units
        ShorterSideFraction,  // minDistance is a fraction of the screen's shorter side (needs the size)
    };

    struct Settings {
        float minDistance = 0.5f;  // in distanceUnit, default 0.5 screen units
        DistanceUnit distanceUnit = DistanceUnit::ScreenUnits;
        float minSpeed = 100.0f;   // screen units per second (start-to-end distance / duration), default 100
        float maxDuration = 0.5f;  // seconds from down to up, default 0.5; 0 = no limit (a drag may swipe)
        float velocityWindow = 0.08f;  // seconds of the gesture's end that the end velocity is taken over
        bool mouse = true;             // whether the left mouse button swipes too, default true
        bool spaceKey = true;          // Space swipes in keyboardDirection() (desktop leap), default true
    };

    // One recognised swipe. Points are in screen units (y down, like the events); direction and velocity
    // are y-up (screen up is +y), the same convention as the joystick's output.
    struct Swipe {
        std::int32_t pointerId = 0;
        glm::vec2 startPoint{0.0f};
        glm::vec2 endPoint{0.0f};
        glm::vec2 direction{0.0f};  // unit vector from start to end, y up
        Direction nearest = Direction::Right;
        glm::vec2 velocity{0.0f};  // screen units per second at the end of the gesture, y up; never zero
        float distance = 0.0f;     // screen units
        float duration = 0.0f;     // seconds
        float speed = 0.0f;        // average, screen units per second
    };

    SwipeRecognizer();
    explicit SwipeRecognizer(Settings settings);

    const Settings& GetSettings() const { return settings; }
    void SetSettings(const Settings& value) { settings = value; }

    // The way a Space-key swipe goes (y up), e.g. the joystick's current direction; a zero or missing
    // direction swipes straight up (forward). Pointer id of such swipes is -1.
    std::function<glm::vec2()> keyboardDirection;

    // Disabling drops the gestures in progress; a finger already down when it is enabled again is ignored.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }

    // Needed for DistanceUnit::ShorterSideFraction; Resized events update it too.
    void SetScreenSize(glm::vec2 size) { screenSize = size; }

    // Clears the swipes of the last frame; call once per frame before feeding its events.
    void BeginFrame() { frameSwipes.clear(); }
    void Feed(const InputEvent& event);

    // Swipes recognised since BeginFrame(), in order.
    const std::vector<Swipe>& Swipes() const { return frameSwipes; }
    // Called at once for every swipe (the player's leap handler).
    std::function<void(const Swipe&)> onSwipe;

    // The nearest of the four directions for a y-up vector; exact diagonals go to Left/Right.
    static Direction Classify(glm::vec2 directionYUp);
    // Minimum distance in screen units after resolving the unit.
    float MinDistanceScreenUnits() const;

private:
    struct Sample {
        glm::vec2 position;
        double time;
    };
    struct Track {
        std::int32_t pointerId = 0;
        glm::vec2 start{0.0f};
        double startTime = 0.0;
        std::vector<Sample> recent;  // samples within velocityWindow of the newest
    };

    Track* Find(std::int32_t id);
    void AddSample(Track& track, glm::vec2 position, double time) const;
    void Finish(const Track& track, glm::vec2 position, double time);
    void SwipeFromKeyboard(double time);

    Settings settings;
    bool enabled = true;
    glm::vec2 screenSize{0.0f};
    std::vector<Track> tracks;
    std::vector<Swipe> frameSwipes;
};

}  // namespace eng
