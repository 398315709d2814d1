/*
 * Checks PlayerData against a real SQLite save, reading and writing the same keys both through its
 * methods and directly through the store. Each test starts on an empty folder, and Reopen swaps in
 * a newly opened store on that folder to show what survives a restart. The integer properties are
 * driven from one table of key, getter and setter, so each gets the same checks. The later tests
 * cover the comma-separated list of purchased skins, with the cases where adding a name must be
 * refused, and the counter step that stops at the largest int.
 */
#include "persistence/PlayerData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "support/AssetFolder.h"

using namespace brawl;

namespace {
namespace fs = std::filesystem;

// The real save store on a temporary folder, installed as the current store.
class PlayerDataTest : public ::testing::Test {
protected:
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // made first, ended last
protected:
    void SetUp() override {
        eng::Debug::SetEchoToStderr(false);
        eng::Debug::SetSink([this](std::string_view line) { lines.emplace_back(line); });
        Reopen();
    }
    void TearDown() override {
        // InstallCurrent returns the store it replaces. The store from before the test goes back
        // in and the test's own comes out into previous, so the reset below closes the save while
        // its folder still exists.
        previous = eng::KeyValueStore::InstallCurrent(std::move(previous));
        previous.reset();
        // The sink captures this fixture, so it must not outlive it.
        eng::Debug::SetSink({});
        eng::Debug::SetEchoToStderr(true);
    }
    // Closes the save and opens it again, as a new run of the game would.
    void Reopen() {
        auto store = eng::SqliteKeyValueStore::Open(folder.String());
        // Without this check the restart tests could run on a store that keeps nothing on disk.
        ASSERT_TRUE(store->IsDurable());
        auto old = eng::KeyValueStore::InstallCurrent(std::move(store));
        // Only the first call keeps the replaced store, for TearDown to put back. On later calls
        // it is the test's own earlier store, which is closed when old goes out of scope. Without
        // the flag a second Reopen would overwrite the one to restore.
        if (!previousKept) {
            previous = std::move(old);
            previousKept = true;
        }
    }
    eng::KeyValueStore& Store() { return eng::KeyValueStore::Current(); }

