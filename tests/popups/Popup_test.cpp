// The window framework on a small scene made in code: show and close with and without a hide animation,
// staggered parts, the backdrop fade, and a held button's press feedback.

#include <gtest/gtest.h>

#include "../../app/GameTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/PressNotifier.h"
#include "popups/ButtonAnimation.h"
#include "popups/DefaultPopupAnimation.h"
#include "popups/Popup.h"
#include "popups/PopupBgAnimation.h"
#include "settings/UISettings.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace brawl;

// A window that may refuse to close.
class TestWindow : public Popup {
public:
    // CloseBefore returns this, so a test can veto Close and later let it through.
    bool allowClose = true;
    int shownBefore = 0;
    // Starts true, so the check for false passes only if ShowBefore really ran and saw the window
    // inactive.
    bool activeInShowBefore = true;

protected:
    void ShowBefore() override {
        ++shownBefore;
        activeInShowBefore = gameObject().ActiveSelf();
    }
    bool CloseBefore() override { return allowClose; }
};

// Two content types that differ in nothing but their type, which is what GetContent has to tell
// apart.
class TestContent : public PopupContentBase {};
class OtherContent : public PopupContentBase {};

class PopupTest : public test_support::RuntimeFixture {
protected:
    // The shipped data is needed for the press curve that the button test loads through db.
    PopupTest() : RuntimeFixture(ShippedData()) {}

    void SetUp() override {
        RegisterGameTypes();
        eng::Debug::SetEchoToStderr(false);
        // Unloaded here and again in TearDown, so that settings loaded by one test do not carry
        // over into the next.
        UISettings::Unload();
        engine.SetHeadless(true);
        scene = &engine.CreateScene("Test");
        window = scene->CreateObject("Window");
        popup = window->AddComponent<TestWindow>();
        // Show has to be what switches the window on, so it starts inactive.
        window->SetActive(false);
    }
    void TearDown() override {
        UISettings::Unload();
        eng::Debug::SetEchoToStderr(true);
    }
    void Frames(int n) {
        // A frame is 0.02 s, so 50 frames make one second; the frame counts in the tests are
        // chosen from that.
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    eng::GameObject* Child(const std::string& name) {
        eng::GameObject* o = scene->CreateObject(name);
        o->transform().SetParent(&window->transform(), false);
        return o;
    }

    eng::Scene* scene = nullptr;
    eng::GameObject* window = nullptr;
    TestWindow* popup = nullptr;
};

TEST_F(PopupTest, ShowAndCloseWithoutAnAnimation) {
    popup->Show(std::make_shared<TestContent>());
    EXPECT_EQ(popup->shownBefore, 1);
    EXPECT_FALSE(popup->activeInShowBefore) << "ShowBefore runs while the window is still hidden";
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_NE(popup->GetContent<TestContent>(), nullptr);
    EXPECT_EQ(popup->GetContent<OtherContent>(), nullptr) << "the wrong content type reads as none";

    popup->allowClose = false;
    popup->Close();
    // Twenty frames give a close that was merely postponed the time to happen; the refusal must
    // hold.
    Frames(20);
    EXPECT_TRUE(window->ActiveSelf()) << "a window that refuses to close stays";
    popup->allowClose = true;
    popup->Close();
    EXPECT_FALSE(window->ActiveSelf()) << "no animation: gone in the same call";
}

TEST_F(PopupTest, StaggeredPartsAppearAfterTheirDelaysAndTheBackdropFadesOutBeforeTheClose) {
    eng::GameObject* early = Child("Early");
    eng::GameObject* late = Child("Late");
    eng::GameObject* bg = Child("Bg");
    auto* bgImage = bg->AddComponent<eng::Image>();
    auto* fade = bg->AddComponent<PopupBgAnimation>();
    fade->Bg = eng::Ref<eng::Image>(bgImage);
    auto* anim = window->AddComponent<DefaultPopupAnimation>();
    // Each item pairs a part with its delay after Show in seconds: 0.2 s is 10 frames, 0.5 s is
    // 25.
    anim->items = {{eng::Ref<eng::GameObject>(early), 0.2f}, {eng::Ref<eng::GameObject>(late), 0.5f}};
    anim->SubAnimations = {eng::Ref<AnimationObjectBase>(fade)};
    // Set before Show, because both the staggering and the wait in Close go through it. The fade
    // is reached only by way of SubAnimations.
    popup->_animation = eng::Ref<PopupAnimation>(anim);

    popup->Show();
    EXPECT_FALSE(early->ActiveSelf());
    EXPECT_FALSE(late->ActiveSelf());
    EXPECT_FLOAT_EQ(bgImage->Alpha(), 0.0f) << "the backdrop starts clear";
    // 11 frames are 0.22 s, past the first delay but short of the second; the 15 that follow bring
    // it to 0.52 s.
    Frames(11);
    EXPECT_TRUE(early->ActiveSelf()) << "0.2 s";
    EXPECT_FALSE(late->ActiveSelf());
    Frames(15);
    EXPECT_TRUE(late->ActiveSelf()) << "0.5 s";
    // Read from the settings, so the test follows a changed backdrop colour or fade time.
    const float shown = UISettings::Instance().PopupBgSettings.Color.w;
    EXPECT_NEAR(bgImage->Alpha(), shown, 1e-3f);

    popup->Close();
    const float fadeTime = UISettings::Instance().PopupBgSettings.FadeTime;
    // The cast drops a part frame, so this stops at least three frames before the fade time. The
    // six frames that follow end two to three frames past it.
    Frames(static_cast<int>(fadeTime / 0.02f) - 3);
    EXPECT_TRUE(window->ActiveSelf()) << "still fading out";
    EXPECT_LT(bgImage->Alpha(), shown);
    Frames(6);
    EXPECT_FALSE(window->ActiveSelf()) << "deactivated once the fade is done";

    popup->Show();
    EXPECT_TRUE(window->ActiveSelf()) << "a closed window can be shown again";
}

TEST_F(PopupTest, AHeldButtonWaitsAtTheCurvesSecondKeyUntilReleased) {
    // SetUp leaves the window inactive, and the button below it has to be updated by the frames
    // run here.
    window->SetActive(true);
    eng::GameObject* button = Child("Button");
    button->AddComponent<eng::Image>();
    auto* notifier = button->AddComponent<eng::PressNotifier>();
    (void)notifier;
    auto* press = button->AddComponent<ButtonAnimation>();
    press->PressCurve = CurveAssetRef{db->Load<AnimationCurveAsset>("curves/ButtonPress")};
    ASSERT_TRUE(press->PressCurve);
    const auto& keys = press->PressCurve.asset->Curve().Keys();
    // The second key is the hold, so a third is needed for the curve to run on to after the
    // release.
    ASSERT_GE(keys.size(), 3u) << "the shipped press curve has a hold key";

    press->OnPress();
    EXPECT_FLOAT_EQ(button->transform().LocalScale().x, 0.0f);
    // Two seconds to reach the hold, then one more: an equal scale afterwards shows that the curve
    // has stopped, not just slowed down.
    Frames(100);
    const float held = button->transform().LocalScale().x;
    Frames(50);
    EXPECT_FLOAT_EQ(button->transform().LocalScale().x, held) << "held at the second key";
    // The tolerance lets the scale rest near the key's value instead of exactly on it.
    EXPECT_NEAR(held, keys[1].value, 0.08f);
    press->OnRelease();
    Frames(100);
    EXPECT_NEAR(button->transform().LocalScale().x, 1.0f, 1e-3f) << "released: back to its size";
}

}  // namespace
