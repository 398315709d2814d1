// The bot and the heavy weapons on the shipped levels: with a rewarded ad ready it runs at the weapon
// pick-up, takes the offer, sits out the ad and watches the weapon finish the boss; with none ready it
// refuses the offer and fights on.

#include <string>
#include <vector>

#include "../../app/Autoplay.h"
#include "AppScenarioFixture.h"
#include "boss/Boss.h"
#include "player/Player.h"
#include "popups/AdsCalls.h"
#include "weapons/RWKillerPickUp.h"
#include "weapons/RocketPopup.h"

namespace {

using namespace brawl;
using brawl::testing::AppScenarioTest;

constexpr int kRocketGunLevel = 1;  // zero-based: the first level with a weapon pick-up

class AutoplayWeaponsTest : public AppScenarioTest {
protected:
    AutoplayWeaponsTest() {
        AdsCalls::RunHooks().isRewardReady = [this] { return adReady; };
        AdsCalls::RunHooks().isNetworkReachable = [] { return true; };
        AdsCalls::RunHooks().showRewardAd = [this](AdsCalls::Action onSuccess, AdsCalls::Action,
                                                   const std::string& placement, AdsCalls::Action) {
            if (!adReady) return false;
            placements.push_back(placement);
            onSuccess();
            return true;
        };
    }
    void BotFrame() {
        for (const eng::InputEvent& e : bot.Decide(screen, eng::Time::FixedDeltaTime)) Send(e);
        Frames(1);
    }
    static Player& Hero() { return dynamic_cast<Player&>(*GameRoot::Instance().Player()); }
    static RocketPopup& Offer() { return *GameRoot::Instance().RocketScreen->GetComponent<RocketPopup>(); }

    Autoplay bot;
    bool adReady = true;
    std::vector<std::string> placements;
};

TEST_F(AutoplayWeaponsTest, WithAnAdReadyTheBotTakesTheWeaponAndItFinishesTheBoss) {
    StartLevel(kRocketGunLevel);
    bool raised = false;
    for (int i = 0; i < 50 * 40 && GameRoot::Instance().CurrentState() != GameRoot::States::EndGame; ++i) {
        BotFrame();
        raised = raised || Hero().CurrentState() == Player::States::Rocket;
    }
    EXPECT_EQ(placements, std::vector<std::string>{"rocketgun"});
    EXPECT_TRUE(raised) << "the hero raised the rocket gun";
    EXPECT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::EndGame);
    EXPECT_TRUE(GameRoot::Instance().IsWin());
}

TEST_F(AutoplayWeaponsTest, WithNoAdReadyTheBotRefusesAnOfferAndFightsOn) {
    adReady = false;
    StartLevel(kRocketGunLevel);
    for (int i = 0; i < 200 && GameRoot::Instance().CurrentState() != GameRoot::States::Game; ++i) BotFrame();
    ASSERT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
    RWKillerPickUp* pickup = eng::FindObjectOfType<RWKillerPickUp>();
    ASSERT_NE(pickup, nullptr);
    pickup->transform().SetPosition(Hero().Position());  // the hero runs into it on its way
    bool offered = false;
    for (int i = 0; i < 50 * 3; ++i) {
        BotFrame();
        offered = offered || Offer().IsShown();
    }
    EXPECT_TRUE(offered);
    EXPECT_FALSE(Offer().IsShown()) << "refused once the refusal showed";
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(placements.empty());
    EXPECT_EQ(GameRoot::Instance().CurrentState(), GameRoot::States::Game);
}

}  // namespace
