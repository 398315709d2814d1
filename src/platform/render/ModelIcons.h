#pragma once
// Icons of 3D models for the UI (shop buttons, reward pictures): a template is built off to the side,
// drawn into an off-screen target from a three-quarter view that frames it, and the picture is
// registered as a UI sprite under the given name. Needs the running render system (a GL context).

#include <string>

#include "platform/ui/UITextureRegistry.h"

namespace eng {

class Template;
class RenderSystem;

class ModelIcons {
public:
    // 0 (logged) when there is no render system or the template builds nothing visible.
    static UISpriteId Render(RenderSystem& render, const Template& model, const std::string& spriteName,
                             int pixels = 256);
};

}  // namespace eng
