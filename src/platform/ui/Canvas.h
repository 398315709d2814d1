#pragma once
// The root of one UI tree. It turns the screen (device-independent units, fed by the runner) into canvas
// units with a scaler that keeps the designers' reference resolution: the scale factor blends the width
// ratio and the height ratio in log space by matchWidthOrHeight,
//
//     scale = 2 ^ lerp(log2(screen.x / reference.x), log2(screen.y / reference.y), match)
//
// so 0 keeps the reference width across the screen, 1 keeps the reference height, and 0.5 is the
// geometric mean (a screen twice as wide and half as tall keeps scale 1, which a linear blend would not).
// A blend fits one screen shape: the designers' portrait layout overflows a landscape screen at any
// fixed match. screenMatchMode Expand matches whichever side is shorter relative to the reference
//
//     scale = min(screen.x / reference.x, screen.y / reference.y)
//
// so the whole reference rectangle fits inside every screen: centred windows keep their size on screen
// and stay wholly visible, and the canvas grows past the reference on the long side, where nodes anchored
// to the canvas's edges and corners follow the screen's. Shrink takes the larger ratio instead (the
// canvas never exceeds the reference; it crops). On a screen of the reference's own shape all three
// give the same scale.
// The canvas is screen / scale canvas units large. Canvases draw by ascending sortOrder (higher on top).
//
// Canvases nested inside another canvas's tree are plain nodes of that tree.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/base/EnumNames.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIAffine.h"
#include "platform/ui/UIDrawList.h"

namespace eng {

template <class Owner>
class Fields;
class GameObject;

// A screen-space UI tree: scaler, layout pass, draw-list building and hit testing.
class Canvas final : public Component {
public:
    // How the scale follows the screen's shape (see the top of this file).
    BRAWL_NESTED_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink);

    // The screen the UI covers, in device-independent units (the window runner sets it on every resize).
    // Default 1080 x 1920 so headless runs lay out at the reference size. Kept per run.
    static glm::vec2 ScreenSize();
    static void SetScreenSize(glm::vec2 size);

    // The scaler's factor (screen units per canvas unit) for a screen, a reference and a match value.
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
    // The same for any match mode (the match value counts only for MatchWidthOrHeight).
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode, float match);

    float ScaleFactor() const {
        return ScaleFor(ScreenSize(), referenceResolution, screenMatchMode, matchWidthOrHeight);
    }
    // Canvas size in canvas units.
    glm::vec2 Size() const { return ScreenSize() / ScaleFactor(); }
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);

    // Canvas units (origin bottom-left, y up) to screen units (origin top-left, y down) and back.
    UIAffine CanvasToScreen() const;
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screenPoint) const;

    // Lays the tree out and appends its quads in draw order.
    void BuildDrawList(UIDrawList& out) const;
    // The object of the topmost raycast-target graphic under a screen point, or null. Subtrees of groups
    // that do not block raycasts, inactive objects, disabled graphics and parts outside a pager's
    // viewport are not hit.
    GameObject* Raycast(glm::vec2 screenPoint) const;

    // Active, enabled root canvases, back to front (ascending sortOrder; ties in the order they were
    // enabled, so a popup canvas enabled later draws over an older one of the same order).
    static std::vector<Canvas*> RootCanvases();
    // The whole UI of the frame: every root canvas back to front. Clears `out` first.
    static void BuildAll(UIDrawList& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;
    static void DeclareFields(Fields<Canvas>& f);

    glm::vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units, default 1080 x 1920 (portrait)
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;  // default MatchWidthOrHeight
    float matchWidthOrHeight = 0.0f;  // 0 matches width .. 1 matches height (MatchWidthOrHeight), default 0
    int sortOrder = 0;                // higher draws on top and gets input first, default 0

    // One visited node of the tree in draw order (valid within one call; never kept across frames).
    struct Node {
        GameObject* object = nullptr;
        UIAffine toScreen;     // node frame to screen units
        glm::vec4 rect{0.0f};  // the node's rectangle in its frame (x0, y0, x1, y1)
        glm::vec4 clip{0.0f};  // screen units, when hasClip
        float alpha = 1.0f;    // product of the groups above (and on) the node
        bool hasClip = false;
        bool raycasts = true;  // no group above stops raycasts
    };
    // Lays out the tree (layout groups included) and lists its active nodes in draw order.
    void Collect(std::vector<Node>& out) const;

private:
    // The run's screen and its enabled canvases in enable order (searching the scenes for them every
    // frame costs more than the whole draw-list pass).
    struct RunState {
        glm::vec2 screenSize{1080.0f, 1920.0f};
        std::vector<Canvas*> enabled;
    };
    static RunState* Run();
};

}  // namespace eng
