// The error window: built over everything in the persistent scene, refreshed in place, and kept
// readable however many problems there are.

#include "platform/ui/ErrorWindow.h"

#include <gtest/gtest.h>

#include "platform/assets/DataErrors.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace eng {
namespace {

// Problems are gathered as text and shown to the player in a window that is found again by its
// kind. Showing the same kind a second time rewrites the window in place, and a long list is cut
// with a count of the rest, while the two kinds keep separate text. The report store is static, so
// its test clears it before and after use to start from zero and leave nothing behind.
TEST(ErrorWindowTest, ShowsTitleAndLinesOverEverySceneAndRefreshesInPlace) {
    Engine engine;
    engine.CreateScene("Level");
    GameObject* first = ErrorWindow::Show(engine, ErrorWindow::Kind::Blocking, "The game data is broken",
                                          {"levels/Level_01.json: at /Reward: expected a whole number"});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->scene(), &engine.PersistentScene()) << "no scene change hides it";
    ASSERT_NE(first->GetComponent<Canvas>(), nullptr);
    EXPECT_GT(first->GetComponent<Canvas>()->sortOrder, 1000) << "drawn over the game's own canvases";
    EXPECT_EQ(ErrorWindow::ShownText(engine, ErrorWindow::Kind::Blocking),
              "The game data is broken\nlevels/Level_01.json: at /Reward: expected a whole number");

    std::vector<std::string> many;
    // Twelve problems against eight shown lines: 0 to 7 appear, 8 to 11 are left out, and 12 - 8
    // gives the "4 more".
    for (int i = 0; i < 12; ++i) many.push_back("problem " + std::to_string(i));
    GameObject* again =
        ErrorWindow::Show(engine, ErrorWindow::Kind::Blocking, "The game data is broken", many);
    EXPECT_EQ(again, first) << "one window, refreshed";
    const std::string text = ErrorWindow::ShownText(engine, ErrorWindow::Kind::Blocking);
    EXPECT_NE(text.find("problem 7"), std::string::npos);
    EXPECT_EQ(text.find("problem 8"), std::string::npos);
    EXPECT_NE(text.find("(4 more in the log)"), std::string::npos) << text;

    // A kind that has not been shown yet reads as empty text, even while the blocking window is
    // up.
    EXPECT_EQ(ErrorWindow::ShownText(engine, ErrorWindow::Kind::Banner), "");
    ErrorWindow::Show(engine, ErrorWindow::Kind::Banner, "Progress cannot be saved", {});
    // The title keeps its line break even when no lines follow it.
    EXPECT_EQ(ErrorWindow::ShownText(engine, ErrorWindow::Kind::Banner), "Progress cannot be saved\n");
}

TEST(DataErrorsTest, KeepsReportsInOrderAndStaysBounded) {
    DataErrors::Clear();
    DataErrors::Report("a.json: first");
    DataErrors::Report("b.json: second");
    EXPECT_EQ(DataErrors::Count(), 2u);
    EXPECT_EQ(DataErrors::All(), (std::vector<std::string>{"a.json: first", "b.json: second"}));
    for (int i = 0; i < 1000; ++i) DataErrors::Report("again");
    // The count is kept apart from the stored texts: 2 + 1000 reports count as 1002, while at most
    // 64 texts remain.
    EXPECT_EQ(DataErrors::Count(), 1002u) << "every report counts";
    EXPECT_LE(DataErrors::All().size(), 64u) << "but a loop failing every frame cannot grow it without end";
    DataErrors::Clear();
    EXPECT_EQ(DataErrors::Count(), 0u);
}

}  // namespace
}  // namespace eng
