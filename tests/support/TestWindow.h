#pragma once
// A hidden window with a renderer sized to it, for the window tests (*_gltest.cpp): one way to open
// them, so every window test draws into the same kind of target.

#include <memory>

#include <glm/vec2.hpp>

#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace test_support {

struct TestWindow {
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;

    // Opens a hidden, unsynchronised window of the given size (0: the window's default) and a renderer
    // over it. False when the driver refused either (the caller asserts or skips).
    bool Open(int width = 0, int height = 0, eng::Window::Api api = eng::Window::Options{}.api) {
        eng::Window::Options o;
        if (width > 0) o.width = width;
        if (height > 0) o.height = height;
        o.hidden = true;
        o.vsync = false;
        o.api = api;
        window = eng::Window::Create(o);
        if (!window) return false;
        renderer = eng::Renderer::Create();
        if (!renderer) return false;
        renderer->Resize(window->DrawableSize(), ScreenSize());
        return true;
    }
    glm::vec2 ScreenSize() const { return glm::vec2(window->Size()); }
};

}  // namespace test_support
