#pragma once
// Opening an address outside the game (the store page after a good rating) in the system's browser or
// store app. Only a plain web address is ever handed on: the address comes from designer data, and a
// "file:", "javascript:" or custom-scheme address could make the system run or open something local,
// so anything but http(s) is refused with a log line.
//
// Who opens an accepted address is chosen per run: the windowed game installs the system opener; a run
// with none (headless, tests) logs the address instead of opening it, so a bot or CI run never starts
// a browser.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

class ExternalLinks {
public:
    // Gets an address that passed the check; true when the system took it.
    using Opener = std::function<bool(const std::string& url)>;

    // True for "http://" or "https://" (any letter case) followed by a host and only printable,
    // space-free ASCII.
    static bool IsWebAddress(std::string_view url);
    // Opens a web address through the run's opener. False, with a log line naming the address, when it
    // is not a web address, when the run has no opener, or when the opener refuses.
    static bool Open(std::string_view url);
    // The run's opener; an empty one means "log, do not open".
    static void SetOpener(Opener opener);
    // The operating system's own opener (its browser or store app).
    static Opener SystemOpener();
    // True when the game runs on an iPhone or iPad (the store there is a different one).
    static bool OnIos();
};

}  // namespace eng
