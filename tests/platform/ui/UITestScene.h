#pragma once
// A live scene with one canvas and the UI input router, for widget tests: nodes are real scene objects,
// pointer events go through UIInput exactly as the window runner would send them.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Runtime.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UIRect.h"
#include "support/RuntimeFixture.h"
#include "support/TestEvents.h"

namespace uitest {

class UITestScene : public test_support::RuntimeFixture {
protected:
    UITestScene() : RuntimeFixture(EngineOnly()) {}

    void SetUp() override {
        eng::Time::Reset();
        eng::Canvas::SetScreenSize({1080.0f, 1920.0f});
        engine.AddSystem(input);
        scene = &engine.CreateScene("UI");
        canvasObject = scene->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<eng::Canvas>();
    }
    // Scenes go before the fixture's members: widgets' disable hooks may still call test listeners.
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        engine.RemoveSystem(input);
    }

    // A node under `parent` (the canvas when null) with anchors collapsed at `anchor`.
    eng::UIRect* Node(const std::string& name, eng::GameObject* parent, glm::vec2 position, glm::vec2 size,
                      glm::vec2 anchor = glm::vec2(0.5f)) {
        eng::GameObject* o =
            scene->CreateObject(name, &(parent != nullptr ? parent : canvasObject)->transform());
        auto* r = o->AddComponent<eng::UIRect>();
        r->SetAnchors(anchor, anchor);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return r;
    }

    eng::InputEvent Pointer(eng::InputEvent::Type type, glm::vec2 p, double time = 0.0, int id = 0) {
        return eng::testinput::Pointer(type, id, p.x, p.y, time);
    }
    void Down(glm::vec2 p, double time = 0.0, int id = 0) {
        input.Process(Pointer(eng::InputEvent::Type::PointerDown, p, time, id));
    }
    void Move(glm::vec2 p, double time = 0.0, int id = 0) {
        input.Process(Pointer(eng::InputEvent::Type::PointerMove, p, time, id));
    }
    void Up(glm::vec2 p, double time = 0.0, int id = 0) {
        input.Process(Pointer(eng::InputEvent::Type::PointerUp, p, time, id));
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
    }
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    eng::UIInput input;
    eng::Scene* scene = nullptr;
    eng::GameObject* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;
};

// Screen centre of a node (screen units).
inline glm::vec2 Centre(const eng::UIRect& r) {
    const glm::vec4 s = r.ScreenRect();
    return {(s.x + s.z) * 0.5f, (s.y + s.w) * 0.5f};
}

}  // namespace uitest
