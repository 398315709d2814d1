// The bot on the shipped first level: it taps the start window, runs at the throwables, keeps moving,
// and leaps out of the way of a body flung at the hero; on the map it buys a random hat when it can and
// goes on to the next level.

#include "../../app/Autoplay.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "AppScenarioFixture.h"
#include "gameplay/EndGame.h"
#include "gameplay/PickableObject.h"
#include "levelobjects/InteractableObject.h"
#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"
#include "platform/camera/Camera.h"
#include "platform/storage/KeyValueStore.h"
#include "player/Player.h"
#include "popups/AdsCalls.h"
#include "popups/ResultWindow.h"
#include "powermeter/PowerMeterController.h"
#include "skins/SkinsData.h"

namespace {

using namespace brawl;
using brawl::testing::AppScenarioTest;

// Fixture for the fight tests. BotFrame closes the loop between bot and game: the bot decides from
// the state the previous frame left, its events are sent, and one frame then runs on them. Tests
// wait by counting such frames, so every wait has a limit and a bot that gets stuck ends in a
// failed check, not a hang.
class AutoplayTest : public AppScenarioTest {
protected:
    // One frame played by the bot.
    void BotFrame() {
        // The bot gets the same fixed step as the simulation, so its own timing advances in step
        // with the game's. Sending must come before Frames(1), or the game would see each decision
        // a frame late.
        for (const eng::InputEvent& e : bot.Decide(screen, eng::Time::FixedDeltaTime)) Send(e);
        Frames(1);
    }
    // Plays until the fight runs (at most `limit` frames); false if it never did.
    bool PlayUntilTheFight(int limit = 200) {
        // The state is checked before each frame, so a fight already running costs no frame. The
        // check after the loop covers a fight that starts on the very last frame.
        for (int i = 0; i < limit; ++i) {
            if (GameRoot::Instance().CurrentState() == GameRoot::States::Game) return true;
            BotFrame();
        }
        return GameRoot::Instance().CurrentState() == GameRoot::States::Game;
    }
    // Gives null when there is no player or it is not a Player, so callers assert on the result
    // before using it.
    Player* Hero() { return dynamic_cast<Player*>(GameRoot::Instance().Player()); }

    Autoplay bot;
};

// Needs no level, because ScreenDirectionFor is a static function of the direction and the yaw.
// The loop turns the answer back into a world direction and compares that with the request. For
// world (0, 0, 1) and yaw 90, s must be (-1, 0): atan2(-1, 0) is -90 degrees, plus 90 gives
// heading 0, which is (0, 0, 1) again.
TEST(AutoplayDirections, TheScreenDirectionMovesTheHeroAlongTheWorldDirection) {
    // The hero maps a y-up screen direction s to the world heading atan2(s.x, s.y) + camera yaw.
    struct Case {
        glm::vec3 world;
        float yaw;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0}, 0}, {{0, 0, 1}, 90}, {{-1, 0, -1}, 30}, {{3, 5, -4}, -135}};
    for (const Case& c : cases) {
        const glm::vec2 s = Autoplay::ScreenDirectionFor(c.world, c.yaw);
        const float heading = std::atan2(s.x, s.y) + glm::radians(c.yaw);
        const glm::vec3 moved(std::sin(heading), 0.0f, std::cos(heading));
        // Height is dropped before normalising, so (3, 5, -4) asks for (0.6, 0, -0.8).
        const glm::vec3 want = glm::normalize(glm::vec3(c.world.x, 0.0f, c.world.z));
        // Both vectors have unit length, so their dot product reaches 1 only when they point the
        // same way. This avoids comparing angles, where -180 and 180 degrees would look different.
        // The tolerance allows about 0.8 degrees.
        EXPECT_NEAR(glm::dot(moved, want), 1.0f, 1e-4f) << c.world.x << "," << c.world.z << " yaw " << c.yaw;
        EXPECT_NEAR(glm::length(s), 1.0f, 1e-4f);
    }
    // A vertical direction has zero length once flattened, so it can't be normalised; the expected
    // answer is exactly zero, not a unit vector.
    EXPECT_EQ(Autoplay::ScreenDirectionFor({0, 1, 0}, 0), glm::vec2(0.0f)) << "straight up has no heading";
}

