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

    // The screen's rectangle size in canvas units: its UIRect's when it has one (the real screen),
    // otherwise a size of its own (screens without a canvas, as in tests).
    glm::vec2 RectSize() const;
    void SetRectSize(glm::vec2 size);
    // The designed size covers a canvas of the reference's shape; a canvas of another shape (a landscape
    // screen's is longer) needs it this much larger, by the ratio of the diagonals (at least 1).
    float CoverScale() const;
    // Its transparency group's alpha (1 from creation on), or its own value without a group.
    float GroupAlpha() const;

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
