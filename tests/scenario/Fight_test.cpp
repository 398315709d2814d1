// The hero's side of the fight in the shipped first level, headless from a fresh save: the HUD shows
// the level, the coins and one heart per hit point over the hero; an active crate that comes within
// reach is grabbed and thrown at the boss, the announcer pops up over the hit, and a lethal hit lays
// the hero down and takes the flow out of the fight.

#include <gtest/gtest.h>

#include "../support/ScenarioTest.h"
#include "boss/HpBar.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelStats.h"
#include "hud/HitAnnouncer.h"
#include "hud/PlayerHpBar.h"
#include "hud/ScoreCounter.h"
#include "levelobjects/InteractableObject.h"
#include "persistence/CrossScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Label.h"
#include "player/Player.h"
#include "player/PlayerBullet.h"

namespace {

using namespace brawl;

// Four of the five tests begin with Fight(), which leaves the game in the Game state with the hero
// in Run. The boss bar test loads its level itself, because it needs a later level and no tap.
class FightTest : public test_support::ScenarioTest {
protected:
    // Boots into the first level and taps into the fight.
    Player& Fight() {
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
        // returning a Player& cannot do. A failure here is recorded and the function runs on.
        EXPECT_NE(engine.LoadScene("Boot"), nullptr);
        // Boot has to hand over to the level and the flow has to be waiting for the tap, otherwise
        // the tap below would start nothing.
        Frames(30);
        Tap();
        Frames(2);
        EXPECT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
        // The reference cast throws std::bad_cast if the root's player is of another type, so a
        // test cannot go on with the wrong hero.
        return dynamic_cast<Player&>(*GameRoot::Instance().Player());
    }
    // Takes a path below the "UI/" node. A missing node and a node without a label both give null,
    // so the caller asserts once before reading the text.
    static eng::Label* LabelAt(const std::string& path) {
        eng::GameObject* node = eng::Engine::Current().ActiveScene()->Find("UI/" + path);
        return node != nullptr ? node->GetComponent<eng::Label>() : nullptr;
    }
};

TEST_F(FightTest, TheHudShowsTheLevelTheCoinsAndAHeartPerHitPointOverTheHero) {
    Player& hero = Fight();
    eng::Label* level = LabelAt("LevelLabel/Text");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Text(), "Level 1");
    // The coin total hangs under "Popups/", out of LabelAt's reach, so the same null-tolerant
    // lookup is written out here.
    eng::GameObject* total = eng::Engine::Current().ActiveScene()->Find("Popups/Score/Total");
    eng::Label* coins = total != nullptr ? total->GetComponent<eng::Label>() : nullptr;
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->Text(), "0") << "a fresh save has no coins";
    auto* bar = GameRoot::Instance().PlayerHpBar->GetComponent<PlayerHpBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->gameObject().ActiveInHierarchy()) << "shown from the tap on";
    // The hearts are counted against the maximum, while the bar's value is held against the hit
    // points left.
    EXPECT_EQ(static_cast<int>(bar->Elements().size()), hero.CurrentMaxHp());
    EXPECT_EQ(bar->CurrentHealth(), hero.HitPoints());
    auto* anchor = bar->GetComponent<TransformUI>();
    ASSERT_NE(anchor, nullptr);
    // Compared by address: the bar has to hang on the hero's own transform, not on another one
    // that happens to stand in the same place.
    EXPECT_EQ(anchor->AttachedTransform(), &hero.transform());
    // The rectangle holds its lower left corner in x and y and its upper right corner in z and w,
    // with y growing upwards. On a canvas 1000 units high the bar's lower edge must therefore lie
    // above 300.
    const glm::vec4 box = bar->GetComponent<eng::UIRect>()->CanvasRect();
    const glm::vec2 canvas = bar->GetComponent<eng::UIRect>()->RootCanvas()->Size();
    EXPECT_GT(box.x, 0.0f);
    EXPECT_LT(box.z, canvas.x);
    EXPECT_GT(box.y, canvas.y * 0.3f) << "over the hero, who stands in the lower half";
}

