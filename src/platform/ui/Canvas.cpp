/*
 * Flattens a canvas's object tree into a list of nodes, then draws or hit-tests from that list.
 * Collect seeds a WalkState at the root and Walk carries it down, composing transforms, alpha and
 * clips, and running each layout group before its children are placed. BuildDrawList reads the
 * list forwards and Raycast backwards, so what draws last is hit first. The screen size and the
 * enabled canvases live in the current run's RunState, whose canvas list is kept by OnEnable,
 * OnDisable and the destructor.
 */
#include "platform/ui/Canvas.h"

#include "platform/base/RunContext.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/UIComponentKind.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIRect.h"

namespace eng {

namespace {

// A rectangle in its own frame, with the pivot at the origin: size (200, 100) and pivot (0.5, 0)
// give (-100, 0, 100, 100).
glm::vec4 RectOf(glm::vec2 size, glm::vec2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, (1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y};
}

// What a node hands down to its children. Walk works on a copy, so one sibling's group or mask
// does not leak into the next.
struct WalkState {
    UIAffine toCanvas;
    glm::vec4 rect{0.0f};
    float alpha = 1.0f;
    glm::vec4 clip{0.0f};
    bool hasClip = false;
    bool raycasts = true;
};

// The parts of a node the passes care about, from one scan of its components.
struct Parts {
    UIRect* rect = nullptr;
    CanvasGroup* group = nullptr;
    HorizontalLayoutGroup* layout = nullptr;
    SnapPager* pager = nullptr;
    bool mask = false;
};

// The first living component of each kind wins. Only masks are filtered by Enabled() here; callers
// must check it themselves for the group, layout and pager. The static_casts rely on the kind bits
// matching the real type.
Parts PartsOf(const GameObject& object) {
    Parts p;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        const std::uint8_t bits = UIComponentKind::Of(*c);
        if (bits == UIComponentKind::None) continue;
        if ((bits & UIComponentKind::Rect) != 0 && p.rect == nullptr) p.rect = static_cast<UIRect*>(c.get());
        if ((bits & UIComponentKind::Group) != 0 && p.group == nullptr)
            p.group = static_cast<CanvasGroup*>(c.get());
        if ((bits & UIComponentKind::Layout) != 0 && p.layout == nullptr) {
            p.layout = static_cast<HorizontalLayoutGroup*>(c.get());
        }
        if ((bits & UIComponentKind::Pager) != 0 && p.pager == nullptr)
            p.pager = static_cast<SnapPager*>(c.get());
        if ((bits & UIComponentKind::Mask) != 0 && c->Enabled()) p.mask = true;
    }
    return p;
}

// Pre-order walk: a node is listed before its children, which puts children on top of it. An
// inactive or dead object drops its whole subtree. A node without a UIRect keeps its parent's
// frame and rectangle.
void Walk(const Transform& t, const WalkState& parent, const UIAffine& canvasToScreen,
          std::vector<Canvas::Node>& out) {
    GameObject& object = t.gameObject();
    if (!object.ActiveInHierarchy() || !object.IsAlive()) return;
    const Parts parts = PartsOf(object);
    WalkState s = parent;
    if (parts.rect != nullptr) {
        glm::vec2 size;
        const UIAffine local = parts.rect->PlaceIn(parent.rect, size);
        s.toCanvas = parent.toCanvas * local;
        s.rect = RectOf(size, parts.rect->Pivot());
    }
    if (parts.group != nullptr && parts.group->Enabled()) {
        s.alpha *= parts.group->Alpha();
        s.raycasts = s.raycasts && parts.group->BlocksRaycasts();
    }
    const UIAffine toScreen = canvasToScreen * s.toCanvas;
    // Recorded before this node's own mask narrows the clip, so a masking node is cut by the masks
    // above it but not by itself.
    Canvas::Node node{&object, toScreen, s.rect, s.clip, s.alpha, s.hasClip, s.raycasts};
    out.push_back(node);

    // Must run before the child loop below, which reads the positions the layout sets.
    if (parts.layout != nullptr && parts.layout->Enabled()) parts.layout->ApplyIn(s.rect);
    if (parts.mask || (parts.pager != nullptr && parts.pager->Enabled() && parts.pager->clipContent)) {
        const glm::vec4 b = toScreen.Bounds(s.rect);
        if (s.hasClip) {
            // Nested clips intersect: (0, 0, 100, 100) with (50, 20, 200, 80) leaves (50, 20, 100,
            // 80).
            s.clip = glm::vec4(std::max(s.clip.x, b.x), std::max(s.clip.y, b.y), std::min(s.clip.z, b.z),
                               std::min(s.clip.w, b.w));
        } else {
            s.clip = b;
        }
        s.hasClip = true;
        if (s.clip.z <= s.clip.x || s.clip.w <= s.clip.y) return;  // nothing of the subtree can show
    }
    for (const Transform* child : t.Children()) Walk(*child, s, canvasToScreen, out);
}

bool InClip(const Canvas::Node& n, glm::vec2 p) {
    return !n.hasClip || (p.x >= n.clip.x && p.x <= n.clip.z && p.y >= n.clip.y && p.y <= n.clip.w);
}

}  // namespace