    const test_support::AssetFolder folder;
    std::vector<std::string> lines;
    std::unique_ptr<eng::KeyValueStore> previous;
    bool previousKept = false;
};

using IntGetter = int (PlayerData::*)() const;
using IntSetter = bool (PlayerData::*)(int);

// Pointers to members let one loop call every getter and setter on the same PlayerData object.
struct IntProperty {
    const char* key;  // spelled here independently of the code under test
    IntGetter get;
    IntSetter set;
};

// The tests give each row a value by its position and later read the rows back in the same order.
// The last key, skinscoins, is not spelled like its property.
const IntProperty kIntProperties[] = {
    {"CurrentLevel", &PlayerData::CurrentLevel, &PlayerData::SetCurrentLevel},
    {"LevelCount", &PlayerData::LevelCount, &PlayerData::SetLevelCount},
    {"Coins", &PlayerData::Coins, &PlayerData::SetCoins},
    {"LoseStrick", &PlayerData::LoseStrick, &PlayerData::SetLoseStrick},
    {"CurrentPickableHat", &PlayerData::CurrentPickableHat, &PlayerData::SetCurrentPickableHat},
    {"UnlockingSkin", &PlayerData::UnlockingSkin, &PlayerData::SetUnlockingSkin},
    {"UnlockingSkinProgress", &PlayerData::UnlockingSkinProgress, &PlayerData::SetUnlockingSkinProgress},
    {"BonusHealth", &PlayerData::BonusHealth, &PlayerData::SetBonusHealth},
    {"skinscoins", &PlayerData::UnlockedSkinsByCoins, &PlayerData::SetUnlockedSkinsByCoins},
};

TEST_F(PlayerDataTest, FreshInstallReadsEveryDefault) {
    PlayerData& data = PlayerData::Instance();
    for (const IntProperty& p : kIntProperties) EXPECT_EQ((data.*p.get)(), 0) << p.key;
    EXPECT_EQ(data.CurrentSkin(), "");
    EXPECT_EQ(data.CurrentHat(), "");
    // Splitting an empty string gives one empty piece, so a player who owns nothing gets a list of
    // one empty name, not an empty list.
    EXPECT_EQ(data.GetPurchasedSkins(), std::vector<std::string>{""});
    EXPECT_EQ(PlayerData::UnderAttackTutorial.Get(), 0);
    EXPECT_EQ(PlayerData::LastSkinIncrLevel.Get(), -1);  // so the very first win, level 0, counts
    EXPECT_EQ(PlayerData::Accepted.Get(), 0);
    EXPECT_EQ(PlayerData::RateUs.Get(), 0);
    EXPECT_EQ(PlayerData::RateUsCount.Get(), 0);
    EXPECT_EQ(PlayerData::RateUsLast.Get(), 0);
    EXPECT_EQ(&PlayerData::Instance(), &data);
    // Reading writes nothing: a fresh install stays without keys.
    for (const IntProperty& p : kIntProperties) EXPECT_FALSE(Store().HasKey(p.key)) << p.key;
}

TEST_F(PlayerDataTest, EveryPropertyReadsAndWritesItsOwnKeyWithoutCaching) {
    PlayerData& data = PlayerData::Instance();
    // Values step by 7 from -3: the rows are set to -3, 4, 11 and so on, then overwritten with
    // 997, 1004, 1011. No two rows share a value, so a property using another's key would show up,
    // and the first row also covers a negative number.
    int value = -3;
    for (const IntProperty& p : kIntProperties) {
        EXPECT_TRUE((data.*p.set)(value)) << p.key;
        // The fallback 12345 is none of the values written, so a missing key cannot pass for a
        // stored one.
        EXPECT_EQ(Store().GetInt(p.key, 12345), value) << p.key;
        Store().SetInt(p.key, value + 1000);  // a write behind PlayerData's back is seen at once
        EXPECT_EQ((data.*p.get)(), value + 1000) << p.key;
        value += 7;
    }
    EXPECT_TRUE(data.SetCurrentSkin("Ninja"));
    EXPECT_TRUE(data.SetCurrentHat("Crown"));
    EXPECT_EQ(Store().GetString("CurrentSkin"), "Ninja");
    EXPECT_EQ(Store().GetString("CurrentHat"), "Crown");
    Store().SetString("CurrentHat", "");
    EXPECT_EQ(data.CurrentHat(), "");

    // The pairs hold copies of the SavedInt constants. Setting through a copy still reaches the
    // stored key, which the read of LastSkinIncrLevel at the end relies on.
    const std::pair<PlayerData::SavedInt, const char*> others[] = {
        {PlayerData::UnderAttackTutorial, "UnderAttackTutorial"},
        {PlayerData::LastSkinIncrLevel, "LastSkinIncrLevel"},
        {PlayerData::Accepted, "accepted"},
        {PlayerData::RateUs, "RateUs"},
        {PlayerData::RateUsCount, "RateUsCount"},
        {PlayerData::RateUsLast, "RateUsLast"},
    };
    for (const auto& [saved, key] : others) {
        EXPECT_TRUE(saved.Set(41)) << key;
        EXPECT_EQ(Store().GetInt(key), 41) << key;
    }

    // Each key is its own: the values written above are all still there after a restart.
    Reopen();
    // Starts the same sequence again, so each row is compared with what was written to it before
    // the restart.
    value = -3;
    for (const IntProperty& p : kIntProperties) {
        EXPECT_EQ((data.*p.get)(), value + 1000) << p.key;
        value += 7;
    }
    EXPECT_EQ(data.CurrentSkin(), "Ninja");
    EXPECT_EQ(PlayerData::LastSkinIncrLevel.Get(), 41);
}

// Adding appends a comma and then the name, even to an empty list. The stored text therefore
// begins with a comma, and the split list begins with an empty name that callers have to expect.
TEST_F(PlayerDataTest, PurchasedSkinsKeepTheLeadingCommaEncoding) {
    PlayerData& data = PlayerData::Instance();
    EXPECT_TRUE(data.SetPurchasedSkins("Cowboy"));
    EXPECT_EQ(Store().GetString("PurchasedSkins"), ",Cowboy");
    EXPECT_EQ(data.GetPurchasedSkins(), (std::vector<std::string>{"", "Cowboy"}));

    EXPECT_TRUE(data.SetPurchasedSkins("Cowboy"));  // no duplicate check
    EXPECT_TRUE(data.SetPurchasedSkins("Viking"));
    Reopen();
    EXPECT_EQ(Store().GetString("PurchasedSkins"), ",Cowboy,Cowboy,Viking");
    EXPECT_EQ(data.GetPurchasedSkins(), (std::vector<std::string>{"", "Cowboy", "Cowboy", "Viking"}));

    // Saves written earlier keep every piece, empty ones included.
    Store().SetString("PurchasedSkins", "a,,b,");
    // The trailing comma counts too: "a,,b," has three commas and so gives four pieces, the second
    // and the last of them empty.
    EXPECT_EQ(data.GetPurchasedSkins(), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST_F(PlayerDataTest, ANameWithACommaIsRefusedInsteadOfSplittingIntoTwo) {
    PlayerData& data = PlayerData::Instance();
    ASSERT_TRUE(data.SetPurchasedSkins("Pirate"));
    // Drops what was logged so far, so the count below covers the refused call alone.
    lines.clear();
    EXPECT_FALSE(data.SetPurchasedSkins("Hat,Crown"));
    EXPECT_EQ(Store().GetString("PurchasedSkins"), ",Pirate");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Hat,Crown"), std::string::npos) << lines[0];
}

TEST_F(PlayerDataTest, OwnedNamesAreNeverOverwrittenWhenTheListCannotBeRead) {
    PlayerData& data = PlayerData::Instance();
    // A value of the wrong kind reads as the default, exactly like a read that failed.
    Store().SetInt("PurchasedSkins", 7);
    EXPECT_EQ(data.GetPurchasedSkins(), std::vector<std::string>{""});
    // Adding has to read the old list first. If it took the default for an empty list, it would
    // write ",Cowboy" over the stored value, so it must return false and leave the 7 alone.
    EXPECT_FALSE(data.SetPurchasedSkins("Cowboy"));
    EXPECT_EQ(Store().GetInt("PurchasedSkins"), 7);
}

// Needs no fixture, as Incremented is static and works on its argument alone. Adding one to
// 2147483647 would overflow a signed int, so that value is returned unchanged.
TEST(PlayerDataCounters, GrowingCountersStopAtTheLargestValueInsteadOfTurningNegative) {
    struct Case {
        int value, next;
    };
    const Case cases[] = {{-1, 0}, {0, 1}, {41, 42}, {2147483646, 2147483647}, {2147483647, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(PlayerData::Incremented(c.value), c.next) << c.value;
}

}  // namespace
