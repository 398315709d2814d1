// Every window of the game in a real window at five screen shapes, from a tall 9:21 phone to a 16:9
// landscape monitor: the consent card, the start window, the swipe tutorial, the revive offer, the
// result window lost and won, both ad screens, the map's menu, the rating prompt, the power meter's
// buttons, and the hat keep and set unlock windows. Each is brought up on the shipped scenes the way play
// brings it up, and its main button (or, for a window without one, its text) must lie wholly inside the
// screen, by its rectangle and by the pixels it draws; every button and text of the window must be inside the
// screen too, and every text at a size a person can read. The consent card is answered and the start window
// tapped with a finger where it shows, as a new player would. The pictures are kept in the test build folder
// (layout/<shape>_<window>.png) for people to look at.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/TestWindow.h"
#include "AppScenarioFixture.h"
#include "gameplay/EndGame.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelStart.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/ads/ConsentDialog.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PressNotifier.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/UIRect.h"
#include "popups/PausePopup.h"
#include "popups/RateUs.h"
#include "popups/ResultWindow.h"
#include "popups/RevivePopup.h"
#include "powermeter/PowerMeterController.h"
#include "services/Ads.h"
#include "shop/HatKeepWindow.h"
#include "shop/SkinUnlockWindow.h"
#include "shop/SkinsPopup.h"
#include "skins/SkinOwnership.h"
#include "skins/SkinsData.h"

// A namespace of its own: the window tests build in unity batches, where other files' helpers are near.
namespace window_layout {
namespace {

using namespace brawl;
using States = GameRoot::States;

struct Shape {
    const char* name;
    int width, height;
};
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.width << "x" << shape.height;
}

// Screen pixels per em below which a text is too small to read at arm's length.
constexpr float kMinTextPixels = 11.0f;
// Screen pixels a main button must at least be tall, to be hit with a finger.
constexpr float kMinButtonPixels = 36.0f;

std::string Text(glm::vec4 r) {
    return "(" + std::to_string(static_cast<int>(std::floor(r.x))) + "," +
           std::to_string(static_cast<int>(std::floor(r.y))) + ")-(" +
           std::to_string(static_cast<int>(std::ceil(r.z))) + "," +
           std::to_string(static_cast<int>(std::ceil(r.w))) + ")";
}

// The alpha the node is drawn with (the groups on and above it) and its scale (its own and its parents').
float DrawnAlpha(const eng::GameObject& object) {
    float alpha = 1.0f;
    for (const eng::Transform* t = &object.transform(); t != nullptr; t = t->Parent()) {
        const auto* group = t->gameObject().GetComponent<eng::CanvasGroup>();
        if (group != nullptr && group->Enabled()) alpha *= group->Alpha();
    }
    return alpha;
}
float DrawnScale(const eng::GameObject& object) {
    float scale = 1.0f;
    for (const eng::Transform* t = &object.transform(); t != nullptr; t = t->Parent())
        scale *= std::min(std::abs(t->LocalScale().x), std::abs(t->LocalScale().y));
    return scale;
}
// Whether a node can be seen at all: active, not faded out, not shrunk away.
bool Shown(const eng::GameObject& object) {
    return object.ActiveInHierarchy() && DrawnAlpha(object) > 0.0f && DrawnScale(object) > 0.0f;
}
// Whether its entrance (fade or scale-in) has finished.
bool FullyShown(const eng::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy() && DrawnAlpha(*object) >= 0.99f &&
           DrawnScale(*object) >= 0.9f;
}

// The bounds of the pixels that differ visibly between two pictures inside a screen rectangle, and how
// many they are.
struct Changed {
    glm::vec4 box{1e9f, 1e9f, -1e9f, -1e9f};
    int count = 0;
};
Changed ChangedIn(const eng::PixelBuffer& a, const eng::PixelBuffer& b, glm::vec4 r) {
    Changed c;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(a.height, static_cast<int>(std::ceil(r.w)));
         ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(a.width, static_cast<int>(std::ceil(r.z))); ++x) {
            const glm::ivec4 d = glm::ivec4(a.At(x, y)) - glm::ivec4(b.At(x, y));
            if (std::abs(d.x) + std::abs(d.y) + std::abs(d.z) <= 24) continue;
            ++c.count;
            c.box = {std::min(c.box.x, static_cast<float>(x)), std::min(c.box.y, static_cast<float>(y)),
                     std::max(c.box.z, static_cast<float>(x + 1)),
                     std::max(c.box.w, static_cast<float>(y + 1))};
        }
    return c;
}

