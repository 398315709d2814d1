// The window's translation of platform events. Events are pushed into SDL's real queue (no mouse or finger
// exists under Xvfb), so this file, like the window itself, talks to SDL directly.
#include "platform/engine/Runtime.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

// LeakSanitizer in the sanitizer build: SDL's D-Bus connection and Mesa's GLX/DRI driver keep allocations
// past shutdown that are theirs, not ours. Mesa unloads its driver before the leak check runs, which leaves
// those stacks in an "unknown module"; pinning its libraries (RTLD_NODELETE) keeps its name on the stack for
// the suppressions. These hooks serve the whole window-test binary and only name third-party libraries.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libgbm.so\n"
           "leak:libglapi.so\n";
}
namespace {
const bool kDriverPinned = [] {
    bool pinned = false;
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0",
                            "libEGL_mesa.so.0", "libgbm.so.1", "libglapi.so.0"}) {
        pinned = dlopen(lib, RTLD_NOW | RTLD_NODELETE) != nullptr || pinned;
    }
    return pinned;
}();
}  // namespace

namespace eng {
namespace {

using Type = InputEvent::Type;

SDL_Event MouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event MouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Wheel(float y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = 7;
    e.wheel.mouseY = 9;
    return e;
}

SDL_Event KeyEvent(bool down, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event WindowEvent(Uint8 which, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

// What we expect out of one pushed event (or several, for focus loss).
struct Expect {
    Type type = Type::PointerMove;
    std::int32_t pointerId = 0;
    float x = 0.0f, y = 0.0f;
    bool isTouch = false;
    std::uint8_t button = 0;
    Key key = Key::Unknown;
    bool repeat = false;
    float wheelY = 0.0f;
    std::string text;
};

class WindowTest : public ::testing::Test {
protected:
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // made first, ended last
protected:
    void SetUp() override {
        Window::Options o;
        o.width = 200;
        o.height = 400;
        o.hidden = true;
        o.vsync = false;
        window_ = Window::Create(o);
        ASSERT_NE(window_, nullptr);
        std::vector<InputEvent> startup;
        window_->PollEvents(startup);  // whatever the X server sent while mapping
    }

    std::vector<InputEvent> Push(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        std::vector<InputEvent> out;
        window_->PollEvents(out);
        return out;
    }

    std::unique_ptr<Window> window_;
};

Expect Pointer(Type type, std::int32_t id, float x, float y, bool touch = false, std::uint8_t button = 0) {
    Expect e;
    e.type = type;
    e.pointerId = id;
    e.x = x;
    e.y = y;
    e.isTouch = touch;
    e.button = button;
    return e;
}

Expect KeyExpect(Type type, Key key, bool repeat = false) {
    Expect e;
    e.type = type;
    e.key = key;
    e.repeat = repeat;
    return e;
}

Expect WheelExpect(float x, float y, float wheelY) {
    Expect e = Pointer(Type::Wheel, 0, x, y);
    e.wheelY = wheelY;
    return e;
}

Expect TextExpect(std::string text) {
    Expect e;
    e.type = Type::Text;
    e.text = std::move(text);
    return e;
}

Expect Plain(Type type) {
    Expect e;
    e.type = type;
    return e;
}

void ExpectEvents(const std::vector<InputEvent>& got, const std::vector<Expect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const InputEvent& g = got[i];
        const Expect& w = want[i];
        EXPECT_EQ(g.type, w.type);
        EXPECT_EQ(g.pointerId, w.pointerId);
        EXPECT_FLOAT_EQ(g.x, w.x);
        EXPECT_FLOAT_EQ(g.y, w.y);
        EXPECT_EQ(g.isTouch, w.isTouch);
        EXPECT_EQ(g.button, w.button);
        EXPECT_EQ(g.key, w.key);
        EXPECT_EQ(g.repeat, w.repeat);
        EXPECT_FLOAT_EQ(g.wheelY, w.wheelY);
        EXPECT_EQ(g.text, w.text);
    }
}

TEST_F(WindowTest, OpensPortraitWithMatchingDrawable) {
    EXPECT_EQ(window_->Size(), glm::ivec2(200, 400));
    // Xvfb has one pixel per unit; a high-DPI screen would give a larger drawable of the same shape.
    EXPECT_EQ(window_->DrawableSize(), glm::ivec2(200, 400));
    EXPECT_FLOAT_EQ(window_->PixelsPerUnit(), 1.0f);
    EXPECT_EQ(window_->GetApi(), Window::Api::DesktopGL33);
    EXPECT_FALSE(window_->QuitRequested());
}

TEST_F(WindowTest, MouseWheelKeysAndTextBecomeInputEvents) {
    auto got =
        Push({MouseMove(5, 6), MouseButton(true, SDL_BUTTON_LEFT, 10, 20),
              MouseButton(true, SDL_BUTTON_RIGHT, 11, 21), MouseButton(false, SDL_BUTTON_RIGHT, 12, 22),
              MouseButton(false, SDL_BUTTON_MIDDLE, 1, 1),                    // never pressed: dropped
              MouseButton(true, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID),  // a finger's echo
              Wheel(2.0f, false), Wheel(1.5f, true), KeyEvent(true, SDL_SCANCODE_W),
              KeyEvent(true, SDL_SCANCODE_W, true), KeyEvent(false, SDL_SCANCODE_ESCAPE),
              KeyEvent(true, SDL_SCANCODE_F3), KeyEvent(true, SDL_SCANCODE_0), Text("h\xc3\xa9")});
    ExpectEvents(got, {
                          Pointer(Type::PointerMove, 0, 5, 6),
                          Pointer(Type::PointerDown, 0, 10, 20),
                          Pointer(Type::PointerDown, 0, 11, 21, false, 2),
                          Pointer(Type::PointerUp, 0, 12, 22, false, 2),
                          WheelExpect(7, 9, 2.0f),
                          WheelExpect(7, 9, -1.5f),
                          KeyExpect(Type::KeyDown, Key::W),
                          KeyExpect(Type::KeyDown, Key::W, true),
                          KeyExpect(Type::KeyUp, Key::Escape),
                          KeyExpect(Type::KeyDown, Key::F3),
                          KeyExpect(Type::KeyDown, Key::Num0),
                          TextExpect("h\xc3\xa9"),
                      });
}

TEST_F(WindowTest, FingersGetStablePointerIdsFromOneInScreenUnits) {
    auto got = Push({Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f),
                     Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f), Finger(SDL_FINGERUP, 77, 0.6f, 0.3f),
                     Finger(SDL_FINGERDOWN, 55, 1.0f, 1.0f),                      // takes the freed id 1
                     Finger(SDL_FINGERMOTION, 12345, 0.2f, 0.2f),                 // never went down: dropped
                     Finger(SDL_FINGERDOWN, 1, 0.3f, 0.3f, SDL_MOUSE_TOUCHID)});  // the mouse's echo
    ExpectEvents(got, {
                          Pointer(Type::PointerDown, 1, 100, 100, true),
                          Pointer(Type::PointerDown, 2, 20, 40, true),
                          Pointer(Type::PointerMove, 1, 120, 100, true),
                          Pointer(Type::PointerUp, 1, 120, 120, true),
                          Pointer(Type::PointerDown, 1, 200, 400, true),
                      });
}

TEST_F(WindowTest, FocusLossCancelsHeldPointersAndWindowStatesArrive) {
    auto got = Push({MouseButton(true, SDL_BUTTON_LEFT, 30, 40), Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f),
                     WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                     Finger(SDL_FINGERUP, 8, 0.5f, 0.5f),          // its press was cancelled
                     MouseButton(false, SDL_BUTTON_LEFT, 30, 40),  // likewise
                     WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
                     WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
                     WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 500)});
    ASSERT_GE(got.size(), 3u);
    // The mouse's cancel reports where the pointer is now, which Xvfb decides; only check the rest of it.
    got[2].x = got[2].y = 0.0f;
    ExpectEvents(got, {
                          Pointer(Type::PointerDown, 0, 30, 40),
                          Pointer(Type::PointerDown, 1, 100, 200, true),
                          Pointer(Type::PointerCancel, 0, 0, 0),
                          Pointer(Type::PointerCancel, 1, 100, 200, true),
                          Plain(Type::FocusLost),
                          Plain(Type::FocusGained),
                          Plain(Type::Minimized),
                          Plain(Type::Restored),  // once: a second restore of a shown window says nothing
                          Pointer(Type::Resized, 0, 300, 500),
                      });
    EXPECT_TRUE(window_->HasFocus());
    EXPECT_FALSE(window_->IsMinimized());
}

TEST_F(WindowTest, QuitEndsThePollLoopOnce) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_Event close = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    std::vector<InputEvent> out;
    EXPECT_FALSE(window_->PollEvents(out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::Quit);
    EXPECT_TRUE(window_->QuitRequested());
}

}  // namespace
}  // namespace eng
