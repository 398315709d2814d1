#pragma once
// Shows a full-body set on a whole character, spinning, in a window (the set earned by play): the
// character is the `skin` dresser's, placed and scaled inside the renderer, and it can dance.

#include <string>

#include "skins/ItemRenderer.h"
#include "skins/SkinController.h"

namespace brawl {

// A set shown on a character (see the top of this file).
class SkinRenderer : public ItemRenderer {
public:
    eng::Ref<SkinController> skin;  // the character shown

    // Dresses the character in the set named by `model` at `offset`, scaled uniformly, and spins it.
    void Show(const eng::TemplateRef<>& model, glm::vec3 offset, float scaleMultiplier = 1.0f) override;
    // Plays the named animation state on the character ("Dance1").
    void PlayAnimation(const std::string& name);

    static void DeclareFields(eng::Fields<SkinRenderer>& f) {
        DeclareItemFields(f);
        f.Add("skin", &SkinRenderer::skin);
    }
};

}  // namespace brawl
