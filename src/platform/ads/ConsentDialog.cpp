/*
 * Shows one consent card at a time and runs the handler of the answer given. Show stores the
 * handlers in a shared state and builds the window. Its buttons call the same Accept and Decline
 * that code can call, and both end in Answer, which closes the window before running the handler.
 * The reference to the window's root decides whether the dialog counts as open.
 */
#include "platform/ads/ConsentDialog.h"

#include "platform/ads/AdWidgets.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"
#include "platform/window/ExternalLinks.h"

namespace eng {
namespace {

constexpr int kDialogSortOrder = 900;  // above the game's canvases, below an ad

// The open window and its pending handlers. An empty root means closed; an empty decline means
// that the card has no such button.
struct DialogState {
    Ref<GameObject> root;
    Ref<UIRect> accept;
    Ref<UIRect> decline;
    std::function<void()> onAccepted;
    std::function<void()> onDeclined;
};

// One state for the whole process, created on first use.
DialogState& State() {
    static DialogState state;
    return state;
}

// A link shown in blue is a link: a click opens it in the system's browser (through the run's opener,
// which refuses anything but a web address).
void OpensOnClick(GameObject& node, const std::string& url) {
    Button* button = node.AddComponent<Button>();
    // The address is copied into the listener, because the caller's Links need not outlive Show.
    button->onClick.AddListener([url] { ExternalLinks::Open(url); });
}

}  // namespace

bool ConsentDialog::IsShowing() {
    return static_cast<bool>(State().root);
}

GameObject* ConsentDialog::Window() {
    return State().root.Get();
}

namespace {

// The centre of a button of the open dialog, in screen units.
std::optional<glm::vec2> CentreOf(const Ref<UIRect>& button) {
    UIRect* rect = button.Get();
    // Also covers a card without a decline button, whose reference is empty.
    if (!State().root || rect == nullptr) return std::nullopt;
    const glm::vec4 r = rect->ScreenRect();
    // The rectangle holds two opposite corners: (100, 200, 300, 260) gives the centre (200, 230).
    return glm::vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
}

// Closes the dialog and runs the answer's handler (after the window is gone, so it may open another).
void Answer(bool accepted) {
    DialogState& state = State();
    // A second answer, or one given with no window open, ends here, so a handler runs at most once
    // per Show.
    if (!state.root) return;
    Destroy(state.root.Get());
    // The root must be empty before the handler runs, or a Show made by that handler would take
    // the old window for an open one and build nothing.
    state.root.Reset();
    // Moved to a local first: clearing the stored handlers after the call would wipe the ones a
    // nested Show had just set.
    std::function<void()> handler = std::move(accepted ? state.onAccepted : state.onDeclined);
    state.onAccepted = nullptr;
    state.onDeclined = nullptr;
    Debug::Log(accepted ? "consent dialog accepted" : "consent dialog declined");
    if (handler) handler();
}

}  // namespace

void ConsentDialog::Show(const Links& links, std::function<void()> onAccepted,
                         std::function<void()> onDeclined) {
    DialogState& state = State();
    // Must be read before the move below, after which onDeclined no longer reliably tells whether
    // a handler was given.
    const bool canDecline = static_cast<bool>(onDeclined);
    state.onAccepted = std::move(onAccepted);
    state.onDeclined = std::move(onDeclined);
    // The handlers are stored above this check, which is how a repeated Show replaces them while
    // keeping the window.
    if (state.root) return;
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        Debug::LogError("consent dialog: no engine runs; the dialog cannot be shown");
        return;
    }
    using namespace adwidgets;
    GameObject* root = ScreenRoot(engine->PersistentScene(), "ConsentDialog", kDialogSortOrder);
    state.root = root;
    // Unlike a label, this image keeps its pointer handling, so it catches presses beside the
    // card.
    AddImage(*Fill(*root, "Backdrop"), "white_square", {0.0f, 0.0f, 0.0f, 0.6f});
    GameObject* card = Node(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {920.0f, 1100.0f});
    AddPanel(*card, {0.97f, 0.97f, 1.0f, 1.0f});
    const glm::vec4 ink{0.12f, 0.12f, 0.2f, 1.0f};
    // Anchored along the card's top edge: 100 narrower than the card's 920, so 820 wide, and 120
    // below the edge.
    AddLabel(*Node(*card, "Title", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -120.0f}, {-100.0f, 120.0f}), Title,
             72.0f, ink);
    Label* body =
        AddLabel(*Node(*card, "Body", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -380.0f}, {-120.0f, 340.0f}),
                 canDecline ? "We would like to use your data to pick the ads you see and to learn how the "
                              "game is played. Read our terms of service and privacy policy. You play "
                              "either way, and you can change your answer in OPTIONS."
                            : "We use your data to show you ads and to learn how the game is played. "
                              "Please read our terms of service and privacy policy and accept them to play.",
                 40.0f, ink);
    // The long paragraph keeps its size of 40 instead of being fitted to the rectangle.
    body->bestFit = false;
    const glm::vec4 link{0.1f, 0.35f, 0.85f, 1.0f};
    AddLabel(*Node(*card, "TermsCaption", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -600.0f}, {-120.0f, 50.0f}),
             "Terms of service", 36.0f, ink);
    GameObject* terms = Node(*card, "Terms", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -650.0f}, {-120.0f, 50.0f});
    AddLabel(*terms, links.termsOfService, 32.0f, link);
    OpensOnClick(*terms, links.termsOfService);
    AddLabel(*Node(*card, "PrivacyCaption", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -730.0f}, {-120.0f, 50.0f}),
             "Privacy policy", 36.0f, ink);
    GameObject* privacy =
        Node(*card, "Privacy", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -780.0f}, {-120.0f, 50.0f});
    AddLabel(*privacy, links.privacyPolicy, 32.0f, link);
    OpensOnClick(*privacy, links.privacyPolicy);
    // Two answers side by side, the same size: neither is the one the card pushes.
    const glm::vec2 acceptAt = canDecline ? glm::vec2(200.0f, 150.0f) : glm::vec2(0.0f, 150.0f);
    // The two buttons sit 400 apart and are 360 wide, which leaves a gap of 40. A lone accept
    // button is centred and wider.
    const glm::vec2 buttonSize = canDecline ? glm::vec2(360.0f, 150.0f) : glm::vec2(560.0f, 150.0f);
    Button* accept = AddButton(*Node(*card, "Accept", {0.5f, 0.0f}, {0.5f, 0.0f}, acceptAt, buttonSize),
                               AcceptCaption, 60.0f, {0.2f, 0.7f, 0.3f, 1.0f});
    state.accept = accept->GetComponent<UIRect>();
    accept->onClick.AddListener([] { ConsentDialog::Accept(); });
    // Cleared for each new card, since Decline and the centre query use it to tell whether the
    // choice exists.
    state.decline = {};
    if (canDecline) {
        Button* decline =
            AddButton(*Node(*card, "Decline", {0.5f, 0.0f}, {0.5f, 0.0f}, {-200.0f, 150.0f}, buttonSize),
                      DeclineCaption, 60.0f, {0.45f, 0.47f, 0.55f, 1.0f});
        state.decline = decline->GetComponent<UIRect>();
        decline->onClick.AddListener([] { ConsentDialog::Decline(); });
    }
    Debug::Log("consent dialog shown");
}

std::optional<glm::vec2> ConsentDialog::AcceptButtonScreenCentre() {
    return CentreOf(State().accept);
}

std::optional<glm::vec2> ConsentDialog::DeclineButtonScreenCentre() {
    return CentreOf(State().decline);
}

void ConsentDialog::Accept() {
    Answer(true);
}

void ConsentDialog::Decline() {
    if (!State().decline) return;  // a card without the choice
    Answer(false);
}

}  // namespace eng
