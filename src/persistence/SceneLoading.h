#pragma once
// The loading screen: a full-screen rectangle that grows over the old scene while the next one loads
// and shrinks away once it is live.

#include <optional>

#include <glm/glm.hpp>

#include "core/ComponentSingleton.h"
#include "persistence/SceneLoadingSettings.h"
#include "platform/tween/Tween.h"

namespace brawl {

class SceneLoading : public ComponentSingleton<SceneLoading> {
public:
    // Unset until the screen is first shown or hidden; then the rectangle's size at that moment.
    std::optional<glm::vec2> defaultSize;
    bool IsFull = false;

    void Awake() override;
    void Show();
    void Hide();

    // The rectangle's size in canvas units. Seam: the UI rectangle (UIRect) is not built yet, so the
    // screen keeps its size here; once it exists these read and write the rectangle.
    glm::vec2 RectSize() const { return rectSize_; }
    void SetRectSize(glm::vec2 size) { rectSize_ = size; }
    // Seam for the transparency group's alpha (CanvasGroup), kept here until the UI lands.
    float GroupAlpha() const { return groupAlpha_; }

    static void DeclareFields(eng::Fields<SceneLoading>& f) {
        DeclareSingletonFields(f);
        f.template Add<glm::vec2>("size", &SceneLoading::rectSize_);
    }

private:
    const SceneLoadingSettings& settings() const;
    eng::Tween SizeTween(glm::vec2 target, float duration);

    glm::vec2 rectSize_{1080.0f, 1920.0f};
    float groupAlpha_ = 0.0f;
};

}  // namespace brawl
