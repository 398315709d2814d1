#pragma once
// The install-attribution service: when its object is switched on it records the install in the event
// log once per install (a flag in the key-value store remembers it), as an "install" event with where
// the install came from. It sends nothing else.

#include <string>

#include "platform/scene/Component.h"

namespace eng {

template <class Owner>
class Fields;

class InstallAttribution : public Component {
public:
    std::string source = "organic";  // the install's source as recorded, default "organic"

    void OnEnable() override;
    // True once this install has been recorded (in any run).
    static bool IsRecorded();

    static constexpr const char* RecordedKey = "attribution.install_recorded";
    static void DeclareFields(Fields<InstallAttribution>& f);
};

}  // namespace eng
