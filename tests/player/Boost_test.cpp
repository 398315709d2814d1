// Boost assets: read by their Type into the four kinds, shown with their numbers filled in (the coin
// share rounded half to even), and applied to the hero and the coin counter of a real level.

#include "player/Boost.h"

#include <fstream>

#include "gameplay/GameplayFixture.h"
#include "hud/RegisterHudTypes.h"
#include "hud/ScoreCounter.h"
#include "player/Player.h"
#include "player/RegisterPlayerTypes.h"

namespace boost_test {
namespace {

using brawl::Boost;
using brawl::CoinsBoost;
using brawl::SkinBoostType;

TEST(BoostText, PlaceholdersAreFilledAndTheCoinShareRoundsHalfToEven) {
    struct Case {
        float multiplier;
        const char* expected;
    };
    // The product is rounded, not cut: 0.015 gives 1.5 and shows 2, 0.135 gives 13.5 and shows 14.
    // Only 0.125 tells half-to-even from half-up, since 12.5 must become 12 where half-up would
    // give 13.
    const Case cases[] = {{0.25f, "+25% coins"}, {0.125f, "+12% coins"}, {0.135f, "+14% coins"},
                          {0.015f, "+2% coins"}, {0.5f, "+50% coins"},   {0.0f, "+0% coins"}};
    for (const Case& c : cases) {
        CoinsBoost boost;
        boost.Description = "+{0}% coins";
        boost.Multiplier = c.multiplier;
        EXPECT_EQ(boost.ToString(), c.expected) << c.multiplier;
    }
    // Index 1 lies past the one-element argument list, so its braces come through as written.
    EXPECT_EQ(Boost::Format("{0} and {1}", {"a"}), "a and {1}") << "a placeholder without an argument stays";
    // Doubled braces turn into literal ones, and the {0} they leave is not filled in a second
    // time.
    EXPECT_EQ(Boost::Format("{{0}} {0}", {"x"}), "{0} x");
    brawl::FavorBoost favor;
    favor.Description = "Favor sooner";
    EXPECT_EQ(favor.ToString(), "Favor sooner") << "no placeholders: the plain text";
}

class BoostTest : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        brawl::RegisterPlayerTypes();
        brawl::RegisterHudTypes();
        Write("templates/Hero.json",
              R"({"name": "Hero", "tag": "Player", "components": [{"type": "Player"}]})");
    }
    // The file is written with its .json ending but loaded by the path without it.
    std::shared_ptr<const Boost> Read(const std::string& name, const std::string& json) {
        Write("boosts/" + name + ".json", json);
        return db->Load<Boost>("boosts/" + name);
    }
    // Needs a started level, as the root's player is dereferenced at once. The cast is to a
    // reference, so a player of another class throws std::bad_cast instead of giving null.
    brawl::Player& Hero() { return dynamic_cast<brawl::Player&>(*brawl::GameRoot::Instance().Player()); }
};

TEST_F(BoostTest, EachTypeIsReadAsItsKindAndAppliedToTheLevel) {
    auto hp = Read("Hp", R"({"Type": "Hp", "Description": "+{0} HP", "AdditionalHp": 2})");
    auto favor = Read("Favor", R"({"Type": "Favor", "Description": "Favor sooner", "StartSteps": 3})");
    auto coins = Read("Coins", R"({"Type": "Coins", "Description": "+{0}% coins", "Multiplier": 0.25})");
    auto magnet = Read("Magnet", R"({"Type": "Magnet", "Description": "Magnet"})");
    EXPECT_EQ(hp->Type(), SkinBoostType::Hp);
    EXPECT_EQ(hp->ToString(), "+2 HP");
    EXPECT_EQ(favor->Type(), SkinBoostType::Favor);
    EXPECT_EQ(coins->Type(), SkinBoostType::Coins);
    EXPECT_EQ(coins->ToString(), "+25% coins");
    EXPECT_EQ(magnet->Type(), SkinBoostType::Magnet);
    EXPECT_EQ(magnet->ToString(), "Magnet");

    StartMain(Data(1, false));
    // ApplyBoost takes no target, so the counter has to be in the scene before the coin boost is
    // applied.
    eng::GameObject* counterObject = engine.ActiveScene()->CreateObject("Score");
    auto* counter = counterObject->AddComponent<brawl::ScoreCounter>();
    brawl::Player& hero = Hero();
    ASSERT_EQ(hero.CurrentMaxHp(), 5);
    hp->ApplyBoost();
    EXPECT_EQ(hero.CurrentMaxHp(), 7);
    // Current hit points rise along with the maximum: 5 + 2 = 7 for both.
    EXPECT_EQ(hero.HitPoints(), 7);
    favor->ApplyBoost();
    EXPECT_EQ(hero.MinFavorSteps, 3);
    coins->ApplyBoost();
    // The counter holds the fraction 0.25; the factor of 100 belongs to the text alone.
    EXPECT_FLOAT_EQ(counter->BonusPercent, 0.25f);
    magnet->ApplyBoost();  // no magnet in this build: nothing changes, nothing breaks
    EXPECT_EQ(hero.CurrentMaxHp(), 7);
}

TEST_F(BoostTest, TheCatalogueReadsABoostThroughItsFace) {
    Write("boosts/Hp.json", R"({"Type": "Hp", "Description": "+{0} HP", "AdditionalHp": 2})");
    // The load below asks for the interface, not for Boost, so the kind is registered first.
    brawl::Boost::RegisterAssetKind();
    std::shared_ptr<const brawl::IBoost> face = db->Load<brawl::IBoost>("boosts/Hp");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->ToString(), "+2 HP");
    // This raw pointer borrows from `face` and is valid only while that lives.
    const auto* hp = dynamic_cast<const brawl::HpBoost*>(face.get());
    ASSERT_NE(hp, nullptr) << "read as its kind";
    EXPECT_EQ(hp->AdditionalHp, 2);
}

TEST_F(BoostTest, ABadTypeNamesTheFileAndField) {
    Write("boosts/Bad.json", R"({"Type": "Speed", "Description": "?"})");
    // A try block instead of EXPECT_THROW, because the message itself is checked. An exception of
    // another type is not caught here and fails the test.
    try {
        db->Load<Boost>("boosts/Bad");
        ADD_FAILURE() << "a bad Type must not load";
    } catch (const eng::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("boosts/Bad"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Type"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace boost_test
