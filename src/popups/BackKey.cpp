#include "popups/BackKey.h"

#include "platform/input/InputSystem.h"
#include "popups/PausePopup.h"
#include "popups/Popup.h"

namespace brawl {

void BackKey::Update() {
    const eng::InputSystem* input = eng::InputSystem::Current();
    if (input == nullptr || !input->State().GetKeyDown(eng::Key::Escape)) return;
    if (Popup* top = Popup::Top()) {
        top->OnBack();
        return;
    }
    // No window open: in a fight the back key pauses it.
    PausePopup::PauseNow();
}

}  // namespace brawl
