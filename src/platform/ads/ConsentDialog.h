#pragma once
// The terms-of-service / data-consent window: a card over the game with the addresses of the terms of
// service and of the privacy policy, an accept and a decline button. Showing it is not waiting for it:
// the handler of the button pressed runs when the player answers. It lives in the scene that survives scene
// changes, so a scene load under it does not take it away; while it shows its backdrop takes every pointer.

#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/base/Object.h"

namespace eng {

class GameObject;

class ConsentDialog {
public:
    struct Links {
        std::string termsOfService;  // address shown as the terms of service
        std::string privacyPolicy;   // address shown as the privacy policy
    };

    // Opens the dialog; a second Show while one is open replaces its handlers and keeps one window. Without
    // a decline handler the card has only its accept button.
    static void Show(const Links& links, std::function<void()> onAccepted,
                     std::function<void()> onDeclined = nullptr);
    static bool IsShowing();
    // Presses the accept or the decline button (the bot and tests; a tap does the same).
    static void Accept();
    static void Decline();
    // Where a tap presses the accept button (screen units), when the dialog is open.
    static std::optional<glm::vec2> AcceptButtonScreenCentre();
    static std::optional<glm::vec2> DeclineButtonScreenCentre();
    // The open window's root, or null.
    static GameObject* Window();

    static constexpr const char* Title = "Your privacy";
    static constexpr const char* AcceptCaption = "ACCEPT";
    static constexpr const char* DeclineCaption = "DECLINE";
};

}  // namespace eng
