#pragma once
// Registers the UI widgets with the component registry under their type names ("Canvas", "UIRect",
// "Image", "Label", "Button", "PressNotifier", "CanvasGroup", "HorizontalLayoutGroup", "Toggle",
// "TextInput", "Dropdown", "SnapPager", "RectMask"), so templates and scenes can name them. Call once at
// start-up, before any designer data is read; later calls do nothing.

namespace eng {

void RegisterUIComponents();

}  // namespace eng
