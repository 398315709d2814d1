/*
 * Assigning a default-constructed ClockState also puts time scale and target frame rate back to
 * their defaults.
 */
#include "platform/time/Time.h"

namespace eng {

void Time::Reset() {
    if (ClockState* c = Write()) *c = ClockState{};
}

}  // namespace eng
