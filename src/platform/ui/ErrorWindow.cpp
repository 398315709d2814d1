/*
 * Builds each kind of window as its own canvas in the persistent scene, with an Image panel
 * holding a title Label and a details Label. No pointer to it is kept: Show and ShownText find it
 * again by its root's name and reach the labels by path, so the object names used while building
 * and searching must stay the same.
 */
#include "platform/ui/ErrorWindow.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"

namespace eng {
namespace {

// Above every canvas the game makes.
constexpr int kSortOrder = 30000;
// Lines beyond this are summed up in one: the window must stay readable.
constexpr std::size_t kMaxLines = 8;

const char* RootName(ErrorWindow::Kind kind) {
    return kind == ErrorWindow::Kind::Blocking ? "Error Window" : "Error Banner";
}

GameObject* Find(Engine& engine, ErrorWindow::Kind kind) {
    return engine.PersistentScene().Find(RootName(kind));
}

// Creates a child anchored between two fractions of its parent. The centred pivot and zero
// position split the margin evenly between opposite sides.
UIRect* Stretched(Scene& scene, const char* name, Transform& parent, glm::vec2 min, glm::vec2 max) {
    GameObject* o = scene.CreateObject(name, &parent);
    auto* r = o->AddComponent<UIRect>();
    r->SetAnchors(min, max);
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition({0.0f, 0.0f});
    r->SetSizeDelta({-48.0f, -24.0f});  // a margin inside the anchors
    return r;
}

Label* Text(UIRect& rect, float size, glm::vec4 colour) {
    auto* l = rect.gameObject().AddComponent<Label>();
    l->fontSize = size;
    l->SetColor(colour);
    l->alignment = Label::Alignment::UpperLeft;
    l->richText = false;  // file names and messages are shown as they are
    l->bestFit = true;
    l->minFontSize = 18.0f;
    // Labels do not catch pointers, so whether the window blocks input depends on the panel's
    // image alone.
    l->raycastTarget = false;
    return l;
}

}  // namespace

// At most one window per kind exists at a time. Ten lines give a body of the first eight plus "(2
// more in the log)"; nothing is logged here, so the caller has to do that.
GameObject* ErrorWindow::Show(Engine& engine, Kind kind, const std::string& title,
                              const std::vector<std::string>& lines) {
    std::string body;
    for (std::size_t i = 0; i < lines.size() && i < kMaxLines; ++i) body += (i ? "\n" : "") + lines[i];
    if (lines.size() > kMaxLines)
        body += "\n(" + std::to_string(lines.size() - kMaxLines) + " more in the log)";

    // A living window gets new text in place and keeps its layout and colours, which depend on the
    // kind alone. A label that cannot be found is skipped.
    if (GameObject* existing = Find(engine, kind); existing != nullptr && existing->IsAlive()) {
        for (const auto& [part, text] :
             {std::pair<const char*, const std::string*>{"Panel/Title", &title},
              std::pair<const char*, const std::string*>{"Panel/Details", &body}}) {
            Transform* t = existing->transform().Find(part);
            if (Label* l = t != nullptr ? t->gameObject().GetComponent<Label>() : nullptr) l->SetText(*text);
        }
        return existing;
    }
    Scene& scene = engine.PersistentScene();
    GameObject* root = scene.CreateObject(RootName(kind));
    auto* canvas = root->AddComponent<Canvas>();
    // Both kinds can be up together; the blocking one, at 30001, then covers the banner at 30000.
    canvas->sortOrder = kSortOrder + (kind == Kind::Blocking ? 1 : 0);

    const bool blocking = kind == Kind::Blocking;
    // The banner starts at 0.86 of the height, so it takes the top 14 percent of the canvas.
    UIRect* panel =
        Stretched(scene, "Panel", root->transform(), {0.0f, blocking ? 0.0f : 0.86f}, {1.0f, 1.0f});
    // Undoes the margin from Stretched so the panel reaches the canvas edges; the title and
    // details inside it keep theirs.
    panel->SetSizeDelta({0.0f, 0.0f});
    auto* back = panel->gameObject().AddComponent<Image>();
    back->SetColor(blocking ? glm::vec4(0.08f, 0.05f, 0.07f, 0.94f) : glm::vec4(0.45f, 0.08f, 0.06f, 0.9f));
    // The blocking panel takes every press, so nothing behind it reacts.
    back->raycastTarget = blocking;

    UIRect* titleRect =
        Stretched(scene, "Title", panel->transform(), {0.0f, blocking ? 0.86f : 0.55f}, {1.0f, 0.98f});
    Text(*titleRect, blocking ? 64.0f : 44.0f, {1.0f, 0.85f, 0.3f, 1.0f})->SetText(title);
    UIRect* detailRect =
        Stretched(scene, "Details", panel->transform(), {0.0f, 0.05f}, {1.0f, blocking ? 0.84f : 0.55f});
    Text(*detailRect, blocking ? 36.0f : 30.0f, glm::vec4(1.0f))->SetText(body);
    scene.Place(*root);
    return root;
}

// Reads the text back from the labels, so it reflects what they hold now. The title "A" and the
// body "B" give "A\nB"; an empty title adds no leading line break.
std::string ErrorWindow::ShownText(Engine& engine, Kind kind) {
    GameObject* root = Find(engine, kind);
    if (root == nullptr || !root->IsAlive()) return "";
    std::string text;
    for (const char* part : {"Panel/Title", "Panel/Details"}) {
        Transform* t = root->transform().Find(part);
        const Label* l = t != nullptr ? t->gameObject().GetComponent<Label>() : nullptr;
        if (l != nullptr) text += (text.empty() ? "" : "\n") + l->text;
    }
    return text;
}

}  // namespace eng