TEST_F(AutoplayTest, TapsTheStartWindowAndRunsAtTheThrowables) {
    StartLevel(0);
    ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::LevelStart);
    ASSERT_TRUE(PlayUntilTheFight()) << "the bot's tap on the start window starts the fight";
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);

    // Searches afresh on each call, since objects can become inactive during the fight. Distance
    // is measured on the ground plane, so a prop's height doesn't count. With no active object it
    // returns the largest float, which the std::min in the loop below ignores.
    auto nearestActive = [&] {
        float nearest = std::numeric_limits<float>::max();
        for (InteractableObject* o : eng::FindObjectsOfType<InteractableObject>()) {
            if (!o->IsActive()) continue;
            const glm::vec3 d = o->BodyPosition() - hero->transform().Position();
            nearest = std::min(nearest, glm::length(glm::vec2(d.x, d.z)));
        }
        return nearest;
    };
    const float startDistance = nearestActive();
    // The start must lie clearly beyond the 1.5 checked at the end, otherwise that check could
    // pass without the bot doing anything.
    ASSERT_GT(startDistance, 2.5f) << "the level starts with a throwable some way off";
    float closest = startDistance;
    float travelled = 0.0f;
    int stillFrames = 0, longestStill = 0;
    glm::vec3 last = hero->transform().Position();
    for (int i = 0; i < 500; ++i) {  // 10 s, or until the fight is over (the bot may win it by then)
        if (GameRoot::Instance().CurrentState() != GameRoot::States::Game) break;
        BotFrame();
        closest = std::min(closest, nearestActive());
        const glm::vec3 now = hero->transform().Position();
        // Sums the path frame by frame instead of start to end, so running in circles still counts
        // as moving. Vertical motion is left out.
        const float step = glm::length(glm::vec2(now.x - last.x, now.z - last.z));
        travelled += step;
        // One moving frame resets the count, so longestStill holds the longest unbroken halt, not
        // the total time at rest.
        stillFrames = step < 1e-3f ? stillFrames + 1 : 0;
        longestStill = std::max(longestStill, stillFrames);
        last = now;
    }
    EXPECT_LT(closest, 1.5f) << "the bot ran the hero onto an active throwable";
    EXPECT_GT(travelled, 20.0f) << "and kept moving";
    // 30 frames are 0.6 s at the 0.02 s step.
    EXPECT_LT(longestStill, 30) << "pressed against a prop it turns away within a moment";
}

TEST_F(AutoplayTest, LeapsAwayFromABodyFlungAtTheHero) {
    StartLevel(0);
    ASSERT_TRUE(PlayUntilTheFight());
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 20; ++i) BotFrame();  // running, stick down
    // On the ground, so a leap is possible (the bot may be in a leap of its own from the fight already).
    for (int i = 0; i < 150 && hero->CurrentState() != Player::States::Run; ++i) BotFrame();
    ASSERT_EQ(hero->CurrentState(), Player::States::Run);
    // Fling a piece of the level's scenery at the hero from 9 units off, flat and fast.
    InteractableObject* rock = nullptr;
    // There is no break, so the last object found with a rigidbody is the one flung.
    for (InteractableObject* o : eng::FindObjectsOfType<InteractableObject>()) {
        if (o->rigidbody) rock = o;
    }
    ASSERT_NE(rock, nullptr);
    rock->SetIsActive(false);
    const glm::vec3 heroAt = hero->transform().Position();
    // Starting 9 units away at 15 units per second, the body reaches this spot after 0.6 s, about
    // 30 frames. The 50 frames below therefore cover the approach and the pass. The aim is fixed
    // at where the hero stood and doesn't follow it.
    const glm::vec3 from = heroAt + glm::vec3(9.0f, 0.8f, 0.0f);
    // Without gravity the body keeps its 0.8 height on the way instead of dropping to the ground
    // short of the hero.
    rock->rigidbody->SetUseGravity(false);
    rock->rigidbody->SetPosition(from);
    rock->rigidbody->SetVelocity({-15.0f, 0.0f, 0.0f});

    bool leapt = false;
    float closest = std::numeric_limits<float>::max();
    for (int i = 0; i < 50; ++i) {
        BotFrame();
        // Latched, because the hero may have landed again before the 50 frames are over.
        if (hero->CurrentState() == Player::States::Jump) leapt = true;
        // Only ground distance counts, so jumping straight up over the body would not satisfy the
        // check below; the leap has to carry the hero sideways.
        const glm::vec3 d = rock->rigidbody->Position() - hero->transform().Position();
        closest = std::min(closest, glm::length(glm::vec2(d.x, d.z)));
    }
    EXPECT_TRUE(leapt) << "the bot flicked a leap when the body came at the hero";
    EXPECT_GT(closest, 2.0f) << "and the leap took the hero off its path";
}

