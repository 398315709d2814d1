#include "platform/time/Time.h"

namespace eng {

void Time::Reset() {
    current_ = FrameTime{};
    timeScale_ = 1.0f;
    targetFrameRate_ = 60;
    inFixedStep_ = false;
}

}  // namespace eng
