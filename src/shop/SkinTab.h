#pragma once
// A tab of the shop (hats, full-body sets): its background takes the selected colour and sprite while its
// tab is shown, and its own look, remembered the first time, otherwise.

#include <string>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "skins/SkinsData.h"

namespace brawl {

// A shop tab (see the top of this file).
class SkinTab : public eng::Component {
public:
    SkinsData::SkinSlot Type = SkinsData::SkinSlot::Head;  // the slot this tab lists
    glm::vec4 selectedColor{1.0f};
    std::string selectedSprite;  // "" keeps the default sprite when selected
    eng::Ref<eng::Image> background;

    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }

    static void DeclareFields(eng::Fields<SkinTab>& f) {
        f.Add("Type", &SkinTab::Type)
            .Add("selectedColor", &SkinTab::selectedColor)
            .Add("selectedSprite", &SkinTab::selectedSprite)
            .Add("background", &SkinTab::background);
    }

private:
    bool defaultsTaken_ = false;
    bool selected_ = false;
    glm::vec4 defaultColor{1.0f};
    std::string defaultSprite;
};

}  // namespace brawl