namespace {
constexpr std::int32_t kStickFinger = 1;  // the bot's steering finger
constexpr std::int32_t kFlickFinger = 2;

// Floats are compared exactly on purpose: bots with one seed must repeat each other to the bit,
// not roughly. Order matters too, and two empty lists are equal.
bool SameEvents(const std::vector<eng::InputEvent>& a, const std::vector<eng::InputEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || a[i].pointerId != b[i].pointerId || a[i].x != b[i].x ||
            a[i].y != b[i].y || a[i].timestamp != b[i].timestamp)
            return false;
    }
    return true;
}
}  // namespace

// Three casual bots watch one fight that the first plays: the one with its seed decides the same
// inputs every frame, the one with another seed does not, and the thumb never swings the stick faster
// than its turn rate.
TEST_F(AutoplayTest, TheCasualBotIsTheSameForASeedAndTurnsTheStickAtItsRate) {
    // Only the events of `casual` are sent to the game; the other two just decide on the same
    // state. The fixture's own bot takes no part.
    Autoplay casual(BotSkill::Casual, 5), twin(BotSkill::Casual, 5), other(BotSkill::Casual, 6);
    StartLevel(0);
    bool twinsAgree = true, othersDiffer = false;
    float steepest = 0.0f;
    glm::vec2 lastStick(0.0f);
    bool stickHeld = false;
    for (int i = 0; i < 600; ++i) {
        const std::vector<eng::InputEvent> events = casual.Decide(screen, eng::Time::FixedDeltaTime);
        // Every bot must decide before any event is sent, so that all see the same frame. The flag
        // can only fall: after the first mismatch the && stops asking the twin.
        twinsAgree = twinsAgree && SameEvents(events, twin.Decide(screen, eng::Time::FixedDeltaTime));
        // One differing frame is enough. After it the || no longer calls this bot.
        othersDiffer = othersDiffer || !SameEvents(events, other.Decide(screen, eng::Time::FixedDeltaTime));
        for (const eng::InputEvent& e : events) {
            if (e.pointerId != kStickFinger) continue;
            // Pressing or lifting the finger breaks the sequence, so no angle is measured across a
            // gap. The first move afterwards only records a position.
            if (e.type != eng::InputEvent::Type::PointerMove) {
                stickHeld = false;
                continue;
            }
            const glm::vec2 at(e.x, e.y);
            if (stickHeld) {
                // The stick's centre on screen; the turn is the angle between two successive thumb
                // positions as seen from here.
                const glm::vec2 base(screen.x * 0.5f, screen.y * 0.8f);
                const glm::vec2 a = glm::normalize(lastStick - base), b = glm::normalize(at - base);
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // gives NaN, hence the clamp.
                steepest =
                    std::max(steepest, glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f))));
            }
            lastStick = at;
            stickHeld = true;
        }
        for (const eng::InputEvent& e : events) Send(e);
        Frames(1);
    }
    EXPECT_TRUE(twinsAgree) << "one seed, one bot";
    EXPECT_TRUE(othersDiffer) << "another seed slips otherwise";
    // Guards the limit below, which a stick that stood still would also meet.
    EXPECT_GT(steepest, 1.0f) << "the stick did turn";
    // At 0.02 s a frame this is 7.2 degrees, plus 0.05 for rounding.
    EXPECT_LE(steepest, 360.0f * eng::Time::FixedDeltaTime + 0.05f) << "a thumb swings round at 360 deg/s";
}

