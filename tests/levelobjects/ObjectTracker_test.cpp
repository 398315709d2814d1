/*
 * Checks how scenery near the hero is found and woken. A tracker scans at its own interval and
 * publishes a report of objects with their distances, and an activator on the hero uses that
 * report to switch inactive scenery on. The tests move crates or the hero, run frames, then look
 * at the report or at the crates. Before the first scan there is no report at all, which is not
 * the same as an empty one.
 */
#include "levelobjects/ObjectTracker.h"

#include <gtest/gtest.h>

#include "hud/HudGameplayFixture.h"
#include "levelobjects/InteractActivator.h"

namespace hud_test {
namespace {

using brawl::InteractableObject;
using brawl::ObjectTracker;

class ObjectTrackerTest : public HudGameplayTest {
protected:
    ObjectTracker& Tracker(float frequency, float maxDistance) {
        auto* tracker = Object("Tracker", {0, 0, 0})->AddComponent<ObjectTracker>();
        tracker->settings.Frequency = frequency;
        tracker->settings.MaxDistance = maxDistance;
        return *tracker;
    }
    // Keys are the object's current x and z cut to whole numbers, while the value is the distance
    // stored by the scan. A crate moved since that scan therefore shows up under its new key with
    // its old distance, and (2.9, 0, 0) would share the key "2,0" with (2, 0, 0). A missing report
    // gives an empty map too, so a test that cares about the difference asks Current() itself.
    static std::map<std::string, float> Listed(const ObjectTracker& tracker) {
        std::map<std::string, float> out;
        const ObjectTracker::Result* current = tracker.Current();
        if (current == nullptr) return out;
        for (const auto& [object, distance] : *current) {
            const glm::vec3 p = object->transform().Position();
            out[std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.z))] =
                distance;
        }
        return out;
    }
};

TEST_F(ObjectTrackerTest, ListsInteractablesWithBodiesWithinReachAtItsFrequency) {
    StartMain(Data(0, false));
    ASSERT_EQ(Crates().size(), 3u);
    // Within reach but not listed: a wall, and scenery without a body.
    Object("Wall", {-2, 0, 0})->AddComponent<eng::BoxCollider>();
    eng::GameObject* bodiless = Object("Bodiless", {0, 0, -3});
    bodiless->AddComponent<eng::BoxCollider>();
    bodiless->AddComponent<InteractableObject>();

    ObjectTracker& tracker = Tracker(0.5f, 5.0f);
    EXPECT_EQ(tracker.Current(), nullptr) << "no report before the first scan";
    Frames(1);
    ASSERT_NE(tracker.Current(), nullptr);
    const std::map<std::string, float> first = Listed(tracker);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(first.at("2,0"), 2.0f);
    EXPECT_FLOAT_EQ(first.at("0,4"), 4.0f);

    // The far crate comes within reach: seen by the next scan, half a second of game time later.
    Crates()[2]->rigidbody->SetPosition({3, 0, 0});
    int frames = 0;
    // At 0.02 s a frame the half second is 25 frames, and the tolerance below accepts 24 to 26.
    // The limit of 100 ends the loop if the crate is never seen.
    while (Listed(tracker).size() == 2 && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.02f, 0.5f, 0.021f);
    EXPECT_FLOAT_EQ(Listed(tracker).at("3,0"), 3.0f);

    // Paused game time means no scans.
    eng::Time::SetTimeScale(0.0f);
    Crates()[2]->rigidbody->SetPosition({30, 0, 0});
    // 40 frames would be 0.8 s at normal speed, enough for a scan that drops the crate now 30
    // units away; a count still at three shows that none ran.
    Frames(40);
    EXPECT_EQ(Listed(tracker).size(), 3u);
    eng::Time::SetTimeScale(1.0f);

    // Nothing around the hero any more: an empty report, not the old one.
    Hero().transform().SetPosition({0, 0, -60});
    // 26 frames are 0.52 s, just past one scan interval.
    Frames(26);
    ASSERT_NE(tracker.Current(), nullptr);
    EXPECT_TRUE(tracker.Current()->empty());
}

TEST_F(ObjectTrackerTest, ZeroFrequencyScansEveryFrameInsteadOfHanging) {
    StartMain(Data(0, false));
    ObjectTracker& tracker = Tracker(0.0f, 5.0f);
    Frames(1);
    EXPECT_EQ(Listed(tracker).size(), 2u);
    Crates()[2]->rigidbody->SetPosition({0, 0, -1});
    Frames(1);
    EXPECT_EQ(Listed(tracker).size(), 3u) << "seen by the very next frame's scan";
}

TEST_F(ObjectTrackerTest, FavorActivatorWakesInactiveSceneryWithinItsRadius) {
    StartMain(Data(0, false));
    Tracker(0.2f, 10.0f);
    auto* activator = Hero().gameObject().AddComponent<brawl::InteractActivator>();
    activator->Radius = 3.0f;
    const std::vector<InteractableObject*> crates = Crates();
    ASSERT_FALSE(crates[0]->IsActive());
    ASSERT_FALSE(crates[1]->IsActive());
    // The first scan comes with the first frame; the second frame covers an activator that is
    // updated before the tracker.
    Frames(2);
    EXPECT_TRUE(crates[0]->IsActive()) << "2 units away";
    EXPECT_FALSE(crates[1]->IsActive()) << "4 units away: tracked but out of the radius";
    EXPECT_EQ(engine.ActiveScene()->Find("Puff") != nullptr, true) << "woken with the activation effect";
    int puffs = 0;
    for (eng::GameObject* o : engine.ActiveScene()->GetRootGameObjects()) puffs += o->Name() == "Puff";
    EXPECT_EQ(puffs, 1) << "the active crate 9 units away and the woken one spawn nothing more";
}

TEST_F(ObjectTrackerTest, ActivatorDoesNothingWithoutAReport) {
    StartMain(Data(0, false));
    auto* activator = Hero().gameObject().AddComponent<brawl::InteractActivator>();
    activator->Radius = 100.0f;
    Frames(3);
    EXPECT_FALSE(Crates()[0]->IsActive()) << "no tracker in the scene";
}

}  // namespace
}  // namespace hud_test