class WindowLayoutTest : public brawl::testing::AppScenarioTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        Ads::ResetForTests();
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
        ASSERT_TRUE(window.Open(GetParam().width, GetParam().height));
        size = window.ScreenSize();
        ASSERT_EQ(size, glm::vec2(GetParam().width, GetParam().height));
        render = std::make_unique<eng::RenderSystem>(*window.renderer);
        engine.AddSystem(*render);
        engine.SetHeadless(false);
        runtime.SetScreenSize(size);
        // The shipped network, quicker: how long an ad loads or counts down changes nothing on screen.
        eng::AssetDatabase db(BRAWL_SOURCE_ASSETS);
        eng::LocalAdNetworkSettings settings = eng::LocalAdNetworkSettings::Load(&db);
        settings.loadSeconds = 0.1f;
        settings.interstitialCountdown = 1.0f;
        settings.rewardedSeconds = 1.0f;
        eng::AdNetwork::InstallCurrent(std::make_unique<eng::LocalAdNetwork>(settings, 11));
        network = static_cast<eng::LocalAdNetwork*>(eng::AdNetwork::Current());
        folder = std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "layout";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        for (eng::Scene* s : engine.LoadedScenes()) engine.UnloadScene(*s);
        eng::AdNetwork::InstallCurrent(nullptr);
        Ads::ResetForTests();
        if (render) engine.RemoveSystem(*render);
        engine.SetHeadless(true);
    }

    void TapAt(glm::vec4 r) { Tap({(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f}); }

    bool InsideScreen(glm::vec4 r) const {
        constexpr float kSlack = 0.5f;  // rounding of the layout's floats
        return r.x >= -kSlack && r.y >= -kSlack && r.z <= size.x + kSlack && r.w <= size.y + kSlack;
    }

    // Wholly outside a clipping ancestor (a pager's other pages): not on screen, whatever its place.
    static bool ClippedAway(const eng::GameObject& node, glm::vec4 r) {
        for (const eng::Transform* t = node.transform().Parent(); t != nullptr; t = t->Parent()) {
            const auto* pager = t->gameObject().GetComponent<eng::SnapPager>();
            const bool clips = t->gameObject().GetComponent<eng::RectMask>() != nullptr ||
                               (pager != nullptr && pager->clipContent);
            if (!clips) continue;
            const auto* maskRect = t->gameObject().GetComponent<eng::UIRect>();
            if (maskRect == nullptr) continue;
            const glm::vec4 m = maskRect->ScreenRect();
            if (r.z <= m.x || r.x >= m.z || r.w <= m.y || r.y >= m.w) return true;
        }
        return false;
    }

    // Checks one window as it is on screen now: its main element (a button, or the text of a window
    // without one) and every button and text under `root`.
    void CheckWindow(const std::string& name, eng::GameObject* root, eng::GameObject* main) {
        SCOPED_TRACE(name);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return FullyShown(main); }, 400)) << main->Name() << " never came up";
        Frames(2);
        window.renderer->SaveScreenshotPng(
            (folder / (std::string(GetParam().name) + "_" + name + ".png")).string());
        checked.push_back(name);

        // Every button and every text of the window.
        std::vector<eng::GameObject*> nodes;
        std::vector<eng::Transform*> open{&root->transform()};
        while (!open.empty()) {
            eng::Transform* t = open.back();
            open.pop_back();
            nodes.push_back(&t->gameObject());
            for (eng::Transform* child : t->Children()) open.push_back(child);
        }
        int buttons = 0, texts = 0;
        for (eng::GameObject* node : nodes) {
            if (!Shown(*node)) continue;
            auto* rect = node->GetComponent<eng::UIRect>();
            if (rect == nullptr) continue;
            const glm::vec4 r = rect->ScreenRect();
            if (ClippedAway(*node, r)) continue;
            const bool button = node->GetComponent<eng::Button>() != nullptr ||
                                node->GetComponent<eng::PressNotifier>() != nullptr;
            auto* label = node->GetComponent<eng::Label>();
            const bool text =
                label != nullptr && label->Enabled() && !label->text.empty() && label->color.w > 0.0f;
            // A full-screen tap area is the screen itself; what matters is what it shows.
            const bool fullScreen =
                r.x <= 0.5f && r.y <= 0.5f && r.z >= size.x - 0.5f && r.w >= size.y - 0.5f;
            if (button && !fullScreen) {
                ++buttons;
                EXPECT_TRUE(InsideScreen(r)) << "button " << node->Name() << " " << Text(r);
            }
            if (text) {
                ++texts;
                const float pixelsPerUnit = (r.w - r.y) / std::max(1e-3f, rect->Size().y);
                const float em = label->Layout().fontSize * pixelsPerUnit;
                EXPECT_TRUE(InsideScreen(r)) << "text '" << label->text << "' " << Text(r);
                EXPECT_GE(em, kMinTextPixels)
                    << "text '" << label->text << "' is drawn " << em << " px large";
            }
        }
        EXPECT_GE(buttons + texts, 1);

        // The main element: inside by its rectangle, large enough to press, and drawn there: the pixels
        // that go when it is taken away span its whole rectangle.
        const auto* mainRect = main->GetComponent<eng::UIRect>();
        ASSERT_NE(mainRect, nullptr);
        const glm::vec4 r = mainRect->ScreenRect();
        EXPECT_TRUE(InsideScreen(r)) << main->Name() << " " << Text(r) << " on a " << size.x << "x" << size.y
                                     << " screen";
        const bool isButton = main->GetComponent<eng::Button>() != nullptr ||
                              main->GetComponent<eng::PressNotifier>() != nullptr;
        if (isButton) {
            EXPECT_GE(r.w - r.y, kMinButtonPixels) << main->Name() << " " << Text(r);
        }

        // Its pictures and texts are switched off rather than the node itself, which its owner may show
        // again every frame (an ad's close button does).
        const float timeScale = eng::Time::TimeScale();
        eng::Time::SetTimeScale(0.0f);  // the world holds still between the two pictures
        Frames(1);
        const eng::PixelBuffer with = window.renderer->ReadPixels();
        // Where it is in that picture (a button may pulse in size on its own clock).
        const glm::vec4 drawnRect = mainRect->ScreenRect();
        std::vector<eng::UIGraphic*> graphics;
        for (eng::UIGraphic* g : main->GetComponentsInChildren<eng::UIGraphic>())
            if (g->Enabled()) graphics.push_back(g);
        for (eng::UIGraphic* g : graphics) g->SetEnabled(false);
        Frames(1);
        const eng::PixelBuffer without = window.renderer->ReadPixels();
        for (eng::UIGraphic* g : graphics) g->SetEnabled(true);
        Frames(1);
        eng::Time::SetTimeScale(timeScale);
        ASSERT_EQ(with.width, GetParam().width);
        const Changed drawn = ChangedIn(with, without, drawnRect);
        ASSERT_GT(drawn.count, 50) << main->Name() << " draws nothing on screen inside " << Text(drawnRect);
        // A panel-backed button fills its rectangle; a picture spans most of its own, and a text as much of
        // its laid-out block as its letters' ink does.
        const auto* face = main->GetComponent<eng::Image>();
        std::vector<eng::Label*> captions = main->GetComponentsInChildren<eng::Label>();
        std::erase_if(captions, [](const eng::Label* l) { return !l->Enabled() || l->text.empty(); });
        glm::vec2 expected{drawnRect.z - drawnRect.x, drawnRect.w - drawnRect.y};
        float fill = 0.6f;
        if (isButton && face != nullptr && face->Enabled() && face->color.w > 0.5f) {
            fill = 0.85f;
        } else if (!captions.empty()) {
            // A text, or a see-through tap area around one: its words are what shows.
            eng::Label* words = captions.front();
            const auto* wordsRect = words->GetComponent<eng::UIRect>();
            const glm::vec4 w = wordsRect->ScreenRect();
            expected = glm::min(glm::vec2(w.z - w.x, w.w - w.y),
                                words->Layout().size * (w.w - w.y) / std::max(1e-3f, wordsRect->Size().y));
        }
        EXPECT_GE(drawn.box.z - drawn.box.x, fill * expected.x)
            << main->Name() << " is drawn over " << Text(drawn.box) << " of " << Text(drawnRect);
        EXPECT_GE(drawn.box.w - drawn.box.y, fill * expected.y)
            << main->Name() << " is drawn over " << Text(drawn.box) << " of " << Text(drawnRect);
    }

    eng::GameObject* Find(const std::string& path) {
        eng::GameObject* o = engine.ActiveScene() != nullptr ? engine.ActiveScene()->Find(path) : nullptr;
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static eng::GameObject* Child(eng::GameObject* parent, const std::string& path) {
        if (parent == nullptr) return nullptr;
        eng::Transform* t = parent->transform().Find(path);
        EXPECT_NE(t, nullptr) << parent->Name() << "/" << path;
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    bool Until(States state, int frames = 400) {
        return FramesUntil(
            [state] {
                return GameRoot::TryInstance() != nullptr && GameRoot::Instance().CurrentState() == state;
            },
            frames);
    }

    // Both ad screens over whatever is on screen.
    void CheckAdScreens() {
        network->LoadInterstitial("layout-interstitial");
        ASSERT_TRUE(FramesUntil([&] { return network->IsInterstitialReady("layout-interstitial"); }, 100));
        network->ShowInterstitial("layout-interstitial");
        ASSERT_TRUE(FramesUntil([&] { return network->AdScreenObject() != nullptr; }, 10));
        eng::GameObject* ad = network->AdScreenObject();
        CheckWindow("interstitial", ad, Child(ad, "Card/Countdown"));
        CheckWindow("interstitial_cta", ad, Child(ad, "Card/CallToAction"));
        ASSERT_TRUE(FramesUntil([&] { return network->CanCloseAd(); }, 200));
        CheckWindow("interstitial_close", ad, Child(ad, "Close"));
        TapAt(Child(ad, "Close")->GetComponent<eng::UIRect>()->ScreenRect());
        Frames(2);
        EXPECT_FALSE(network->IsShowingAd()) << "the close button takes a finger where it shows";

        network->LoadRewardedAd("layout-rewarded");
        ASSERT_TRUE(FramesUntil([&] { return network->IsRewardedAdReady("layout-rewarded"); }, 100));
        network->ShowRewardedAd("layout-rewarded");
        ASSERT_TRUE(FramesUntil([&] { return network->AdScreenObject() != nullptr; }, 10));
        ad = network->AdScreenObject();
        CheckWindow("rewarded", ad, Child(ad, "Card/Progress"));
        CheckWindow("rewarded_close", ad, Child(ad, "Close"));
        network->CloseAd();
        Frames(2);
        EXPECT_FALSE(network->IsShowingAd());
    }

    test_support::TestWindow window;
    std::unique_ptr<eng::RenderSystem> render;
    glm::vec2 size{0.0f};
    eng::LocalAdNetwork* network = nullptr;
    std::filesystem::path folder;
    std::vector<std::string> checked;
};

TEST_P(WindowLayoutTest, EveryWindowKeepsItsButtonsAndTextsOnScreen) {
    // A first launch: the boot scene sends the fresh save into the first level, which asks for consent.
    ASSERT_NE(engine.LoadScene("Boot"), nullptr);
    ASSERT_TRUE(FramesUntil([] { return eng::ConsentDialog::IsShowing(); }, 300));
    eng::GameObject* consent = eng::ConsentDialog::Window();
    eng::GameObject* accept = Child(consent, "Card/Accept");
    CheckWindow("consent", consent, accept);
    ASSERT_FALSE(HasFatalFailure());
    TapAt(accept->GetComponent<eng::UIRect>()->ScreenRect());
    Frames(3);
    ASSERT_FALSE(eng::ConsentDialog::IsShowing()) << "ACCEPT takes a finger where it shows";

    // The start window, tapped where its words are.
    ASSERT_TRUE(Until(States::LevelStart));
    eng::GameObject* tapWindow = Find("UI/TapWindow");
    eng::GameObject* title = Find("UI/TapWindow/Title");
    CheckWindow("start", tapWindow, title);
    CheckWindow("start_hand", tapWindow, Find("UI/TapWindow/Hand"));
    TapAt(title->GetComponent<eng::UIRect>()->ScreenRect());
    ASSERT_TRUE(Until(States::Game, 20)) << "the tap started the fight";

    // The swipe tutorial at the first attack of a fresh install.
    GameRoot::Instance().Fire(GameRoot::Triggers::PlayerUnderAttack);
    ASSERT_TRUE(Until(States::Tutorial, 5));
    CheckWindow("tutorial", Find("UI/Swipe"), Find("UI/Swipe/Hint"));
    CheckWindow("tutorial_hand", Find("UI/Swipe"), Find("UI/Swipe/Hand"));
    GameRoot::Instance().Fire(GameRoot::Triggers::TutorialCompleted);
    ASSERT_TRUE(Until(States::Game, 5));

    // Paused: the pause window.
    ASSERT_TRUE(PausePopup::PauseNow());
    PausePopup* pause = PausePopup::Find();
    ASSERT_NE(pause, nullptr);
    CheckWindow("pause", &pause->gameObject(), Child(&pause->gameObject(), "Panel/Resume"));
    CheckWindow("pause_settings", &pause->gameObject(), Child(&pause->gameObject(), "Panel/Settings"));
    pause->Resume();
    ASSERT_TRUE(FramesUntil([&] { return !pause->gameObject().ActiveSelf(); }, 200));

    // Down: the revive offer, then the loss.
    GameRoot::Instance().Fire(GameRoot::Triggers::PlayerDied);
    ASSERT_TRUE(Until(States::ReviveScreen, 5));
    eng::GameObject* revive = GameRoot::Instance().RevivePopup.Get();
    CheckWindow("revive", revive, Child(revive, "Panel/Revive"));
    CheckWindow("revive_skip", revive, Child(revive, "Panel/Skip"));
    revive->GetComponent<RevivePopup>()->OnSkipClick();
    ASSERT_TRUE(Until(States::EndGame, 60));
    ResultWindow* result = GameRoot::Instance().endGameState->resultWindow.Get();
    ASSERT_NE(result, nullptr);
    CheckWindow("result_lose", &result->gameObject(), &result->retryButton->gameObject());

    // The ads, over the result window as an interstitial after a level would be.
    CheckAdScreens();

    // A won level.
    ASSERT_NE(PlayLevel(1), nullptr);
    ASSERT_TRUE(Until(States::LevelStart));
    GameRoot::Instance().levelStart->RunGame();
    ASSERT_TRUE(Until(States::Game, 5));
    GameRoot::Instance().Fire(GameRoot::Triggers::BossDied);
    ASSERT_TRUE(Until(States::EndGame, 60));
    result = GameRoot::Instance().endGameState->resultWindow.Get();
    ASSERT_NE(result, nullptr);
    CheckWindow("result_win", &result->gameObject(), &result->nextButtonGroup->gameObject());

    // The map after a few levels, its menu and then its rating prompt.
    PlayerData::RateUs.Set(5);  // the prompt was answered long ago, so it does not open by itself
    PlayerData::Instance().SetCurrentLevel(3);
    PlayerData::Instance().SetCoins(500);  // enough for a random hat: the shop offers its roulette
    CrossScene::Instance().CurrentData = nullptr;
    ASSERT_NE(engine.LoadScene("Menu"), nullptr);
    Frames(1);
    ASSERT_TRUE(FramesUntil([] { return ZaborRoot::Instance().CurrentState() == ZaborState::Idle; }, 3000));
    MenuWindow& menu = *ZaborRoot::Instance().menuWindow;
    CheckWindow("menu", &menu.gameObject(), menu.PlayButton.Get());
    CheckWindow("menu_shop", &menu.gameObject(), Child(&menu.gameObject(), "Shop"));
    CheckWindow("menu_settings", &menu.gameObject(), Child(&menu.gameObject(), "Settings"));

    // The shop, opened with a finger on the menu's SHOP button: its hats, its close button, its sets.
    SkinsPopup* shop = ZaborRoot::Instance().skinsPopup.Get();
    ASSERT_NE(shop, nullptr);
    TapAt(Child(&menu.gameObject(), "Shop")->GetComponent<eng::UIRect>()->ScreenRect());
    Frames(2);
    ASSERT_TRUE(shop->IsShown());
    CheckWindow("shop", &shop->gameObject(), Child(&shop->gameObject(), "Frame/Roulette/Coins"));
    CheckWindow("shop_close", &shop->gameObject(), Child(&shop->gameObject(), "Frame/Header/Close"));
    shop->SelectFullbodyTab();
    CheckWindow("shop_sets", &shop->gameObject(), Child(&shop->gameObject(), "Frame/Tabs/Sets"));
    shop->Close();
    ASSERT_TRUE(FramesUntil([&] { return menu.IsShown() && !shop->IsShown(); }, 100));
    // Closing the shop may bring its interstitial: sat out and closed, as a player would.
    Frames(10);
    if (network->IsShowingAd()) {
        ASSERT_TRUE(FramesUntil([&] { return network->CanCloseAd(); }, 400));
        network->CloseAd();
        Frames(2);
    }
    RateUs* rateUs = menu.rateUs.Get();
    ASSERT_NE(rateUs, nullptr);
    rateUs->Show();
    CheckWindow("rateus", &rateUs->gameObject(), Child(&rateUs->gameObject(), "Panel/Rate"));
    CheckWindow("rateus_later", &rateUs->gameObject(), Child(&rateUs->gameObject(), "Panel/Later"));
    rateUs->Close();
    Frames(30);

    // The power meter: its first push, then the next push and the way out.
    ASSERT_NE(engine.LoadScene("PowerMeter"), nullptr);
    Frames(3);
    PowerMeterController* meter = eng::FindObjectOfType<PowerMeterController>();
    ASSERT_NE(meter, nullptr);
    eng::GameObject* meterUi = &meter->ButtonsGroup->gameObject();
    CheckWindow("powermeter", meterUi, &meter->HitButtons[0]->gameObject());
    meter->TryShowAds();
    ASSERT_TRUE(FramesUntil([&] { return meter->StageIndex == 2; }, 200));
    CheckWindow("powermeter_push2", meterUi, &meter->HitButtons[1]->gameObject());
    CheckWindow("powermeter_continue", meterUi, &meter->ContinueButton->gameObject());

    // Back in a level: a hat picked up in it, then the set its win earns.
    ASSERT_NE(PlayLevel(2), nullptr);
    ASSERT_TRUE(Until(States::LevelStart));
    GameRoot::Instance().levelStart->RunGame();
    ASSERT_TRUE(Until(States::Game, 5));
    const SkinsData& skins = SkinsData::Instance();
    for (const SkinsData::SkinData& skin : skins.Skins) {
        if (skin.Slot == SkinsData::SkinSlot::Head && !SkinOwnership::IsSkinPurchased(skin.Name())) {
            GameRoot::Instance().PickedUpHat = skin;
            break;
        }
    }
    ASSERT_TRUE(GameRoot::Instance().PickedUpHat.has_value()) << "a hat the player does not own";
    PlayerData::Instance().SetUnlockingSkin(EndGame::GetNextUnlockSkinId());
    PlayerData::Instance().SetUnlockingSkinProgress(1000);  // full on this win
    GameRoot::Instance().Fire(GameRoot::Triggers::BossDied);
    HatKeepWindow* hat = GameRoot::Instance().endGameState->hatKeepWindow.Get();
    ASSERT_NE(hat, nullptr);
    CheckWindow("hat_keep", &hat->gameObject(), Child(&hat->gameObject(), "Actions/Keep"));
    CheckWindow("hat_keep_skip", &hat->gameObject(), Child(&hat->gameObject(), "Later/Skip"));
    hat->OnSkipClick();
    auto* unlock = dynamic_cast<SkinUnlockWindow*>(
        GameRoot::Instance().endGameState->resultWindow->skinUnlockWindow.Get());
    ASSERT_NE(unlock, nullptr);
    CheckWindow("skin_unlock", &unlock->gameObject(), unlock->buyButton.Get());
    CheckWindow("skin_unlock_later", &unlock->gameObject(), unlock->noThanksButton.Get());

    EXPECT_EQ(checked.size(), 31u) << "every window was reached";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowLayoutTest,
    ::testing::Values(Shape{"tall_540x1260", 540, 1260}, Shape{"phone_540x960", 540, 960},
                      Shape{"tablet_720x960", 720, 960}, Shape{"landscape_960x720", 960, 720},
                      Shape{"landscape_1280x720", 1280, 720}),
    [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

}  // namespace
}  // namespace window_layout