// A body flung at the hero: the expert leaps at once, the casual bot a human reaction later (300 +- 50 ms,
// or 200 ms later still).
TEST_F(AutoplayTest, TheCasualBotLeapsAReactionLaterThanTheExpert) {
    struct Case {
        BotSkill skill;
        std::uint64_t seed;
        float earliest, latest;  // seconds from the fling to the flick
    };
    // Flicks fall on whole frames, so a 250 ms reaction shows at frame 13, 0.26 s. The slowest
    // casual case, 350 ms plus 200 ms, is 0.55 s and stays under the 0.6 limit.
    const Case cases[] = {{BotSkill::Expert, 1, 0.0f, 0.1f},
                          {BotSkill::Casual, 1, 0.26f, 0.6f},
                          {BotSkill::Casual, 2, 0.26f, 0.6f},
                          {BotSkill::Casual, 3, 0.26f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BotSkillName(c.skill) + std::string(" seed ") + std::to_string(c.seed));
        // A fresh bot for each case, so no state or random sequence carries over from the one
        // before.
        bot = Autoplay(c.skill, c.seed);
        StartLevel(0);
        ASSERT_TRUE(PlayUntilTheFight());
        Player* hero = Hero();
        ASSERT_NE(hero, nullptr);
        for (int i = 0; i < 150 && hero->CurrentState() != Player::States::Run; ++i) BotFrame();
        ASSERT_EQ(hero->CurrentState(), Player::States::Run);
        // No coin to run for: the hero stands where the fling is aimed.
        for (brawl::PickableObject* item : eng::FindObjectsOfType<brawl::PickableObject>())
            item->DestroyObject();
        InteractableObject* rock = nullptr;
        for (InteractableObject* o : eng::FindObjectsOfType<InteractableObject>()) {
            if (o->rigidbody) rock = o;
        }
        ASSERT_NE(rock, nullptr);
        rock->SetIsActive(false);
        rock->rigidbody->SetUseGravity(false);
        rock->rigidbody->SetPosition(hero->transform().Position() + glm::vec3(9.0f, 0.8f, 0.0f));
        rock->rigidbody->SetVelocity({-15.0f, 0.0f, 0.0f});
        std::optional<float> flickedAfter;
        // Counting from 1 makes a flick in the first decision 0.02 s. The 40 frames last 0.8 s,
        // beyond the latest limit, so a slow flick is reported with its time instead of as
        // missing.
        for (int i = 1; i <= 40 && !flickedAfter; ++i) {
            // BotFrame is written out here because the test must look at the events before they
            // are sent. Only the time is conditional; every event still goes to the game.
            for (const eng::InputEvent& e : bot.Decide(screen, eng::Time::FixedDeltaTime)) {
                if (e.pointerId == kFlickFinger && e.type == eng::InputEvent::Type::PointerDown)
                    flickedAfter = i * eng::Time::FixedDeltaTime;
                Send(e);
            }
            Frames(1);
        }
        ASSERT_TRUE(flickedAfter.has_value()) << "it leapt at all";
        EXPECT_GE(*flickedAfter, c.earliest);
        EXPECT_LE(*flickedAfter, c.latest);
    }
}

}  // namespace

namespace {

using namespace brawl;

TEST_F(AutoplayTest, KeepsAnEarnedSetWhenARewardedAdIsReadyAndGoesOnWithoutItOtherwise) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "an ad is ready" : "no ad");
        std::string placement;
        AdsCalls::RunHooks().isRewardReady = [ready] { return ready; };
        AdsCalls::RunHooks().isNetworkReachable = [] { return true; };
        // Captures this pass's locals by reference, so each pass installs its own hook. Returning
        // false before recording leaves `placement` empty when no ad is ready.
        AdsCalls::RunHooks().showRewardAd = [&](AdsCalls::Action success, AdsCalls::Action,
                                                const std::string& p, AdsCalls::Action) {
            if (!ready) return false;
            placement = p;
            success();  // watched to its end
            return true;
        };
        PlayerData& save = PlayerData::Instance();
        // The save carries over between passes. The first pass ends with set 0 owned, so the
        // second has to offer set 1.
        save.SetUnlockingSkin(ready ? 0 : 1);  // a set not owned yet
        save.SetUnlockingSkinProgress(1000);   // fills on this win
        // -1 is no level index, so neither pass begins with level 0 recorded here.
        PlayerData::LastSkinIncrLevel.Set(-1);
        StartLevel(0);
        ASSERT_TRUE(PlayUntilTheFight());
        // Read before the win, so the ownership check refers to the set on offer during the fight
        // even if winning moves on to another.
        const std::string set = EndGame::GetUnlockingSkin().second.Name();
        // Ends the fight directly, so the test doesn't depend on the bot beating the boss.
        GameRoot::Instance().Fire(GameRoot::Triggers::BossDied);
        Popup& unlock = *GameRoot::Instance().endGameState->resultWindow->skinUnlockWindow;
        // Waiting for the window to open comes first: a window not yet shown would end the next
        // loop at once and pass for an answered offer.
        for (int i = 0; i < 400 && !unlock.IsShown(); ++i) BotFrame();
        ASSERT_TRUE(unlock.IsShown());
        for (int i = 0; i < 300 && unlock.IsShown(); ++i) BotFrame();
        EXPECT_FALSE(unlock.IsShown()) << "the bot answered the offer";
        const auto owned = save.GetPurchasedSkins();
        // Compares ownership with `ready`, so one line checks both that the ad grants the set and
        // that going without it grants nothing.
        EXPECT_EQ(std::find(owned.begin(), owned.end(), set) != owned.end(), ready) << set;
        EXPECT_EQ(placement, ready ? "skin_ingame_unlock" : "");
    }
}

