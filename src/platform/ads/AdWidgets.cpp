/*
 * Builds the objects and widgets that the consent and ad screens are assembled from. ScreenRoot
 * gives the canvas, Node and Fill place rectangles under it, and the Add functions put a picture,
 * text or button on such a node. Each returns what it made, so the caller can adjust it further.
 */
#include "platform/ads/AdWidgets.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"

namespace eng::adwidgets {

GameObject* ScreenRoot(Scene& scene, const std::string& name, int sortOrder) {
    GameObject* root = scene.CreateObject(name);
    auto* canvas = root->AddComponent<Canvas>();
    // The cards are laid out on the portrait reference: fitted inside any screen shape, a landscape
    // window included, they never lose their buttons off an edge.
    canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    canvas->sortOrder = sortOrder;
    return root;
}

GameObject* Node(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 position, glm::vec2 size) {
    GameObject* o = parent.scene().CreateObject(name, &parent.transform());
    auto* rect = o->AddComponent<UIRect>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetAnchoredPosition(position);
    // The size is added to the span between the anchors. Under a 920 wide parent, anchors from 0
    // to 1 with a width of -120 give 800, and Fill's zero size gives exactly the parent's.
    rect->SetSizeDelta(size);
    return o;
}

GameObject* Fill(GameObject& parent, const std::string& name) {
    return Node(parent, name, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
}

Image* AddImage(GameObject& node, const std::string& sprite, glm::vec4 color) {
    auto* image = node.AddComponent<Image>();
    if (!sprite.empty()) image->SetSprite(sprite);
    image->SetColor(color);
    return image;
}

Image* AddPanel(GameObject& node, glm::vec4 color) {
    Image* image = AddImage(node, "panel", color);
    image->imageType = Image::Type::Sliced;
    return image;
}

Label* AddLabel(GameObject& node, const std::string& text, float fontSize, glm::vec4 color) {
    auto* label = node.AddComponent<Label>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->alignment = Label::Alignment::MiddleCenter;
    label->bestFit = true;
    // Text too long for its rectangle may shrink to half the asked size, so 72 can go down to 36.
    label->minFontSize = fontSize * 0.5f;
    label->richText = false;  // designer and network texts are shown as written
    // Labels let the pointer through; otherwise a caption would catch the press meant for the
    // button under it.
    label->SetRaycastTarget(false);
    return label;
}

Button* AddButton(GameObject& node, const std::string& caption, float fontSize, glm::vec4 color) {
    AddPanel(node, color);
    auto* button = node.AddComponent<Button>();
    // The caption sits on a child of its own, stretched over the button, so panel and text are
    // separate objects.
    GameObject* text = Fill(node, "Caption");
    AddLabel(*text, caption, fontSize, {1.0f, 1.0f, 1.0f, 1.0f});
    return button;
}

}  // namespace eng::adwidgets
