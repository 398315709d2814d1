/*
 * Moves a row of pages by changing the content's anchored x. A drag moves the content directly and
 * records samples of its travel; the release picks a page from position and speed, and SetPage
 * starts a slide that Update carries out. currentPage_ changes only in ChangePage, which also
 * fires the event. Target positions are measured from the live rectangles whenever needed, not
 * stored.
 */
#include "platform/ui/SnapPager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/UIRect.h"

namespace eng {

namespace {

// Inactive children and children without a UIRect are not pages, so page indices shift when a
// child is switched on or off.
std::vector<UIRect*> Pages(const UIRect& content) {
    std::vector<UIRect*> pages;
    for (Transform* child : content.transform().Children()) {
        if (!child->gameObject().ActiveSelf()) continue;
        if (auto* r = child->gameObject().GetComponent<UIRect>()) pages.push_back(r);
    }
    return pages;
}

glm::vec2 CentreInCanvas(const UIRect& r) {
    const glm::vec4 rect = r.LocalRect();
    return r.LocalToCanvas().Apply({(rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f});
}

}  // namespace

int SnapPager::PageCount() const {
    const UIRect* c = content.Get();
    return c != nullptr ? static_cast<int>(Pages(*c).size()) : 0;
}

float SnapPager::ContentX() const {
    const UIRect* c = content.Get();
    return c != nullptr ? c->AnchoredPosition().x : 0.0f;
}

void SnapPager::SetContentX(float x) {
    if (UIRect* c = content.Get()) c->SetAnchoredPosition({x, c->AnchoredPosition().y});
}

float SnapPager::ContentXForPage(int index) const {
    UIRect* c = content.Get();
    const UIRect* viewport = GetComponent<UIRect>();
    if (c == nullptr || viewport == nullptr) return 0.0f;
    if (const auto* layout = c->GetComponent<HorizontalLayoutGroup>();
        layout != nullptr && layout->Enabled()) {
        layout->Apply();  // page positions must be current even before the canvas's next layout pass
    }
    const std::vector<UIRect*> pages = Pages(*c);
    // Without pages the answer is the current x, so the content stays where it is.
    if (pages.empty()) return ContentX();
    index = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
    const glm::vec2 shift =
        CentreInCanvas(*viewport) - CentreInCanvas(*pages[static_cast<std::size_t>(index)]);
    UIAffine parentToCanvas;
    glm::vec4 parentRect;
    c->ParentFrame(parentToCanvas, parentRect);
    // The shift is converted as a vector, so only the parent's scale and rotation matter. With x
    // at -100, a page centre at 350 and the viewport centre at 200, the shift is -150 and the
    // result -250; under a parent scaled by 2 it is -100 - 75 = -175.
    return ContentX() + parentToCanvas.Inverse().ApplyVector(shift).x;
}

int SnapPager::NearestPage() const {
    const int count = PageCount();
    int best = 0;
    float bestDistance = 0.0f;
    const float x = ContentX();
    for (int i = 0; i < count; ++i) {
        const float d = std::abs(ContentXForPage(i) - x);
        // The strict comparison gives a tie to the lower index. With no pages the result is 0.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void SnapPager::ChangePage(int index) {
    if (index == currentPage_) return;
    // Set before the event, so a listener that asks for CurrentPage gets the new page.
    currentPage_ = index;
    onPageChanged.Invoke(index);
}

void SnapPager::SetPage(int index, bool animated) {
    const int count = PageCount();
    index = count > 0 ? std::clamp(index, 0, count - 1) : 0;
    ChangePage(index);
    if (animated) {
        // The slide starts from wherever the content is now, so a call during a slide or after a
        // drag causes no jump.
        slideFrom_ = ContentX();
        slideElapsed_ = 0.0f;
        moving_ = true;
    } else {
        SetContentX(ContentXForPage(index));
        moving_ = false;
    }
}

void SnapPager::OnBeginDrag(const PointerEvent& e) {
    dragging_ = true;
    moving_ = false;
    dragStartPage_ = currentPage_;
    dragStartX_ = ContentX();
    dragStartPointer_ = e.position;
    samples_.clear();
    samples_.push_back({e.time, 0.0f});
}

void SnapPager::OnDrag(const PointerEvent& e) {
    if (!dragging_) return;
    UIRect* c = content.Get();
    if (c == nullptr) return;
    // The pointer's travel in the content's parent frame, so the content sticks to the finger.
    const UIRect* parent = c->ParentRect();
    const UIAffine toScreen = parent != nullptr ? parent->LocalToScreen() : c->LocalToScreen();
    // Travel is taken from the start of the drag, not added up per event, so rounding errors do
    // not build up.
    const float dx = toScreen.Inverse().ApplyVector(e.position - dragStartPointer_).x;
    SetContentX(dragStartX_ + dx);
    samples_.push_back({e.time, dx});
    // At least two samples stay, so a speed can still be worked out after a pause. A finger that
    // rested before release then gives a long time span and a low speed, not a flick.
    while (samples_.size() > 2 && e.time - samples_.front().time > static_cast<double>(flickWindow)) {
        samples_.pop_front();
    }
}

void SnapPager::OnEndDrag(const PointerEvent& e) {
    if (!dragging_) return;
    // The release counts as a last move. This must come before dragging_ is cleared, or OnDrag
    // would ignore it.
    OnDrag(e);
    dragging_ = false;
    float speed = 0.0f;  // canvas units per second, content moving right is positive
    if (samples_.size() >= 2) {
        const Sample& a = samples_.front();
        const Sample& b = samples_.back();
        const double dt = b.time - a.time;
        // Samples at almost the same time leave the speed at 0 instead of dividing by nearly
        // nothing.
        if (dt > 1e-4) speed = static_cast<float>((b.x - a.x) / dt);
    }
    int target = NearestPage();
    if (std::abs(speed) >= flickSpeed) {
        // Content moving left shows the next page.
        const int dir = speed < 0.0f ? 1 : -1;
        const int flick = dragStartPage_ + dir;
        // A flick never pulls back a longer drag: starting on page 1 and flicking left gives page
        // 2 if page 1 is nearest, but stays at 3 if page 3 is. SetPage clamps a flick past either
        // end.
        target = dir > 0 ? std::max(target, flick) : std::min(target, flick);
    }
    SetPage(target, true);
}

void SnapPager::Start() {
    if (PageCount() > 0) SetContentX(ContentXForPage(currentPage_));
}

void SnapPager::Update() {
    const int count = PageCount();
    // When pages disappear, the pager jumps to the last one left, which also fires onPageChanged.
    if (count > 0 && currentPage_ >= count) SetPage(count - 1, false);
    if (!moving_ || dragging_) return;
    slideElapsed_ += Time::UnscaledDeltaTime();
    const float t = snapTime > 0.0f ? std::min(1.0f, slideElapsed_ / snapTime) : 1.0f;
    // Cubic ease-out, fast at first and slow at the end: at half the time the content has covered
    // 1 - 0.125 = 0.875 of the way.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    // Measured again on each update, so the slide still ends centred if the layout changes on the
    // way.
    const float target = ContentXForPage(currentPage_);
    SetContentX(slideFrom_ + (target - slideFrom_) * eased);
    if (t >= 1.0f) moving_ = false;
}

// Settles on the current page at once, so the content is not left between pages. An unfinished
// drag goes back to its page, as dragging does not change currentPage_.
void SnapPager::OnDisable() {
    if (dragging_ || moving_) {
        dragging_ = false;
        SetPage(currentPage_, false);
    }
}

void SnapPager::DeclareFields(Fields<SnapPager>& f) {
    f.Add("content", &SnapPager::content)
        .Add("clipContent", &SnapPager::clipContent)
        .Add("snapTime", &SnapPager::snapTime)
        .Add("flickSpeed", &SnapPager::flickSpeed)
        .Add("flickWindow", &SnapPager::flickWindow);
}

}  // namespace eng
