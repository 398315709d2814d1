// The rate-us prompt on its real template: what a close saves and sends, which rating opens the store
// page, the hint for a rating without stars, the saved guard that keeps it from coming back too soon or
// too often, and the address check in front of the system's browser.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../app/Autoplay.h"
#include "../support/ScenarioTest.h"
#include "persistence/PlayerData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/window/ExternalLinks.h"
#include "popups/RateUs.h"

namespace {

using namespace brawl;
using std::chrono::seconds;
using std::chrono::system_clock;

// Runs the rate-us popup on a clock the tests move by hand. The fixture points RateUs::now at its
// own clock field and records in opened each address passed to the opener, so no browser is
// started. Taps land on the popup's real screen rectangles, and results are read back from
// PlayerData, the log and opened. The guard test writes the saved values directly, and the last
// test checks the address filter without a popup. kNow is a fixed moment whose seconds still fit
// the int that RateUsLast is set with.
const system_clock::time_point kNow = system_clock::time_point(seconds(1'800'000'000));

class RateUsTest : public test_support::ScenarioTest {
protected:
    RateUsTest() {
        RateUs::now = [this] { return clock; };
        eng::ExternalLinks::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        eng::Scene& scene = engine.CreateScene("Map");
        engine.SetActiveScene(scene);
        eng::GameObject* ui = scene.CreateObject("UI");
        ui->AddComponent<eng::Canvas>();
        auto source = eng::AssetDatabase::Current()->Load<eng::Template>("templates/ui/RateUsPopup");
        eng::GameObject* root = eng::Instantiate(*source, &ui->transform());
        if (root == nullptr) {
            // ASSERT macros cannot be used in a constructor, so the logged lines are raised as
            // failures and popup stays null.
            for (const auto& line : logged) ADD_FAILURE() << line;
            return;
        }
        popup = root->GetComponent<RateUs>();
    }
    ~RateUsTest() override {
        // The hook is static and its lambda holds this fixture, so it must be replaced before the
        // fixture is gone; a later call would otherwise read a destroyed clock.
        RateUs::now = [] { return system_clock::now(); };
    }

    // A finger on the centre of a node of the popup, as a person would press it.
    void TapOn(const std::string& path) {
        eng::Transform* target = popup->gameObject().transform().Find(path);
        ASSERT_NE(target, nullptr) << path;
        const glm::vec4 r = target->gameObject().GetComponent<eng::UIRect>()->ScreenRect();
        // The midpoint of the left and right edges, then of the vertical ones: edges at 100 and
        // 200 give a tap at 150.
        Tap({(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f});
        Frames(2);
    }
    void ShowNow() {
        popup->Show();
        Frames(60);  // past the appear animation
    }
    int ShownStars() const {
        int n = 0;
        // Counts the stars whose own active flag is set, so a rating is judged by what the popup
        // switched on.
        for (const auto& star : popup->stars) n += star->ActiveSelf() ? 1 : 0;
        return n;
    }

    system_clock::time_point clock = kNow;
    std::vector<std::string> opened;
    RateUs* popup = nullptr;
};

TEST_F(RateUsTest, TappedRatingIsSavedSentAndOnlyAGoodOneOpensTheStorePage) {
    struct Case {
        int stars;
        bool opensStore;
    };
    // The table below relies on this threshold: 3 stars must not open the store page and 4 must. A
    // changed setting stops the test here.
    ASSERT_EQ(RateUsSettings::Get().ApproveStars, 4);
    int closes = 0;
    // One popup serves all the cases, so 1 after 5 also shows that an earlier high rating is not
    // kept.
    for (const Case c : {Case{3, false}, Case{4, true}, Case{5, true}, Case{1, false}}) {
        SCOPED_TRACE(c.stars);
        opened.clear();
        logged.clear();
        ShowNow();
        ASSERT_TRUE(popup->IsShow);
        EXPECT_EQ(ShownStars(), 0) << "every showing starts with no stars";
        // Five stars first, so any lower choice has to switch stars off again. In the case of 5
        // the same star is tapped twice and all five must stay.
        TapOn("Panel/Stars/Star5");
        TapOn("Panel/Stars/Star" + std::to_string(c.stars));  // a second choice replaces the first
        EXPECT_EQ(ShownStars(), c.stars);
        TapOn("Panel/Rate");
        Frames(40);
        ++closes;
        EXPECT_FALSE(popup->IsShow);
        EXPECT_FALSE(popup->IsShown());
        EXPECT_EQ(PlayerData::RateUs.Get(), c.stars);
        // The count runs on across the cases and ends at 4, above the three closes CanShowAgain
        // allows: Show itself does not consult that guard.
        EXPECT_EQ(PlayerData::RateUsCount.Get(), closes);
        EXPECT_EQ(PlayerData::RateUsLast.Get(), 1'800'000'000);
        EXPECT_TRUE(Logged("show_reasonnew_player rate_result" + std::to_string(c.stars)));
        if (c.opensStore) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], RateUsSettings::Get().AndroidStoreLink);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(RateUsTest, RatingWithoutStarsShowsTheHintAndEveryCloseStoresTheStarsShown) {
    ShowNow();
    eng::GameObject* hint = popup->helpLabel.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->ActiveSelf());
    TapOn("Panel/Rate");
    EXPECT_TRUE(hint->ActiveSelf());
    EXPECT_TRUE(popup->IsShow) << "no stars: the prompt stays";
    TapOn("Panel/Stars/Star2");
    EXPECT_FALSE(hint->ActiveSelf()) << "a chosen star clears the hint";
    TapOn("Panel/Later");  // closing counts the stars on show, rated or not
    Frames(40);
    EXPECT_EQ(PlayerData::RateUs.Get(), 2);
    EXPECT_TRUE(RateUs::WasShown());

    // A later showing closed without a choice stores no stars: it counts as not rated.
    clock += seconds(86400);
    ShowNow();
    EXPECT_FALSE(hint->ActiveSelf()) << "each showing starts without the hint";
    TapOn("Panel/Later");
    Frames(40);
    EXPECT_FALSE(popup->IsShow);
    EXPECT_EQ(PlayerData::RateUs.Get(), 0);
    EXPECT_EQ(PlayerData::RateUsCount.Get(), 2);
    // Two closes are on record, yet this is false: WasShown follows the stars saved by the latest
    // close, not the number of closes.
    EXPECT_FALSE(RateUs::WasShown());
    EXPECT_TRUE(opened.empty());
}

TEST_F(RateUsTest, GuardNeedsAFullDayAndAtMostThreeCloses) {
    struct Case {
        int count;
        long long secondsSinceLast;
        bool canShow;
    };
    const Case cases[] = {
        {0, 1'800'000'000, true},  // never closed: "RateUsLast" is 0
        {1, 86399, false},         // not yet a full day
        {1, 86400, true},         {2, 86400 * 30, true},
        {3, 86400 * 30, false},  // the fourth opening never happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PlayerData::RateUsCount.Set(c.count);
        // The gap is turned into a saved time: 86399 stores 1'799'913'601, one second short of a
        // day before kNow, and the first row stores 0.
        PlayerData::RateUsLast.Set(static_cast<int>(1'800'000'000 - c.secondsSinceLast));
        EXPECT_EQ(RateUs::CanShowAgain(), c.canShow);
    }
    // Three unrated closes, each a day apart, use the prompt up.
    PlayerData::RateUsCount.Set(0);
    PlayerData::RateUsLast.Set(0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RateUs::CanShowAgain()) << i;
        ShowNow();
        popup->Close();
        Frames(40);
        // A full day passes after each close, the third included, so the refusal after the loop
        // can come only from the count.
        clock += seconds(86400);
    }
    EXPECT_FALSE(RateUs::CanShowAgain());
    EXPECT_FALSE(RateUs::WasShown());
}

TEST_F(RateUsTest, TheBotGetsThroughThePromptTheWayAPlayerWould) {
    ShowNow();
    Autoplay bot;
    // The frame limit makes a bot that gets stuck fail the check below instead of looping forever.
    for (int frame = 0; frame < 500 && popup->IsShow; ++frame) {
        for (const eng::InputEvent& e : bot.Decide(screen)) Send(e);
        Frames(1);
    }
    EXPECT_FALSE(popup->IsShow) << "the rate button alone does nothing: the bot must pick stars first";
    // Five stars reach the threshold of 4, which is why one store page is expected as well.
    EXPECT_EQ(PlayerData::RateUs.Get(), 5);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(ExternalLinksTest, OnlyWebAddressesReachTheSystem) {
    // Accepted rows have an http or https scheme, in either letter case, and a host. The others
    // lack a host, use another scheme, or contain a space or line break.
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=games.brawl", true},
        {"HTTP://example.org", true},
        {"http://example.org/a?b=c#d", true},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=games.brawl", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {" https://example.org", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(eng::ExternalLinks::IsWebAddress(url), ok) << url;

    eng::Runtime runtime(eng::Runtime::Options::Headless());
    std::vector<std::string> handed;
    EXPECT_FALSE(eng::ExternalLinks::Open("https://example.org")) << "a run without an opener opens nothing";
    // Refuses any address containing "refuse", to give Open a failure to report.
    eng::ExternalLinks::SetOpener([&](const std::string& url) {
        handed.push_back(url);
        return url.find("refuse") == std::string::npos;
    });
    EXPECT_FALSE(eng::ExternalLinks::Open("file:///etc/passwd"));
    EXPECT_TRUE(eng::ExternalLinks::Open("https://example.org"));
    EXPECT_FALSE(eng::ExternalLinks::Open("https://example.org/refuse"))
        << "the system's refusal is passed on";
    // The file address is absent, so the filter runs before the opener. The refused address is
    // present, as that refusal came from the opener itself.
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org", "https://example.org/refuse"}));
}

}  // namespace
