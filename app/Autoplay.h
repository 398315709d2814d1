#pragma once
// The bot of --autoplay: feeds the same events a person would (accepting the data-use dialog when it shows,
// a tap to start, a finger steering in slow circles, a leap now and then), decided by the frame number and
// what is on screen, so a run with a seed is the same run every time.

#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputEvent.h"

namespace brawl {

class Autoplay {
public:
    // The events of frame `frame` (0 = first) on a screen of `screen` units.
    static std::vector<eng::InputEvent> EventsFor(int frame, glm::vec2 screen);
};

}  // namespace brawl
