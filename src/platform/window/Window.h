#pragma once
// The game's one window with its OpenGL context, and the translation of the platform's events into
// InputEvents. Nothing outside src/platform/window/ sees SDL: the window is reached only through this class.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputEvent.h"

namespace eng {

// An SDL window with a current GL context; create one per run (tests may create several in turn).
class Window {
public:
    enum class Api : std::uint8_t {
        DesktopGL33,  // OpenGL 3.3 core: what desktop builds use
        GLES30,  // OpenGL ES 3.0: what phones get; lets desktop runs check the shaders and calls phones see
    };

    // How the window opens.
    struct Options {
        std::string title = "brawl";
        int width = 540;   // screen units, default 540 (portrait)
        int height = 960;  // screen units, default 960
        bool resizable = true;
        bool fullscreen = false;  // desktop-sized borderless fullscreen
        bool hidden = false;      // for tests: never shown, still renders into its own framebuffers
        bool highDpi = true;      // drawable in device pixels where the platform has more than one per unit
        bool vsync = true;        // failure is harmless (Xvfb refuses it)
#if defined(__EMSCRIPTEN__)
        Api api = Api::GLES30;  // WebGL 2
#else
        Api api = Api::DesktopGL33;
#endif
    };

    // Opens the window and makes its context current; null (with the reason logged) on failure. A video
    // system with no screen behind it (SDL's offscreen or dummy driver, taken when no display can be
    // reached) is a failure too, unless SDL_VIDEODRIVER asked for it: a window nobody can see is not what
    // a player starting the game wants.
    static std::unique_ptr<Window> Create(const Options& options);
    // Why the last Create failed, in one sentence; "" after a success.
    static std::string LastError();

    // Holds the desktop video system started for as long as it lives. A program that starts worker
    // threads while its window opens creates one of these first: on X11 the video start-up reads the
    // input method's compose tables a byte at a time, and once a process has a second thread every one
    // of those reads takes a lock (several milliseconds of the start). Windows created meanwhile share it.
    class VideoSession {
    public:
        VideoSession();
        ~VideoSession();
        VideoSession(const VideoSession&) = delete;
        VideoSession& operator=(const VideoSession&) = delete;
        // False (with the reason logged) when the video system could not start; Create then fails too.
        bool Ok() const { return ok_; }

    private:
        bool ok_ = false;
    };
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends this frame's events to `out` (it is not cleared). Returns false once quit was asked for.
    bool PollEvents(std::vector<InputEvent>& out);
    // Shows the frame drawn into the default framebuffer.
    void SwapBuffers();

    glm::ivec2 Size() const;          // screen units (what input positions and UI use)
    glm::ivec2 DrawableSize() const;  // device pixels (what the renderer draws)
    float PixelsPerUnit() const;      // drawable width / window width, 1 without high-DPI
    Api GetApi() const;
    bool QuitRequested() const;
    bool IsMinimized() const;
    bool HasFocus() const;

    void SetTitle(const std::string& title);
    void SetFullscreen(bool fullscreen);
    // Text events (typing) flow only while a text field asks for them.
    void StartTextInput();
    void StopTextInput();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
