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

struct DialogState {
    Ref<GameObject> root;
    Ref<UIRect> accept;
    std::function<void()> onClosed;
};

DialogState& State() {
    static DialogState state;
    return state;
}

// A link shown in blue is a link: a click opens it in the system's browser (through the run's opener,
// which refuses anything but a web address).
void OpensOnClick(GameObject& node, const std::string& url) {
    Button* button = node.AddComponent<Button>();
    button->onClick.AddListener([url] { ExternalLinks::Open(url); });
}

}  // namespace

bool ConsentDialog::IsShowing() {
    return static_cast<bool>(State().root);
}

GameObject* ConsentDialog::Window() {
    return State().root.Get();
}

void ConsentDialog::Show(const Links& links, std::function<void()> onClosed) {
    DialogState& state = State();
    state.onClosed = std::move(onClosed);
    if (state.root) return;
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) {
        Debug::LogError("consent dialog: no engine runs; the dialog cannot be shown");
        return;
    }
    using namespace adwidgets;
    GameObject* root = ScreenRoot(engine->PersistentScene(), "ConsentDialog", kDialogSortOrder);
    state.root = root;
    AddImage(*Fill(*root, "Backdrop"), "white_square", {0.0f, 0.0f, 0.0f, 0.6f});
    GameObject* card = Node(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {920.0f, 1100.0f});
    AddPanel(*card, {0.97f, 0.97f, 1.0f, 1.0f});
    const glm::vec4 ink{0.12f, 0.12f, 0.2f, 1.0f};
    AddLabel(*Node(*card, "Title", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -120.0f}, {-100.0f, 120.0f}), Title,
             72.0f, ink);
    Label* body =
        AddLabel(*Node(*card, "Body", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -380.0f}, {-120.0f, 340.0f}),
                 "We use your data to show you ads and to learn how the game is played. "
                 "Please read our terms of service and privacy policy and accept them to play.",
                 40.0f, ink);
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
    Button* accept =
        AddButton(*Node(*card, "Accept", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 150.0f}, {560.0f, 150.0f}),
                  AcceptCaption, 64.0f, {0.2f, 0.7f, 0.3f, 1.0f});
    state.accept = accept->GetComponent<UIRect>();
    accept->onClick.AddListener([] { ConsentDialog::Accept(); });
    Debug::Log("consent dialog shown");
}

std::optional<glm::vec2> ConsentDialog::AcceptButtonScreenCentre() {
    UIRect* rect = State().accept.Get();
    if (!State().root || rect == nullptr) return std::nullopt;
    const glm::vec4 r = rect->ScreenRect();
    return glm::vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
}

void ConsentDialog::Accept() {
    DialogState& state = State();
    if (!state.root) return;
    Destroy(state.root.Get());
    state.root.Reset();
    std::function<void()> handler = std::move(state.onClosed);
    state.onClosed = nullptr;
    Debug::Log("consent dialog accepted");
    if (handler) handler();
}

}  // namespace eng
