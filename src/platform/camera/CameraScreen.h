#pragma once
// The screen the camera rig frames its shots for. Whatever draws the view (the render system) is the
// current run's screen while it lives, the first one made in the run if there are several; a run with
// none has no screen, and the rig falls back to its own aspect.

#include <memory>

#include <glm/vec2.hpp>

#include "platform/base/RunContext.h"

namespace eng {

class CameraScreen {
public:
    // The current run's screen, or null.
    static CameraScreen* Current();

    // In screen units; zero in either direction while the size is not known yet.
    virtual glm::vec2 ScreenSize() const = 0;

    CameraScreen(const CameraScreen&) = delete;
    CameraScreen& operator=(const CameraScreen&) = delete;

protected:
    CameraScreen();
    virtual ~CameraScreen();

private:
    std::weak_ptr<RunContext*> context_;  // the run this is the screen of, if any
};

}  // namespace eng
