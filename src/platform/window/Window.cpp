#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BRAWL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRAWL_LEAK_CHECKED 1
#endif
#endif
#ifdef BRAWL_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/base/Log.h"

namespace eng {
namespace {

Key TranslateKey(SDL_Scancode code) {
    // Physical positions, so WASD stays under the left hand on every keyboard layout; typed text comes
    // separately through Text events.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        default:
            return Key::Unknown;
    }
}

std::uint8_t TranslateButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_MIDDLE:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_LEFT:
            return 0;
        default:
            return static_cast<std::uint8_t>(std::min<int>(button - 1, 255));
    }
}

#ifdef BRAWL_LEAK_CHECKED
// Sanitizer builds only. Mesa's DRI driver (swrast_dri.so under Xvfb) keeps 240 bytes of its one-time
// set-up (a block made while the first GL context is created, two more hung off it at the first draw)
// in its own globals for good. It is unloaded when the display closes, before the leak check at exit, so
// the check lost those references, reported the blocks as leaked from "<unknown module>" (which no
// suppression can name) and failed every windowed run. Kept loaded to the end (RTLD_NODELETE on the
// copy already loaded: nothing new is loaded), its globals still point at them and nothing is reported.
void KeepGraphicsDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

}  // namespace

// Owns the SDL handles and the input state that must survive from one event to the next. Create
// one only after SDL_InitSubSystem has succeeded, because the destructor gives that reference
// back.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Api api = Api::DesktopGL33;
    bool quit = false;
    bool minimized = false;
    bool focused = true;
    // A set bit means a PointerDown was sent whose PointerUp or PointerCancel is still owed.
    // Buttons numbered 32 and up have no bit.
    std::uint32_t mouseButtonsDown = 0;  // bit per translated button
    // Platform finger -> our pointer id (1 and up, lowest free first, stable while the finger is down).
    std::unordered_map<SDL_FingerID, std::int32_t> fingers;
    // Last known position per pointer id, in screen units, kept because a focus loss brings no
    // finger coordinates with it. It holds the same ids as the values in fingers, so the two maps
    // must be changed together.
    std::unordered_map<std::int32_t, glm::vec2> fingerPositions;

    // The context goes before its window, and both before the video system they depend on. The
    // null checks let Create drop a half-built Impl at any step. SDL counts subsystem starts, so
    // this releases only this window's share and a living VideoSession keeps video running.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // Returns the id a finger already has, or gives it the lowest one not in use. With ids 1 and 3
    // taken, a new finger gets 2. Counting starts at 1 because 0 is the mouse's pointer id in
    // CancelAllPointers.
    std::int32_t AcquireFingerId(SDL_FingerID finger) {
        auto it = fingers.find(finger);
        if (it != fingers.end()) return it->second;
        std::int32_t id = 1;
        for (;;) {
            bool used = false;
            for (const auto& [f, pid] : fingers) used = used || pid == id;
            if (!used) break;
            ++id;
        }
        fingers.emplace(finger, id);
        return id;
    }

    glm::vec2 UnitsSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // Ends every held press with a PointerCancel, one per mouse button and one per finger, then
    // forgets them. Releases that arrive afterwards find no record in Translate and are dropped,
    // so a press is not ended twice.
    void CancelAllPointers(std::vector<InputEvent>& out, double time) {
        for (int b = 0; b < 32; ++b) {
            if (!(mouseButtonsDown & (1u << b))) continue;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            InputEvent e;
            e.type = InputEvent::Type::PointerCancel;
            e.pointerId = 0;
            e.button = static_cast<std::uint8_t>(b);
            e.x = static_cast<float>(x);
            e.y = static_cast<float>(y);
            e.timestamp = time;
            out.push_back(e);
        }
        mouseButtonsDown = 0;
        for (const auto& [finger, id] : fingers) {
            InputEvent e;
            e.type = InputEvent::Type::PointerCancel;
            e.pointerId = id;
            e.isTouch = true;
            // Uses the position stored by the finger's latest press or move.
            glm::vec2 p = fingerPositions[id];
            e.x = p.x;
            e.y = p.y;
            e.timestamp = time;
            out.push_back(e);
        }
        fingers.clear();
        fingerPositions.clear();
    }

    // Appends the InputEvents for one SDL event: usually one, none for events that are ignored,
    // and several when a focus loss cancels held pointers. State is updated even where the caller
    // only looks at the getters.
    void Translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
        InputEvent e;
        // SDL stamps events in milliseconds; 1500 becomes 1.5 seconds.
        e.timestamp = static_cast<double>(ev.common.timestamp) / 1000.0;
        switch (ev.type) {
            case SDL_QUIT:
                quit = true;
                e.type = InputEvent::Type::Quit;
                out.push_back(e);
                return;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger already reported it
                e.type = InputEvent::Type::PointerMove;
                e.x = static_cast<float>(ev.motion.x);
                e.y = static_cast<float>(ev.motion.y);
                out.push_back(e);
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL can synthesise mouse events from touches. Letting them through would report
                // one tap as both a finger and a mouse press.
                if (ev.button.which == SDL_TOUCH_MOUSEID) return;
                bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                e.type = down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
                e.button = TranslateButton(ev.button.button);
                e.x = static_cast<float>(ev.button.x);
                e.y = static_cast<float>(ev.button.y);
                std::uint32_t bit = e.button < 32 ? (1u << e.button) : 0u;
                if (down) {
                    mouseButtonsDown |= bit;
                } else {
                    if (!(mouseButtonsDown & bit)) return;  // its press was cancelled (focus loss)
                    mouseButtonsDown &= ~bit;
                }
                out.push_back(e);
                return;
            }
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
                e.type = InputEvent::Type::Wheel;
                float dy = ev.wheel.preciseY;
                // With a flipped direction SDL reports the opposite sign, so negating it gives the
                // same meaning on every system.
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                e.wheelY = dy;
                e.x = static_cast<float>(ev.wheel.mouseX);
                e.y = static_cast<float>(ev.wheel.mouseY);
                out.push_back(e);
                return;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse already reported it
                // Fingers come normalised to the window: scale into screen units like the mouse.
                glm::vec2 size = UnitsSize();
                e.isTouch = true;
                // A finger at x 0.5 in a window 540 units wide lands at 270.
                e.x = ev.tfinger.x * size.x;
                e.y = ev.tfinger.y * size.y;
                if (ev.type == SDL_FINGERDOWN) {
                    e.type = InputEvent::Type::PointerDown;
                    e.pointerId = AcquireFingerId(ev.tfinger.fingerId);
                } else {
                    auto it = fingers.find(ev.tfinger.fingerId);
                    if (it == fingers.end()) return;  // its press was cancelled or never seen
                    e.pointerId = it->second;
                    if (ev.type == SDL_FINGERUP) {
                        e.type = InputEvent::Type::PointerUp;
                        fingers.erase(it);
                        // The id was copied into the event before the erase, which invalidates the
                        // iterator. Once both entries are gone, the next new finger may reuse the
                        // id.
                        fingerPositions.erase(e.pointerId);
                        out.push_back(e);
                        return;
                    }
                    e.type = InputEvent::Type::PointerMove;
                }
                // Reached by presses and moves alike, so each finger in the map has a position for
                // CancelAllPointers to use.
                fingerPositions[e.pointerId] = {e.x, e.y};
                out.push_back(e);
                return;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                e.key = TranslateKey(ev.key.keysym.scancode);
                // Auto-repeat presses are passed on with this flag set; a listener that wants
                // single presses must test it.
                e.repeat = ev.key.repeat != 0;
                out.push_back(e);
                return;
            case SDL_TEXTINPUT:
                e.type = InputEvent::Type::Text;
                e.text = ev.text.text;
                out.push_back(e);
                return;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The order of events matters to listeners: all cancels are appended
                        // first, then FocusLost.
                        focused = false;
                        // Held pointers would otherwise stay down forever: their release goes elsewhere.
                        CancelAllPointers(out, e.timestamp);
                        e.type = InputEvent::Type::FocusLost;
                        out.push_back(e);
                        return;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused = true;
                        e.type = InputEvent::Type::FocusGained;
                        out.push_back(e);
                        return;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized = true;
                        e.type = InputEvent::Type::Minimized;
                        out.push_back(e);
                        return;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // SDL also sends these when a window is merely maximized or returned to
                        // normal size. Restored is reported only as the counterpart of an earlier
                        // Minimized.
                        if (!minimized) return;
                        minimized = false;
                        e.type = InputEvent::Type::Restored;
                        out.push_back(e);
                        return;
                    // SDL sends this for size changes made by the program as well as by the user,
                    // so a fullscreen switch can produce it too. The new size travels in x and y,
                    // in screen units.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        e.type = InputEvent::Type::Resized;
                        e.x = static_cast<float>(ev.window.data1);
                        e.y = static_cast<float>(ev.window.data2);
                        out.push_back(e);
                        return;
                    case SDL_WINDOWEVENT_CLOSE:
                        // If quit is already set, closing the window adds no further Quit event.
                        if (quit) return;
                        quit = true;
                        e.type = InputEvent::Type::Quit;
                        out.push_back(e);
                        return;
                    default:
                        return;
                }
            default:
                return;
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr can destroy Impl only where the type is complete.
Window::~Window() = default;