// Null when there is no current run, so each caller has to cope with that.
Canvas::RunState* Canvas::Run() {
    RunContext* run = RunContext::Current();
    return run != nullptr ? &run->State<RunState>() : nullptr;
}

glm::vec2 Canvas::ScreenSize() {
    const RunState* run = Run();
    return run != nullptr ? run->screenSize : RunState{}.screenSize;
}

void Canvas::SetScreenSize(glm::vec2 size) {
    // A minimised window reports zero; keep a usable size so layouts never divide by zero.
    if (RunState* run = Run()) run->screenSize = glm::max(size, glm::vec2(1.0f));
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode, float match) {
    // Repeated from the overload above because Expand and Shrink return without reaching it.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    switch (mode) {
        case ScreenMatchMode::Expand:
            // Screen 1920 x 1080 against reference 1080 x 1920 has ratios of about 1.78 and 0.56:
            // Expand takes 0.56, Shrink 1.78.
            return std::min(screen.x / reference.x, screen.y / reference.y);
        case ScreenMatchMode::Shrink:
            return std::max(screen.x / reference.x, screen.y / reference.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    return ScaleFor(screen, reference, match);
}

void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
}

UIAffine Canvas::CanvasToScreen() const {
    const float s = ScaleFactor();
    // The negative y axis flips the direction and the offset moves the origin to the screen's
    // bottom edge: at scale 0.5 on a screen 1920 high, canvas point (100, 200) lands at (50,
    // 1820).
    return UIAffine{glm::vec2(s, 0.0f), glm::vec2(0.0f, -s), glm::vec2(0.0f, ScreenSize().y)};
}

glm::vec2 Canvas::ScreenToCanvasPoint(glm::vec2 screenPoint) const {
    return CanvasToScreen().Inverse().Apply(screenPoint);
}

void Canvas::Awake() {
    if (GetComponent<UIRect>() == nullptr) gameObject().AddComponent<UIRect>();
}

// The root's size comes from the screen and the scaler; its UIRect supplies just the pivot.
// Although const, this moves child rectangles through the layout groups.
void Canvas::Collect(std::vector<Node>& out) const {
    out.clear();
    const UIRect* rootRect = GetComponent<UIRect>();
    const glm::vec2 size = Size();
    const glm::vec2 pivot = rootRect != nullptr ? rootRect->Pivot() : glm::vec2(0.5f);
    WalkState root;
    // Puts the rectangle's lower-left corner on the canvas origin for any pivot: size 1080 x 1920
    // with a centre pivot shifts by (540, 960), and the rectangle starts at (-540, -960).
    root.toCanvas.t = size * pivot;
    root.rect = RectOf(size, pivot);
    const UIAffine toScreen = CanvasToScreen();
    Node node{&gameObject(), toScreen * root.toCanvas, root.rect, glm::vec4(0.0f), 1.0f, false, true};
    const Parts parts = PartsOf(gameObject());
    if (parts.group != nullptr && parts.group->Enabled()) {
        root.alpha = node.alpha = parts.group->Alpha();
        root.raycasts = node.raycasts = parts.group->BlocksRaycasts();
    }
    out.push_back(node);
    if (parts.layout != nullptr && parts.layout->Enabled()) parts.layout->ApplyIn(root.rect);
    for (const Transform* child : transform().Children()) Walk(*child, root, toScreen, out);
}

