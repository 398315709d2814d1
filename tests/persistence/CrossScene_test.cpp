// Scene changes on real scene files: the boot rule, dropped second requests, the loading screen's
// show/hide maths, tweens killed on the way, and loads that cannot happen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../app/GameTypes.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "persistence/SceneLoading.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "settings/UISettings.h"
#include "support/RuntimeFixture.h"

namespace {

using namespace brawl;

// Each test runs on small scene files written just before it: Boot holds only a Loading component,
// Main and Menu each hold a 100x200 SceneLoading, and Bare holds nothing. A request made through
// CrossScene finishes in later frames, so a test asks for a change, steps the engine with Frames,
// then looks at the active scene.
class CrossSceneTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        // The scene files name their components by type, so the types have to be registered before
        // the first LoadScene.
        RegisterGameTypes();
        Write("scenes/Boot.json",
              R"({"objects": [{"name": "Loading", "components": [{"type": "Loading"}]}]})");
        const char* withScreen =
            R"({"objects": [{"name": "Screen", "components": [{"type": "SceneLoading", "size": [100, 200]}]}]})";
        Write("scenes/Main.json", withScreen);
        Write("scenes/Menu.json", withScreen);
        Write("scenes/Bare.json", R"({"objects": []})");
        // With these values a 100x200 screen starts at 50x100 and is full at 200x400, after 0.2 s
        // or ten of the frames below.
        Write("settings/UISettings.json",
              R"({"SceneLoadingSettings": {"StartScale": 0.5, "TargetScale": 2, "Time": 0.2}})");
        // Unloading after the write makes the next read take this test's values instead of ones
        // already held from earlier.
        UISettings::Unload();
        engine.SetHeadless(true);
        // Both values are shared by the whole process. A flag left true by an earlier test would
        // make the first request here count as a second one and be dropped.
        CrossScene::Instance().CurrentData = nullptr;
        CrossScene::isLoadingNow = false;
    }
    void TearDown() override { UISettings::Unload(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
};

// The Loading component in Boot makes the choice: saved level 0 leads to Main with a
// MainSceneData, and level 7 leads to Menu without one.
TEST_F(CrossSceneTest, BootRuleSendsAFreshInstallIntoTheFirstLevelAndOthersToTheMap) {
    struct Case {
        int savedLevel;
        const char* scene;
        bool mainData;
    };
    for (const Case& c : {Case{0, "Main", true}, Case{7, "Menu", false}}) {
        PlayerData::Instance().SetCurrentLevel(c.savedLevel);
        ASSERT_NE(engine.LoadScene("Boot"), nullptr);
        Frames(3);
        EXPECT_EQ(engine.ActiveScene()->Name(), c.scene) << "saved level " << c.savedLevel;
        EXPECT_FALSE(CrossScene::isLoadingNow);
        // Nothing clears CurrentData between the two cases, so the second passes only if the
        // change to Menu replaces the MainSceneData left by the first. The cast gives null for
        // empty data as well as for another type.
        auto* data = dynamic_cast<MainSceneData*>(CrossScene::Instance().CurrentData.get());
        EXPECT_EQ(data != nullptr, c.mainData);
        if (data != nullptr) {
            EXPECT_EQ(data->CurrentLevel, 0);
            EXPECT_TRUE(data->ExitToMenuOnTheEnd);
        }
        // No loading screen was asked for, so the new scene's stays hidden.
        EXPECT_FALSE(SceneLoading::Instance().gameObject().ActiveSelf());
    }
}

TEST_F(CrossSceneTest, SecondRequestWhileLoadingIsDroppedWithItsData) {
    ASSERT_NE(engine.LoadScene("Bare"), nullptr);
    auto first = std::make_shared<MainSceneData>();
    first->CurrentLevel = 3;
    auto second = std::make_shared<MainSceneData>();
    second->CurrentLevel = 9;
    // Both requests are made with no frame between them, so the second arrives while the first is
    // still pending.
    CrossScene::Instance().LoadScene("Main", first, false);
    CrossScene::Instance().LoadScene("Menu", second, false);
    EXPECT_TRUE(CrossScene::isLoadingNow);
    Frames(3);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Main");
    // Comparing the shared pointers proves it is the very object passed first, not a copy with
    // equal fields.
    EXPECT_EQ(CrossScene::Instance().CurrentData, first);
    EXPECT_FALSE(CrossScene::isLoadingNow);
}

TEST_F(CrossSceneTest, LoadingScreenCoversTheChangeWithItsSizeMaths) {
    ASSERT_NE(engine.LoadScene("Menu"), nullptr);
    SceneLoading& screen = SceneLoading::Instance();
    // The plain reference above must not be used once Menu is unloaded. This Ref can still be
    // tested then, and turns false when its object is gone.
    eng::Ref<SceneLoading> oldScreen(&screen);
    EXPECT_FALSE(screen.gameObject().ActiveSelf()) << "hidden at creation";
    // A tween of the old scene, running when the change is asked for.
    eng::GameObject* spinner = engine.ActiveScene()->CreateObject("spinner");
    // Five seconds is far longer than the frames run here, so the tween can only become inactive
    // by being killed.
    eng::Tween old = eng::Tweens::MoveLocal(spinner->transform(), {0, 10, 0}, 5.0f);

    CrossScene::Instance().LoadScene("Main", nullptr, true);
    EXPECT_FALSE(old.IsActive()) << "old tweens are killed before the screen's own";
    EXPECT_TRUE(screen.gameObject().ActiveSelf());
    EXPECT_EQ(screen.RectSize(), glm::vec2(50, 100)) << "captured size times StartScale";
    // Five frames are 0.1 s, half of the 0.2 s growth. The ten after them bring the total to 0.3
    // s, enough for the screen to fill and the change to happen.
    Frames(5);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu") << "activation waits for the full screen";
    Frames(10);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Main");

    // Hide runs on the new scene's screen: its first capture is its own size.
    SceneLoading& next = SceneLoading::Instance();
    EXPECT_FALSE(oldScreen) << "the old scene's screen went with its scene";
    // The size is optional and stays empty until a capture, so it is checked before being read.
    ASSERT_TRUE(next.defaultSize.has_value());
    EXPECT_EQ(*next.defaultSize, glm::vec2(100, 200));
    EXPECT_TRUE(next.gameObject().ActiveSelf());
    // Twenty frames are 0.4 s, twice the shrink time, so the hide has surely ended.
    Frames(20);
    EXPECT_EQ(next.RectSize(), glm::vec2(50, 100)) << "shrinks to captured size times StartScale";
    EXPECT_FALSE(next.gameObject().ActiveSelf());

    // Show then Hide on one screen: Hide starts from (captured x TargetScale) x TargetScale.
    next.Show();
    Frames(20);
    EXPECT_TRUE(next.IsFull);
    EXPECT_EQ(next.RectSize(), glm::vec2(200, 400));
    next.Hide();
    // Checked before any frame runs, so this is the starting size of the shrink: 200x400 doubled
    // once more.
    EXPECT_EQ(next.RectSize(), glm::vec2(400, 800));
}

// Each shape loads the scene anew and plays a full show and hide, since the size needed depends on
// the canvas. The reference canvas of 1080x1920 has a diagonal of about 2203, which the designed
// 2400 already covers.
TEST_F(CrossSceneTest, TheFullLoadingScreenCoversACanvasOfAnyShape) {
    // The shipped screen: a circle drawn just past the corners of the portrait reference canvas.
    Write("settings/UISettings.json",
          R"({"SceneLoadingSettings": {"StartScale": 0, "TargetScale": 1, "Time": 0.2}})");
    UISettings::Unload();
    Write("scenes/Fitted.json", R"({"objects": [{"name": "UI", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "screenMatchMode": "Expand"}],
        "children": [{"name": "Screen", "components": [
          {"type": "UIRect", "sizeDelta": [2400, 2400]}, {"type": "SceneLoading"}]}]}]})");
    for (const glm::vec2 shape : {glm::vec2(540, 960), glm::vec2(540, 1260), glm::vec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(shape.x)) + "x" +
                     std::to_string(static_cast<int>(shape.y)));
        // Set before the load, so the canvas and the screen in it are built for this shape.
        eng::Canvas::SetScreenSize(shape);
        ASSERT_NE(engine.LoadScene("Fitted"), nullptr);
        SceneLoading& screen = SceneLoading::Instance();
        screen.Show();
        Frames(20);
        ASSERT_TRUE(screen.IsFull);
        const glm::vec2 canvas = screen.GetComponent<eng::UIRect>()->RootCanvas()->Size();
        // A centred circle reaches the corners once its diameter, the rect's width, is at least
        // the canvas's diagonal.
        EXPECT_GE(screen.RectSize().x, glm::length(canvas)) << "the circle reaches the canvas's corners";
        // 540x960 has the same proportions as the reference canvas, so here the size must be
        // exactly the designed one and not merely large enough.
        if (shape == glm::vec2(540, 960)) {
            EXPECT_EQ(screen.RectSize(), glm::vec2(2400, 2400)) << "as designed";
        }
        screen.Hide();
        Frames(20);
        EXPECT_FALSE(screen.gameObject().ActiveSelf());
    }
}

TEST_F(CrossSceneTest, MissingScreenOrSceneNeverBlocksLaterChanges) {
    ASSERT_NE(engine.LoadScene("Bare"), nullptr);
    std::string log;
    // The sink writes into a local string, so it has to be removed before this test returns.
    eng::Debug::SetSink([&](std::string_view line) { log += std::string(line) + "\n"; });
    CrossScene::Instance().LoadScene("Menu", nullptr, true);  // Bare has no loading screen
    Frames(3);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu");
    EXPECT_FALSE(CrossScene::isLoadingNow);
    EXPECT_NE(log.find("no loading screen"), std::string::npos);

    CrossScene::Instance().LoadScene("Nowhere", nullptr, false);
    Frames(3);
    EXPECT_FALSE(CrossScene::isLoadingNow) << "a failed load clears the flag";
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu");
    eng::Debug::SetSink(nullptr);
    EXPECT_NE(log.find("LoadScene 'Nowhere' failed"), std::string::npos);

    // A flag left set by the failed load would make this request be dropped, and Menu would stay
    // active.
    CrossScene::Instance().LoadScene("Main", nullptr, false);
    Frames(3);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Main");
}

}  // namespace