Window::VideoSession::VideoSession() {
    // These must be the same flags that Create and Impl use, so that the counted starts and stops
    // match.
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok_) Debug::LogError(std::string("Window: SDL video init failed: ") + SDL_GetError());
}

Window::VideoSession::~VideoSession() {
    // Only a successful start is given back; otherwise this would release a reference held by a
    // window.
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

constexpr int kDisplayRetries = 8;  // tries of a named display that did not answer, 20 ms more apart each

std::string& LastCreateError() {
    static std::string error;
    return error;
}

// Fails Create with `why`, logged and kept for LastError.
std::nullptr_t CreateFailed(std::string why) {
    Debug::LogError("Window: " + why);
    LastCreateError() = std::move(why);
    return nullptr;
}

}  // namespace

std::string Window::LastError() {
    return LastCreateError();
}

std::unique_ptr<Window> Window::Create(const Options& options) {
    LastCreateError().clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return CreateFailed(std::string("SDL video init failed: ") + SDL_GetError());
    // With no display reachable SDL falls back to drivers that draw into memory only.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    auto offscreen = [asked] {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr &&
               (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
               (asked == nullptr || std::strstr(asked, driver) == nullptr);
    };
    // A display that is named but did not answer may only be busy (a loaded machine, a server still
    // starting): ask it again a few times before giving up on it.
    for (int attempt = 1; offscreen() && attempt <= kDisplayRetries; ++attempt) {
        const char* display = SDL_getenv("WAYLAND_DISPLAY") != nullptr ? "wayland"
                              : SDL_getenv("DISPLAY") != nullptr       ? "x11"
                                                                       : nullptr;
        if (display == nullptr) break;
        SDL_Delay(static_cast<Uint32>(20 * attempt));
        if (SDL_VideoInit(display) != 0) SDL_VideoInit(nullptr);  // keep a video system either way
    }
    if (offscreen()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return CreateFailed(std::string("no display to open a window on (SDL's only video driver here is '") +
                            driver + "'; DISPLAY and WAYLAND_DISPLAY reach no screen)");
    }
    auto impl = std::make_unique<Impl>();
    impl->api = options.api;

    SDL_GL_ResetAttributes();
    if (options.api == Api::GLES30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A multisampled frame is drawn into the renderer's own framebuffer and resolved into this one, which
    // therefore has no samples of its own (ES refuses a resolve into those). A single-sampled frame is drawn
    // straight into the window, which needs the depth buffer for that: copying a finished frame into the
    // window costs a software rasteriser a shader build on the first frame and a full-screen copy on
    // every one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!impl->window) return CreateFailed(std::string("could not open the window: ") + SDL_GetError());
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        return CreateFailed(std::string("could not create the ") +
                            (options.api == Api::GLES30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                            " context: " + SDL_GetError());
    }
    if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0)
        return CreateFailed(std::string("could not make the GL context current: ") + SDL_GetError());
#ifdef BRAWL_LEAK_CHECKED
    KeepGraphicsDriverLoaded();
#endif
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        // Not an error: Xvfb and some drivers refuse; the game's frame pacing still holds the rate.
        Debug::Log(std::string("Window: vsync unavailable (") + SDL_GetError() + ")");
    }
    impl->focused = !options.hidden;
    // SDL starts desktop windows with text input on; the game turns it on only while a text field is edited,
    // so typing on the keyboard does not flood the UI with Text events (or open a phone's on-screen
    // keyboard).
    SDL_StopTextInput();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Empties the whole queue even after a quit event, so events behind it still arrive. Nothing
