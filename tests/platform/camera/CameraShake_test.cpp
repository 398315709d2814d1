// Rotation shakes laid over the brain's view: they leave the follow alone, end exactly at rest, replay
// with a seed, overlap, and run on unscaled time.

#include <vector>

#include "platform/base/Random.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/VcamTestSupport.h"

namespace {

using eng::VirtualCamera;
using vcamtest::AngleBetween;
using vcamtest::ExpectNear;

// Checks rotation shakes through the whole chain of rig, camera node, brain and virtual camera.
// The fixture hangs the camera node under a rig that carries the shake and lets an undamped
// virtual camera follow a moving player. Run steps that setup and measures each frame's view
// against the followed pose, so a result near identity means no shake. The tests seed eng::Random
// just before they start a shake whose frames they compare. Durations are matched to frames of
// 0.02 s, which is the default step of Frames.
class CameraShakeTest : public vcamtest::VcamTest {
protected:
    CameraShakeTest() {
        // The game's layout: the shake sits on the rig above the camera node.
        rig = scene->CreateObject("Camera Rig");
        cameraObject->transform().SetParent(&rig->transform());
        shake = rig->AddComponent<eng::CameraShake>();
        player = &Node("player");
        follow = &Vcam("follow", 10);
        follow->follow = player;
        // With an aim target, the followed rotation changes as the player moves, so offsets have
        // to be taken against the follow's current state and not against a fixed rotation.
        follow->lookAt = &Node("boss", {0, 0, 15});
        // Any damping would let the camera lag behind the player and break the exact position
        // check in Run.
        follow->positionDamping = 0.0f;
    }
    // Runs `frames` frames with the hero on the move; returns the view's rotation offset from the
    // followed pose in each frame.
    std::vector<glm::quat> Run(int frames) {
        std::vector<glm::quat> offsets;
        for (int i = 0; i < frames; ++i) {
            player->SetPosition(player->Position() + glm::vec3(0.1f, 0.0f, 0.05f));
            Frames(1);
            ExpectNear(View().position, player->Position() + follow->followOffset, 1e-4f,
                       "the shake never moves the camera off its follow");
            // The inverse of the followed rotation times the view's leaves only what was added on
            // top, in the followed camera's own axes.
            offsets.push_back(glm::inverse(follow->State().rotation) * View().rotation);
        }
        return offsets;
    }

    eng::GameObject* rig = nullptr;
    eng::CameraShake* shake = nullptr;
    eng::Transform* player = nullptr;
    VirtualCamera* follow = nullptr;
};

TEST_F(CameraShakeTest, ShakeRidesOnTheFollowAndEndsExactlyAtRest) {
    Frames(2);
    eng::Random::Seed(11);
    // 0.5 s is 25 frames of 0.02 s, the length of the run below.
    shake->Shake(0.5f, 6.0f, 10);
    const std::vector<glm::quat> offsets = Run(25);
    float largest = 0.0f;
    for (const glm::quat& q : offsets) largest = std::max(largest, AngleBetween(q, glm::quat(1, 0, 0, 0)));
    EXPECT_GT(largest, 1.0f) << "the view did shake";
    // Full strength on three axes at once combines to about 6 * sqrt(3) = 10.4 degrees, so the
    // bound of 10.8 leaves a little room.
    EXPECT_LT(largest, 6.0f * 1.8f) << "within the strength on each axis";
    // A few frames past the nominal end, so rounding in the summed frame times cannot leave the
    // shake just short of finished.
    Run(3);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_LT(AngleBetween(View().rotation, follow->State().rotation), 1e-4f) << "back on the followed aim";
}

TEST_F(CameraShakeTest, TheSameSeedReplaysTheSameShake) {
    auto record = [this](std::uint64_t seed) {
        // Seeding has to come before Shake, so that its random draws start from the same state in
        // each recording.
        eng::Random::Seed(seed);
        shake->Shake(0.4f, 5.0f, 12);
        std::vector<glm::quat> offsets = Run(20);
        // The 20 recorded frames cover the 0.4 s; two more let the shake finish, so the next
        // recording starts from rest.
        Run(2);
        return offsets;
    };
    Frames(1);
    const auto first = record(42);
    // Puts the player back where the first recording began, so the replay goes through the same
    // followed poses.
    player->SetPosition(glm::vec3(0.0f));
    const auto again = record(42);
    const auto other = record(43);
    ASSERT_EQ(first.size(), again.size());
    float differs = 0.0f;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_LT(AngleBetween(first[i], again[i]), 1e-3f) << "frame " << i;
        // Keeps the largest gap over all frames, because two different shakes may still come close
        // in a single frame.
        differs = std::max(differs, AngleBetween(first[i], other[i]));
    }
    EXPECT_GT(differs, 0.5f) << "another seed, another shake";
}

