/*
 * Animates single widget properties by pairing a getter with a setter and handing both to the
 * current run's tween system. Each public function picks the property, its value type and its
 * accessors; the shared template adds the system lookup, the guarded component reference, the
 * owner and the target key. The call itself moves nothing: the system reads the start value when
 * the tween starts and drives the setter from its updates.
 */
#include "platform/tween/UITweens.h"

#include "platform/anim/BlendShapeMesh.h"
#include "platform/base/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIRect.h"

namespace eng::Tweens {
namespace {

// Getter and setter re-resolve the component each call, so a widget destroyed mid-tween is never touched.
template <class T, class C, class Get, class Set>
Tween Make(C& component, Get get, Set set, T target, float duration) {
    TweenSystem* system = TweenSystem::Current();
    // Without a system the caller still gets a Tween, but a default-constructed one bound to no
    // system.
    if (system == nullptr) {
        Debug::LogError("a tween was asked for but no tween system runs");
        return Tween{};
    }
    // The lambdas outlive this call, so they capture this Ref by value and not the component
    // parameter.
    Ref<C> ref(&component);
    return system
        ->To<T>(
            component.gameObject().Id(),
            [ref, get]() -> T {
                C* c = ref.Get();
                // The zero value given for a vanished widget reaches nothing, because the setter
                // resolves the same reference and then skips.
                return c != nullptr ? get(*c) : T{};
            },
            [ref, set](const T& v) {
                if (C* c = ref.Get()) set(*c, v);
            },
            target, duration)
        .SetTarget(component.transform().Id());
}

}  // namespace

Tween Size(UIRect& rect, glm::vec2 target, float duration) {
    return Make<glm::vec2>(
        rect, [](UIRect& r) { return r.Size(); }, [](UIRect& r, const glm::vec2& v) { r.SetSize(v); }, target,
        duration);
}
Tween AnchorPos(UIRect& rect, glm::vec2 target, float duration) {
    return Make<glm::vec2>(
        rect, [](UIRect& r) { return r.AnchoredPosition(); },
        [](UIRect& r, const glm::vec2& v) { r.SetAnchoredPosition(v); }, target, duration);
}
Tween Colour(UIGraphic& graphic, glm::vec4 target, float duration) {
    return Make<glm::vec4>(
        graphic, [](UIGraphic& g) { return g.Color(); },
        [](UIGraphic& g, const glm::vec4& v) { g.SetColor(v); }, target, duration);
}
Tween Fade(UIGraphic& graphic, float targetAlpha, float duration) {
    return Make<float>(
        graphic, [](UIGraphic& g) { return g.Alpha(); }, [](UIGraphic& g, const float& v) { g.SetAlpha(v); },
        targetAlpha, duration);
}
// The canvas walk multiplies an enabled group's alpha into its whole subtree, so this fades the
// widgets beneath without changing their own colours.
Tween Fade(CanvasGroup& group, float targetAlpha, float duration) {
    return Make<float>(
        group, [](CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, const float& v) { g.SetAlpha(v); }, targetAlpha, duration);
}
Tween Fill(Image& image, float targetAmount, float duration) {
    return Make<float>(
        image, [](Image& i) { return i.FillAmount(); }, [](Image& i, const float& v) { i.SetFillAmount(v); },
        targetAmount, duration);
}
Tween BlendShapeWeight(BlendShapeMesh& mesh, int index, float target, float duration) {
    return Make<float>(
        mesh, [index](BlendShapeMesh& m) { return m.GetWeight(index); },
        [index](BlendShapeMesh& m, const float& v) { m.SetWeight(index, v); }, target, duration);
}

}  // namespace eng::Tweens
