// The binary end to end against its own save: a game stopped at any frame while the set earned by play
// is on offer (the window coming up, the ad playing, the celebration after it) loses nothing. Each first
// run is cut at a frame there; a second run from that save either finds the set owned already or offers
// it again, and the set is reported as unlocked once in all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../shop/SkinWindowsFixture.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "support/GameBinary.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RunGame;

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SetOfferAcrossRunsTest : public ::testing::Test, protected shop_test::ShopAssets {};

TEST_F(SetOfferAcrossRunsTest, AGameStoppedWhileAnEarnedSetIsOnOfferKeepsItOrOffersItAgain) {
    // With this seed the bot wins level 1 (the robe's second win) somewhere after frame 900 (the fight's
    // length follows the game's tuning); the ad it watches on the offer runs 10 s (500 frames) and the
    // celebration 75 frames after it. The cuts step widely until the offer is up, then through it, and
    // stop a few cuts after the reward.
    const std::string robe = "\"skin_name\":\"Robe\",\"unlock_type\":\"ingame\"";
    int cutsOnOffer = 0, cutsAfterTheReward = 0;
    for (int cut = 900; cut <= 3000 && cutsAfterTheReward<3; cut += cutsOnOffer> 0 ? 30 : 60) {
        SCOPED_TRACE("first run cut after " + std::to_string(cut) + " frames");
        const test_support::AssetFolder folder("run" + std::to_string(cut));
        const fs::path save = folder.root / "data";
        const std::string common = " --assets " + data.String() + " --data-dir " + save.string();
        ASSERT_EQ(
            RunGame("--headless --autoplay --levels 3 --seed 5 --frames " + std::to_string(cut) + common), 0);
        bool owned = false, pending = false;
        {
            auto store = eng::SqliteKeyValueStore::Open(save.string());
            owned = store->GetString("PurchasedSkins").find(",Robe") != std::string::npos;
            pending = store->GetString("PendingUnlockSkins").find("Robe") != std::string::npos;
        }
        EXPECT_FALSE(owned && pending) << "an answered offer is not kept waiting";
        cutsOnOffer += pending ? 1 : 0;
        cutsAfterTheReward += owned ? 1 : 0;
        const std::string firstLog = ReadFile(save / "brawl.log");

        ASSERT_EQ(RunGame("--headless --autoplay --levels 2 --seed 6" + common), 0);
        const std::string secondLog = ReadFile(save / "brawl.log").substr(firstLog.size());
        if (pending) {
            EXPECT_NE(secondLog.find("SkinUnlockWindow: offering Robe"), std::string::npos)
                << "the offer the game stopped in the middle of comes back";
        }
        if (owned) {
            EXPECT_EQ(secondLog.find("SkinUnlockWindow: offering Robe"), std::string::npos)
                << "an owned set is not offered again";
        }
        const std::string events = ReadFile(save / "events.jsonl");
        EXPECT_EQ(Occurrences(events, robe), 1) << "kept once, whatever the cut";
        auto store = eng::SqliteKeyValueStore::Open(save.string());
        EXPECT_NE(store->GetString("PurchasedSkins").find(",Robe"), std::string::npos);
        EXPECT_EQ(store->GetString("PendingUnlockSkins").find("Robe"), std::string::npos);
    }
    EXPECT_GE(cutsOnOffer, 5) << "no cut fell while the offer waited for its answer";
    EXPECT_GE(cutsAfterTheReward, 2) << "no cut fell after the reward";
}

}  // namespace
