/*
 * Ties the names used in designer data to the widget classes, in a single batch guarded by a local
 * static.
 */
#include "platform/ui/UIComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PressNotifier.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

namespace eng {

void RegisterUIComponents() {
    // The lambda is the initialiser of a function-local static, so the language runs it on the
    // first call only, even when threads race to it; a new widget's registration belongs inside
    // it.
    static const bool done = [] {
        // The string is the key that data refers to, separate from the C++ class name: a class can
        // be renamed freely, but changing its string breaks templates that use it.
        ComponentRegistry::Register<Canvas>("Canvas");
        ComponentRegistry::Register<UIRect>("UIRect");
        ComponentRegistry::Register<Image>("Image");
        ComponentRegistry::Register<Label>("Label");
        ComponentRegistry::Register<Button>("Button");
        ComponentRegistry::Register<PressNotifier>("PressNotifier");
        ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
        ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        ComponentRegistry::Register<Toggle>("Toggle");
        ComponentRegistry::Register<TextInput>("TextInput");
        ComponentRegistry::Register<Dropdown>("Dropdown");
        ComponentRegistry::Register<SnapPager>("SnapPager");
        ComponentRegistry::Register<RectMask>("RectMask");
        return true;
    }();
    (void)done;
}

}  // namespace eng