TEST_F(FightTest, ACrateWithinReachIsThrownAtTheBossAndTheHitIsAnnounced) {
    Player& hero = Fight();
    InteractableObject* crate = nullptr;
    // Whichever throwable comes first will do, since it is moved to the hero anyway; the null
    // check keeps the first match while the loop runs on.
    for (InteractableObject* o : eng::FindObjectsOfType<InteractableObject>())
        if (o->IsActive() && o->HasBody() && crate == nullptr) crate = o;
    ASSERT_NE(crate, nullptr) << "the first level has an active throwable";
    const glm::vec3 reach = hero.Position() + hero.transform().Forward() * 1.3f;
    // Moved through its body and not its transform, so the physics has it there, and then stopped,
    // so that speed left from before does not carry it out of reach.
    crate->rigidbody->SetPosition(reach + glm::vec3(0.0f, 0.05f, 0.0f));
    crate->rigidbody->SetVelocity(glm::vec3(0.0f));
    // The crate is looked at again long after the throw. The Ref lets the test check that it still
    // exists before reading its transform.
    eng::Ref<InteractableObject> thrown(crate);
    // One counter runs through all three loops, so the limits are totals since the crate was
    // placed: grabbed by frame 10, released by 200, landed by 300. A grab at frame 4 leaves 196
    // frames for the release.
    int frames = 0;
    while (frames < 10 && hero.InHand() != thrown.Get()) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(hero.InHand(), thrown.Get()) << "grabbed on touch";
    // The crate carries a PlayerBullet only from the release on, so the component's appearance
    // marks the end of the hold.
    while (frames < 200 && thrown->GetComponent<PlayerBullet>() == nullptr) {
        Frames(1);
        ++frames;
    }
    ASSERT_NE(thrown->GetComponent<PlayerBullet>(), nullptr) << "released";
    EXPECT_EQ(LevelStats::PlayerShootCount, 1);
    auto* bullet = thrown->GetComponent<PlayerBullet>();
    while (frames < 300 && !bullet->isUsed) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(bullet->isUsed) << "the thrown crate reaches the boss";
    // Each step is heard (counted even where no sound device is open).
    const eng::AudioSystem& audio = *runtime.audio();
    EXPECT_EQ(audio.Requested("audio/grab"), 1);
    EXPECT_EQ(audio.Requested("audio/throw"), 1);
    EXPECT_EQ(audio.Requested("audio/hit_boss"), 1);
    // Read on the very frame the hit is seen, before the long wait below. Half opacity is enough,
    // so the check does not depend on a finished fade.
    HitAnnouncer& announcer = HitAnnouncer::Instance();
    ASSERT_NE(announcer.group.Get(), nullptr);
    EXPECT_GT(announcer.group->Alpha(), 0.5f) << "the hit is announced";
    // Three seconds at 50 frames a second, time for the crate to fall off the boss and settle. The
    // two height bounds then rule out both a fall through the floor and a crate left in the air.
    Frames(150);
    ASSERT_TRUE(thrown);
    EXPECT_GT(thrown->transform().Position().y, -0.5f)
        << "off the boss it lands on the arena, not through it";
    EXPECT_LT(thrown->transform().Position().y, 3.0f);
}