// Appends without clearing, so BuildAll can stack several canvases in one list.
void Canvas::BuildDrawList(UIDrawList& out) const {
    if (!IsActiveAndEnabled()) return;
    std::vector<Node> nodes;
    Collect(nodes);
    for (const Node& n : nodes) {
        UIGraphic::DrawContext ctx{n.toScreen, n.rect, n.alpha, n.clip, n.hasClip};
        for (const auto& c : n.object->Components()) {
            if ((UIComponentKind::Of(*c) & UIComponentKind::Graphic) == 0) continue;
            auto* g = static_cast<UIGraphic*>(c.get());
            if (!g->IsAlive() || !g->Enabled()) continue;
            g->Populate(out, ctx);
        }
    }
}

// Tests this canvas's tree alone; the order among canvases is up to the caller. Alpha is not
// looked at, so a fully transparent raycast target still catches the pointer.
GameObject* Canvas::Raycast(glm::vec2 screenPoint) const {
    if (!IsActiveAndEnabled()) return nullptr;
    std::vector<Node> nodes;
    Collect(nodes);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Node& n = *it;
        if (!n.raycasts || !InClip(n, screenPoint)) continue;
        bool target = false;
        for (const auto& c : n.object->Components()) {
            if ((UIComponentKind::Of(*c) & UIComponentKind::Graphic) == 0) continue;
            const auto* g = static_cast<const UIGraphic*>(c.get());
            if (g->IsAlive() && g->Enabled() && g->RaycastTarget()) target = true;
        }
        if (!target) continue;
        // The clip was tested in screen units, but the rectangle is tested in the node's own
        // frame, so rotated or scaled nodes are hit by their real shape.
        const glm::vec2 p = n.toScreen.Inverse().Apply(screenPoint);
        if (p.x >= n.rect.x && p.x <= n.rect.z && p.y >= n.rect.y && p.y <= n.rect.w) return n.object;
    }
    return nullptr;
}

void Canvas::OnEnable() {
    RunState* run = Run();
    if (run == nullptr) return;
    // Guards against a double entry, which would draw the canvas twice. A canvas enabled again
    // goes to the end, since OnDisable removed it.
    if (std::find(run->enabled.begin(), run->enabled.end(), this) == run->enabled.end())
        run->enabled.push_back(this);
}

void Canvas::OnDisable() {
    if (RunState* run = Run()) std::erase(run->enabled, this);
}

// The list holds raw pointers, so a canvas must leave it before its memory goes; erasing one that
// OnDisable already removed does nothing.
Canvas::~Canvas() {
    if (RunState* run = Run()) std::erase(run->enabled, this);
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    RunState* run = Run();
    if (run == nullptr) return roots;
    for (Canvas* c : run->enabled) {
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        const Transform* parent = c->transform().Parent();
        // The search starts at the parent so that the canvas does not find itself. Nested canvases
        // are left out because the outer canvas's walk already lists their objects.
        if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>(true) != nullptr) continue;
        roots.push_back(c);
    }
    // Must be stable to keep enable order among equals: A, B, C with orders 5, 0, 5 come out as B,
    // A, C.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return roots;
}

void Canvas::BuildAll(UIDrawList& out) {
    out.Clear();
    for (Canvas* c : RootCanvases()) c->BuildDrawList(out);
}

// Binds the members directly, bypassing the clamp in SetMatchWidthOrHeight; ScaleFor clamps the
// match again for this reason.
void Canvas::DeclareFields(Fields<Canvas>& f) {
    f.Add("referenceResolution", &Canvas::referenceResolution)
        .Add("screenMatchMode", &Canvas::screenMatchMode)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Add("sortOrder", &Canvas::sortOrder);
}

}  // namespace eng
