#pragma once
// The settings window as the map's menu opens it.
//
// Seam: SettingsPopup (sound, vibration and the like) is not built yet. The real SettingsPopup derives
// from SettingsPopupSeam (or the seam becomes an alias of it). Until then the settings button shows
// nothing.

#include "platform/scene/Component.h"

namespace brawl {

// What the map's menu asks of the settings window.
class SettingsPopupSeam : public eng::Component {
public:
    // Opens the window.
    virtual void Show() = 0;
};

}  // namespace brawl