TEST_F(FightTest, ALethalHitLaysTheHeroDownAndEndsTheFight) {
    Player& hero = Fight();
    ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
    auto* bar = GameRoot::Instance().PlayerHpBar->GetComponent<PlayerHpBar>();
    eng::Transform& boss = GameRoot::Instance().Boss()->transform();
    // Brings the hero down to his last hit point without killing him: from 3 he is hit twice, 3 to
    // 2 to 1. The wait lets each hit find him running again.
    while (hero.HitPoints() > 1) {
        hero.Hit(1, &boss);
        Frames(60);  // up again after the slide
        ASSERT_EQ(hero.CurrentState(), Player::States::Run);
    }
    EXPECT_EQ(bar->CurrentHealth(), 1);
    // No frame runs between this hit and the checks, so the hero's state, the bar and the flow all
    // have to change inside the call to Hit.
    hero.Hit(1, &boss);
    EXPECT_EQ(hero.CurrentState(), Player::States::Dead);
    EXPECT_EQ(bar->CurrentHealth(), 0);
    EXPECT_NE(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
}

TEST_F(FightTest, TheHudStaysOnScreenAndApartFromTallPortraitToWideLandscape) {
    Fight();
    struct Shape {
        const char* what;
        glm::vec2 screen;
    };
    const Shape shapes[] = {
        {"9:21 portrait", {1080, 2520}}, {"9:16 portrait", {1080, 1920}}, {"16:9 landscape", {1920, 1080}}};
    // The coin total sits on the windows' canvas, so it shows over them.
    const char* parts[] = {"UI/LevelLabel", "Popups/Score", "UI/Favor"};
    for (const Shape& shape : shapes) {
        // The screen size is static, shared by every canvas, and takes a frame to reach the
        // layout. The rectangles are read only after that frame, and the usual size is put back at
        // the end of the test.
        eng::Canvas::SetScreenSize(shape.screen);
        Frames(1);
        std::vector<glm::vec4> boxes;
        for (const char* part : parts) {
            eng::GameObject* node = engine.ActiveScene()->Find(part);
            ASSERT_NE(node, nullptr) << part;
            auto* rect = node->GetComponent<eng::UIRect>();
            // Each part is measured against its own root canvas, because the score does not sit
            // under the same root node as the other two.
            const glm::vec2 canvas = rect->RootCanvas()->Size();
            const glm::vec4 box = rect->CanvasRect();
            EXPECT_GE(box.x, 0.0f) << part << " " << shape.what;
            EXPECT_GE(box.y, 0.0f) << part << " " << shape.what;
            EXPECT_LE(box.z, canvas.x) << part << " " << shape.what;
            EXPECT_LE(box.w, canvas.y) << part << " " << shape.what;
            boxes.push_back(box);
        }
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            // Starting at a + 1 compares each pair once, three pairs for three parts, and never a
            // part with itself.
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                // Two boxes are apart when one ends before the other begins on at least one axis;
                // touching edges count as apart. Spans 0..100 and 100..250 in x pass, while 0..120
                // and 100..250 pass only if the boxes are apart in y.
                const bool apart = boxes[a].z <= boxes[b].x || boxes[b].z <= boxes[a].x ||
                                   boxes[a].w <= boxes[b].y || boxes[b].w <= boxes[a].y;
                EXPECT_TRUE(apart) << parts[a] << " and " << parts[b] << " overlap at " << shape.what;
            }
        }
    }
    eng::Canvas::SetScreenSize(screen);
}

// The boss bar shares the top of the screen with the level and coin plates: with the twelve segments of
// the tenth level it lies between them at every shape from a tall phone to a wide window.
TEST_F(FightTest, TheBossBarOfTwelveSegmentsNeverCoversTheLevelOrTheCoins) {
    // Chooses the level without going through Boot. The number is zero-based, so 9 is the tenth
    // level, and it has to be in place before Main is loaded.
    auto data = std::make_shared<brawl::MainSceneData>();
    data->CurrentLevel = 9;
    data->ExitToMenuOnTheEnd = false;
    brawl::CrossScene::Instance().CurrentData = data;
    ASSERT_NE(engine.LoadScene("Main"), nullptr);
    Frames(5);
    // Fatal, because with another number of segments the overlap checks below would say nothing
    // about the bar they are meant for.
    ASSERT_EQ(HpBar::Instance().MaxHealth, 12) << "the tenth level's boss";
    const glm::vec2 shapes[] = {{1080, 2520}, {1080, 2400}, {1080, 1920}, {1440, 1920}, {1920, 1080}};
    const char* plates[] = {"UI/LevelLabel", "Popups/Score"};
    for (const glm::vec2 shape : shapes) {
        SCOPED_TRACE(std::to_string(int(shape.x)) + "x" + std::to_string(int(shape.y)));
        eng::Canvas::SetScreenSize(shape);
        Frames(1);
        const glm::vec4 bar =
            engine.ActiveScene()->Find("UI/BossHpBar")->GetComponent<eng::UIRect>()->CanvasRect();
        for (const char* plate : plates) {
            const glm::vec4 box =
                engine.ActiveScene()->Find(plate)->GetComponent<eng::UIRect>()->CanvasRect();
            // A gap on either axis is enough, so a bar lying wholly below a plate passes even
            // where their x ranges cross.
            const bool apart = bar.z <= box.x || box.z <= bar.x || bar.w <= box.y || box.w <= bar.y;
            EXPECT_TRUE(apart) << "the bar (" << bar.x << ".." << bar.z << ") covers " << plate << " ("
                               << box.x << ".." << box.z << ")";
        }
    }
    eng::Canvas::SetScreenSize(screen);
}

}  // namespace