// resets the quit flag, so once false, the result stays false.
bool Window::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) impl_->Translate(ev, out);
    return !impl_->quit;
}

// With vsync on, this call may wait for the display's refresh.
void Window::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 s(0);
    SDL_GetWindowSize(impl_->window, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 s(0);
    SDL_GL_GetDrawableSize(impl_->window, &s.x, &s.y);
    return s;
}

float Window::PixelsPerUnit() const {
    glm::ivec2 units = Size();
    // 1080 device pixels over 540 units gives 2.0. A width of zero falls back to 1, which avoids a
    // division by zero.
    return units.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(units.x) : 1.0f;
}

Window::Api Window::GetApi() const {
    return impl_->api;
}
bool Window::QuitRequested() const {
    return impl_->quit;
}
bool Window::IsMinimized() const {
    return impl_->minimized;
}
bool Window::HasFocus() const {
    return impl_->focused;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

// A failure is only logged; callers get no result. A change of size shows up later as a Resized
// event from PollEvents.
void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogError(std::string("Window: fullscreen switch failed: ") + SDL_GetError());
    }
}

// SDL keeps this switch for the whole program, not per window. On phones it can also bring up the
// on-screen keyboard.
void Window::StartTextInput() {
    SDL_StartTextInput();
}
void Window::StopTextInput() {
    SDL_StopTextInput();
}

}  // namespace eng