// Separate from AutoplayTest because this stop is not a fight: the tests wait on the meter and the
// scene name, not on the game state or the hero.
class AutoplayPowerMeterTest : public brawl::testing::AppScenarioTest {
protected:
    void BotFrame() {
        for (const eng::InputEvent& e : bot.Decide(screen, eng::Time::FixedDeltaTime)) Send(e);
        Frames(1);
    }
    Autoplay bot;
};

TEST_F(AutoplayPowerMeterTest, PlaysTheFreePushThenContinues) {
    StartLevel(4);  // Level_05, the power-meter stop
    for (int i = 0; i < 60 && eng::FindObjectOfType<PowerMeterController>() == nullptr; ++i) BotFrame();
    PowerMeterController* meter = eng::FindObjectOfType<PowerMeterController>();
    ASSERT_NE(meter, nullptr) << "a direct start on the stop opens its scene";
    // Ends as soon as the stage changes, so the check below reads the stage right after the first
    // push, before the bot can play further.
    for (int i = 0; i < 300 && meter->StageIndex == 1; ++i) BotFrame();
    EXPECT_EQ(meter->StageIndex, 2) << "the bot's quick tap pushed the free stage";
    // Watches the scene name and leaves `meter` alone, since the object belongs to the scene being
    // left.
    for (int i = 0; i < 1500 && engine.ActiveScene()->Name() == "PowerMeter"; ++i) BotFrame();
    EXPECT_EQ(engine.ActiveScene()->Name(), "Menu") << "and went on to the map";
}

}  // namespace

namespace {

using namespace brawl;

class AutoplayMapTest : public brawl::testing::AppScenarioTest {
protected:
    void BotFrame() {
        for (const eng::InputEvent& e : bot.Decide(screen, eng::Time::FixedDeltaTime)) Send(e);
        Frames(1);
    }
    Autoplay bot;
};

// Each case writes a complete save, opens the map and lets the bot play until it leaves. The
// outcome is read back from the save, so the test doesn't depend on which hat was drawn.
TEST_F(AutoplayMapTest, BuysOneRandomHatWhenTheCoinsCoverItThenPlaysOn) {
    // Built in the stored form, with a comma before each name: hats A and B give ",A,B".
    std::string everyHat;
    for (const SkinsData::SkinData& skin : SkinsData::Instance().Skins)
        if (skin.Slot == SkinsData::SkinSlot::Head) everyHat += "," + skin.Name();
    // With no hats the third case would own nothing and become a copy of the first.
    ASSERT_FALSE(everyHat.empty()) << "the shipped catalogue has hats";
    struct Case {
        const char* what;
        int coins;
        std::string owned;
        int bought;
    };
    const Case cases[] = {
        {"coins for a random hat", 5000, "", 1},
        {"too few coins", 0, "", 0},
        {"every hat owned already", 5000, everyHat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData& save = PlayerData::Instance();
        PlayerData::RateUs.Set(5);
        eng::KeyValueStore::Current().SetInt("accepted", 1);
        // Written straight to the store, replacing whatever the previous case bought.
        eng::KeyValueStore::Current().SetString("PurchasedSkins", c.owned);
        save.SetCurrentHat("");
        // Starting from zero makes the final value the number of hats bought in this case alone.
        save.SetUnlockedSkinsByCoins(0);
        save.SetCoins(c.coins);
        save.SetCurrentLevel(3);
        CrossScene::Instance().CurrentData = nullptr;
        // Loaded only after the save is complete, so the map opens on this case's coins, hats and
        // level.
        ASSERT_NE(engine.LoadScene("Menu"), nullptr);
        Frames(1);
        for (int i = 0; i < 4000 && engine.ActiveScene()->Name() == "Menu"; ++i) BotFrame();
        EXPECT_EQ(engine.ActiveScene()->Name(), "Main") << "the bot never stays in the shop";
        // Expecting exactly 1 also catches a bot that goes on buying while it has coins.
        EXPECT_EQ(save.UnlockedSkinsByCoins(), c.bought);
        if (c.bought > 0) {
            // Only a drop is required, so the test holds if the price changes.
            EXPECT_LT(save.Coins(), c.coins);
            EXPECT_FALSE(save.CurrentHat().empty()) << "it wears the hat it won";
            EXPECT_NE(eng::KeyValueStore::Current().GetString("PurchasedSkins").find("," + save.CurrentHat()),
                      std::string::npos);
        } else {
            // Covers both refusals: neither a lack of coins nor a full collection may cost
            // anything.
            EXPECT_EQ(save.Coins(), c.coins);
        }
    }
}

}  // namespace
