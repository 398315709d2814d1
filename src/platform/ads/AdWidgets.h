#pragma once
// The few widget-building steps the ad and consent screens share. Screens are built in code from the
// network's designer data, on a canvas of their own that draws above the game.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {

class Button;
class GameObject;
class Image;
class Label;
class Scene;

namespace adwidgets {

// A root object with a canvas (reference 1080 x 1920, fitted inside the screen whatever its shape) drawn
// above every canvas of a lower sortOrder.
GameObject* ScreenRoot(Scene& scene, const std::string& name, int sortOrder);
// A child with a rectangle between the anchors, offset and sized in canvas units.
GameObject* Node(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 position, glm::vec2 size);
// A child filling its parent.
GameObject* Fill(GameObject& parent, const std::string& name);
Image* AddImage(GameObject& node, const std::string& sprite, glm::vec4 color);
// The rounded "panel" picture behind a card or a button, nine-sliced: its corners keep their drawn size
// however large the panel, where a stretched picture would blur them.
Image* AddPanel(GameObject& node, glm::vec4 color);
Label* AddLabel(GameObject& node, const std::string& text, float fontSize, glm::vec4 color);
// A panel-backed button with a centred caption.
Button* AddButton(GameObject& node, const std::string& caption, float fontSize, glm::vec4 color);

}  // namespace adwidgets
}  // namespace eng
