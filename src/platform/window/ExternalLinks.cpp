/*
 * Checks that an address is plain http or https and hands it to the opener set for this run. Open
 * does the check first, then fetches the opener, so a refused address never reaches it; every
 * outcome is logged, and the result is true only when the opener accepted.
 */
#include "platform/window/ExternalLinks.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/RunContext.h"

namespace eng {

namespace {

const PerRun<ExternalLinks::Opener, struct ExternalLinksOpenerTag> opener;

// Only text is lowered, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool ExternalLinks::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // A host must follow: "https://" alone or "https:///path" names nothing.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Refuses control characters, space, DEL and all non-ASCII bytes. This includes an
        // embedded NUL, which would cut the address short at the c_str() call in SystemOpener.
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

bool ExternalLinks::Open(std::string_view url) {
    const std::string address(url);
    if (!IsWebAddress(url)) {
        Debug::LogError("ExternalLinks: refused to open \"" + address +
                        "\": only http and https addresses are opened");
        return false;
    }
    const Opener open = opener.Value();
    if (!open) {
        Debug::Log("ExternalLinks: no opener in this run; not opening " + address);
        return false;
    }
    if (!open(address)) {
        Debug::LogError("ExternalLinks: the system could not open " + address);
        return false;
    }
    Debug::Log("ExternalLinks: opened " + address);
    return true;
}

void ExternalLinks::SetOpener(Opener value) {
    opener = std::move(value);
}

ExternalLinks::Opener ExternalLinks::SystemOpener() {
    // SDL_OpenURL returns 0 on success; that means the request was handed over, not that a page
    // loaded.
    return [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
}

bool ExternalLinks::OnIos() {
    return std::string_view(SDL_GetPlatform()) == "iOS";
}

}  // namespace eng
