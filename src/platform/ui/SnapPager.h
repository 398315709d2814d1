#pragma once
// A horizontal pager on a viewport node: the pages are the children of `content` (usually lined up by a
// HorizontalLayoutGroup). The pointer drags the content; on release it snaps to the page nearest to the
// viewport's centre, or, after a fast flick, to the next or previous page from the one the drag started
// on. The viewport clips what it shows (and what can be tapped) to its rectangle.
//
// onPageChanged fires once per change of CurrentPage (on release or SetPage), not while dragging.

#include <deque>

#include "platform/base/Object.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIPointerHandler.h"

namespace eng {

template <class Owner>
class Fields;
class UIRect;

// Horizontal snap pager.
class SnapPager final : public UIPointerHandler {
public:
    int CurrentPage() const { return currentPage_; }
    int PageCount() const;
    // Moves to page `index` (clamped); animated slides there over snapTime, otherwise jumps.
    void SetPage(int index, bool animated = true);
    void NextPage() { SetPage(currentPage_ + 1); }
    void PreviousPage() { SetPage(currentPage_ - 1); }
    bool IsDragging() const { return dragging_; }
    // True while sliding towards the current page.
    bool IsMoving() const { return moving_; }

    UIEvent<int> onPageChanged;

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void DeclareFields(Fields<SnapPager>& f);

    Ref<UIRect> content;        // the node whose children are the pages
    bool clipContent = true;    // clip drawing and taps to the viewport, default true
    float snapTime = 0.25f;     // seconds (unscaled) of the slide to a page, default 0.25
    float flickSpeed = 800.0f;  // canvas units per second that make a release a flick, default 800
    float flickWindow = 0.1f;   // seconds of drag history the release speed is measured over, default 0.1

private:
    // Content x (anchored position) that centres page `index` in the viewport.
    float ContentXForPage(int index) const;
    int NearestPage() const;
    float ContentX() const;
    void SetContentX(float x);
    void ChangePage(int index);

    int currentPage_ = 0;
    bool dragging_ = false;
    bool moving_ = false;
    int dragStartPage_ = 0;
    float dragStartX_ = 0.0f;
    glm::vec2 dragStartPointer_{0.0f};
    float slideFrom_ = 0.0f;
    float slideElapsed_ = 0.0f;
    struct Sample {
        double time;
        float x;  // canvas units
    };
    std::deque<Sample> samples_;
};

}  // namespace eng
