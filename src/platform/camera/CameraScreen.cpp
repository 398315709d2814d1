/*
 * Lets one screen per run register itself for lookup. The first built while the slot is empty
 * takes it; a later one stays unregistered, even after the first is gone.
 */
#include "platform/camera/CameraScreen.h"

namespace eng {
namespace {

struct CameraScreenSlot {
    CameraScreen* screen = nullptr;
};

}  // namespace

CameraScreen::CameraScreen() {
    RunContext* context = RunContext::Current();
    if (context == nullptr) return;
    CameraScreenSlot& slot = context->State<CameraScreenSlot>();
    if (slot.screen != nullptr) return;
    slot.screen = this;
    context_ = context->Liveness();
}

CameraScreen::~CameraScreen() {
    if (auto alive = context_.lock()) {
        // FindState, unlike State, creates nothing, so a screen destroyed while the run clears its
        // states does not bring the slot back.
        CameraScreenSlot* slot = (*alive)->FindState<CameraScreenSlot>();
        if (slot != nullptr && slot->screen == this) slot->screen = nullptr;
    }
}

CameraScreen* CameraScreen::Current() {
    RunContext* context = RunContext::Current();
    if (context == nullptr) return nullptr;
    const CameraScreenSlot* slot = context->FindState<CameraScreenSlot>();
    return slot != nullptr ? slot->screen : nullptr;
}

}  // namespace eng
