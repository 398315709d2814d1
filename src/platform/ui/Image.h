#pragma once
// A coloured rectangle, optionally showing a sprite: whole (Simple), nine-sliced by the sprite's borders
// (Sliced), or partly, by a fill amount (Filled: horizontal, vertical or radial over 360 degrees from an
// origin, clockwise or not). A material block carries named floats to the UI shader; the game greys
// images out with "_GrayscaleAmount" 0..1.

#include <string>
#include <vector>

#include "platform/base/EnumNames.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UITextureRegistry.h"

namespace eng {

// Image widget.
class Image final : public UIGraphic {
public:
    BRAWL_NESTED_ENUM(Type, Simple, Sliced, Filled);
    BRAWL_NESTED_ENUM(FillMethod, Horizontal, Vertical, Radial360);
    // Horizontal fills use Left/Right, vertical Bottom/Top, radial any (the edge the sweep starts from).
    BRAWL_NESTED_ENUM(FillOrigin, Left, Right, Bottom, Top);

    // Sprite by id (0: none) or by registered name (an unknown name logs once and shows no sprite).
    void SetSprite(UISpriteId id);
    void SetSprite(const std::string& name);
    UISpriteId Sprite() const;

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount);

    // Named material floats; the first set gives the image its own material block.
    void SetMaterialFloat(const std::string& name, float value);
    float GetMaterialFloat(const std::string& name, float fallback = 0.0f) const;
    bool HasMaterial() const { return !material.empty() || !materialFloats.empty(); }
    // Back to the plain UI shader.
    void ClearMaterial();

    void Populate(UIDrawList& out, const DrawContext& ctx) override;

    static void DeclareFields(Fields<Image>& f);

    std::string sprite;             // designer field: registered sprite name, default none
    Type imageType = Type::Simple;  // default Simple ("type" names the component in designer data)
    FillMethod fillMethod = FillMethod::Horizontal;  // default Horizontal
    FillOrigin fillOrigin = FillOrigin::Left;        // default Left
    float fillAmount = 1.0f;                         // 0..1, default 1
    bool fillClockwise = true;                       // radial sweep direction, default true
    bool preserveAspect = false;  // fit the sprite's aspect inside the rectangle, default false
    bool fillCenter = true;       // sliced: draw the middle part, default true
    std::string material;         // shader name, default "" (plain UI shader)
    // A named float of the image's material, as designer data writes it.
    struct MaterialFloat {
        std::string name;
        float value = 0.0f;
        static void DeclareFields(Fields<MaterialFloat>& f);
    };
    std::vector<MaterialFloat> materialFloats;  // default none

private:
    const UITextureRegistry::Sprite* ResolveSprite();

    UISpriteId spriteId_ = 0;
    std::string resolvedName_;
    bool warned_ = false;
};

}  // namespace eng