TEST_F(CameraShakeTest, OverlappingShakesBothRunAndStillEndAtRest) {
    Frames(1);
    eng::Random::Seed(77);
    shake->Shake(0.5f, 4.0f);
    const std::vector<glm::quat> alone = Run(30);

    eng::Random::Seed(5);
    shake->Shake(0.5f, 4.0f);
    Run(10);
    // Seeding again gives this shake the draws of the one recorded alone, so both[i] and alone[i]
    // compare the same moment of the same shake.
    eng::Random::Seed(77);
    shake->Shake(0.5f, 4.0f);  // the same second shake, now during a first one that has 15 frames to go
    const std::vector<glm::quat> both = Run(30);
    float overlapDiffers = 0.0f;
    for (std::size_t i = 0; i < both.size(); ++i) {
        // The first shake has used 10 of its 25 frames, so it covers indices 0 to 14 here and is
        // over from 15 on.
        if (i < 15) {
            overlapDiffers = std::max(overlapDiffers, AngleBetween(both[i], alone[i]));
        } else {
            EXPECT_LT(AngleBetween(both[i], alone[i]), 1e-3f)
                << "once the first ends, the second alone; " << i;
        }
    }
    EXPECT_GT(overlapDiffers, 0.5f) << "the first shake goes on while the second runs";
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_LT(AngleBetween(View().rotation, follow->State().rotation), 1e-4f);
}

TEST_F(CameraShakeTest, ShakesRunOnUnscaledTimeUnlessAskedAndStopAllRests) {
    Frames(1);
    // The time scale outlives a test; the base fixture's destructor sets it back to 1.
    eng::Time::SetTimeScale(0.0f);
    shake->Shake(0.3f, 4.0f);
    eng::Tween scaled = shake->Shake(0.3f, 4.0f, 10, 90.0f, true, false);
    // 20 frames make 0.4 s of unscaled time, more than the 0.3 s of either shake, yet no scaled
    // time passes.
    Frames(20);
    EXPECT_TRUE(scaled.IsActive()) << "a scaled shake waits for time to run";
    EXPECT_EQ(scaled.ElapsedPercentage(), 0.0f);
    // At time scale 0 the scaled shake would never end by itself, so reaching rest depends on this
    // call.
    shake->StopAll();
    Frames(1);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_LT(AngleBetween(View().rotation, follow->State().rotation), 1e-5f);
}

TEST_F(CameraShakeTest, WithNoLiveCameraTheShakeReturnsTheNodeToItsOwnRotation) {
    eng::Destroy(&follow->gameObject());
    // A destroy lands at the end of the frame, so this frame must pass before the node is posed by
    // hand, or the brain could still write the followed pose over it.
    Frames(1);
    cameraObject->transform().SetEulerAngles({15, 30, 0});
    const glm::quat rest = cameraObject->transform().Rotation();
    const glm::vec3 where = cameraObject->transform().Position();
    eng::Random::Seed(9);
    shake->Shake(0.4f, 8.0f);
    // The two shakes end at different times, after 20 and 15 frames, so the node must come back to
    // rest after an overlap as well.
    shake->Shake(0.3f, 8.0f);
    float largest = 0.0f;
    for (int i = 0; i < 25; ++i) {
        Frames(1);
        largest = std::max(largest, AngleBetween(cameraObject->transform().Rotation(), rest));
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_LT(AngleBetween(cameraObject->transform().Rotation(), rest), 1e-4f) << "no drift";
    ExpectNear(cameraObject->transform().Position(), where, 1e-6f);
}

}  // namespace
