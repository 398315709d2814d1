// What the bot and the run report watch is looked up once per change of the scenes, and again when
// what was found is destroyed; between those a frame costs no search.

#include "../../app/SceneWatch.h"

#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/scene/GameObject.h"

namespace {

class Watched : public eng::Component {};

class SceneWatchTest : public ::testing::Test {
protected:
    // The look-up the watch stands for, counting its calls.
    Watched* Look() {
        return watch.Get([this] {
            ++searches;
            return eng::FindObjectOfType<Watched>();
        });
    }
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    brawl::SceneWatch<Watched> watch;
    int searches = 0;
};

TEST_F(SceneWatchTest, SearchesAgainOnlyWhenTheScenesChangeOrTheFoundOneIsGone) {
    eng::Scene& first = engine.CreateScene("First");
    EXPECT_EQ(Look(), nullptr);
    EXPECT_EQ(Look(), nullptr);
    EXPECT_EQ(searches, 1) << "a scene without it is searched once";

    eng::Scene& second = engine.CreateScene("Second");
    auto* watched = second.CreateObject("w")->AddComponent<Watched>();
    EXPECT_EQ(Look(), watched);
    EXPECT_EQ(Look(), watched);
    EXPECT_EQ(searches, 2) << "a new scene is searched once";

    eng::Destroy(watched);
    EXPECT_EQ(Look(), nullptr);
    EXPECT_EQ(searches, 3) << "a destroyed one is searched for again";

    auto* other = first.CreateObject("o")->AddComponent<Watched>();
    engine.SetActiveScene(first);
    EXPECT_EQ(Look(), other);
    EXPECT_EQ(searches, 4);
}

TEST_F(SceneWatchTest, AWatchOfAnotherEngineLooksAgain) {
    engine.CreateScene("First").CreateObject("w")->AddComponent<Watched>();
    ASSERT_NE(Look(), nullptr);
    {
        eng::Runtime other{eng::Runtime::Options::Bare()};
        eng::Engine second;
        second.CreateScene("Other");
        EXPECT_EQ(Look(), nullptr) << "the versions of two engines never match";
    }
}

}  // namespace
