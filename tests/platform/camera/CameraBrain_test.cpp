// Which virtual camera owns the view, the blends of a takeover and a hand-back, time scale 0, and the
// place of the brain in the frame.

#include "platform/camera/VcamTestSupport.h"

namespace {

using eng::VirtualCamera;
using vcamtest::AngleBetween;
using vcamtest::ExpectNear;

class CameraBrainTest : public vcamtest::VcamTest {
protected:
    // The gameplay camera looks down +z from the origin; the takeover camera stands at x = 10 looking +x.
    void MakePair(float followBlend, float takeoverBlend) {
        gameplay = &Vcam("gameplay", 10, {0, 0, 0}, {0, 0, 0});
        gameplay->fieldOfView = 60.0f;
        gameplay->blendTime = followBlend;
        takeover = &Vcam("takeover", 20, {10, 0, 0}, {0, 90, 0}, false);
        takeover->fieldOfView = 40.0f;
        takeover->blendTime = takeoverBlend;
    }
    // Checks a blend that began in the frame just run: the view starts on `from`, passes the midpoint at
    // half the duration and rests on `to` at the end.
    void ExpectBlend(const eng::VirtualCamera& from, const eng::VirtualCamera& to, float duration,
                     const std::string& label) {
        const float dt = duration / 20.0f;
        ExpectNear(View().position, from.State().position, 1e-4f, label + ": first frame shows the old view");
        EXPECT_TRUE(brain->IsBlending()) << label;
        EXPECT_EQ(brain->LiveCamera(), &to) << label;
        const int half = 10;
        const float travel = glm::length(to.State().position - from.State().position);
        auto covered = [&] { return glm::length(View().position - from.State().position) / travel; };
        Frames(half / 2, dt);
        EXPECT_LT(covered(), 0.2f) << label << ": eases in";
        Frames(half - half / 2, dt);
        ExpectNear(View().position, glm::mix(from.State().position, to.State().position, 0.5f), 1e-3f,
                   label + ": midway");
        EXPECT_NEAR(camera->fieldOfView, 50.0f, 0.05f) << label;
        const glm::quat mid = glm::slerp(from.State().rotation, to.State().rotation, 0.5f);
        EXPECT_LT(AngleBetween(View().rotation, mid), 0.1f) << label;
        Frames(half / 2, dt);
        EXPECT_GT(covered(), 0.8f) << label << ": eases out";
        Frames(half - half / 2, dt);
        ExpectNear(View().position, to.State().position, 1e-5f, label + ": at the end");
        EXPECT_FLOAT_EQ(camera->fieldOfView, to.fieldOfView) << label;
        EXPECT_FALSE(brain->IsBlending()) << label;
    }

    VirtualCamera* gameplay = nullptr;
    VirtualCamera* takeover = nullptr;
};

TEST_F(CameraBrainTest, TakeoverAndHandBackBlendThroughTheMidpoint) {
    struct Case {
        float followBlend, takeoverBlend;
        float expectIn, expectBack;  // the incoming camera's own blend rules, else the outgoing one's
    };
    const Case cases[] = {
        {-1.0f, -1.0f, 0.5f, 0.5f},  // the brain's default both ways
        {-1.0f, 1.0f, 1.0f, 1.0f},   // the takeover camera's blend serves both ways
        {0.2f, -1.0f, 0.2f, 0.2f},
        {0.2f, 0.8f, 0.8f, 0.2f},
    };
    for (const Case& c : cases) {
        const std::string label =
            "blends " + std::to_string(c.followBlend) + "/" + std::to_string(c.takeoverBlend);
        MakePair(c.followBlend, c.takeoverBlend);
        Frames(2);
        EXPECT_EQ(brain->LiveCamera(), gameplay) << label;
        EXPECT_FALSE(brain->IsBlending()) << label << ": the first camera cuts in";

        takeover->gameObject().SetActive(true);
        Frames(1);
        ExpectBlend(*gameplay, *takeover, c.expectIn, label + " takeover");

        takeover->gameObject().SetActive(false);
        Frames(1);
        ExpectBlend(*takeover, *gameplay, c.expectBack, label + " hand-back");
        eng::Destroy(&gameplay->gameObject());
        eng::Destroy(&takeover->gameObject());
        Frames(1);
        brain->SetEnabled(false);  // a fresh start: the next case's first camera cuts in again
        brain->SetEnabled(true);
    }
}

TEST_F(CameraBrainTest, ZeroBlendCutsAndTheLiveCameraFollowsPriorityThenActivationOrder) {
    MakePair(-1.0f, 0.0f);
    Frames(1);
    takeover->gameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(View().position, {10, 0, 0});

    VirtualCamera& low = Vcam("low", 5, {0, 9, 0});
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), takeover) << "a lower priority camera does not take over";

    VirtualCamera& twin = Vcam("twin", 20, {0, 0, -9});
    twin.blendTime = 0.0f;
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), &twin) << "ties go to the camera activated last";
    takeover->gameObject().SetActive(false);
    takeover->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), takeover) << "activating again makes it the latest";

    takeover->SetEnabled(false);
    twin.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), gameplay) << "a disabled camera is not live";
    gameplay->priority = 1;
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), &low) << "priority is read every frame";

    // A brain told to leave the field of view alone moves the camera but keeps its optics.
    brain->driveFieldOfView = false;
    camera->fieldOfView = 72.0f;
    low.fieldOfView = 30.0f;
    Frames(30);  // the blend into `low` ends
    EXPECT_FLOAT_EQ(camera->fieldOfView, 72.0f);
    ExpectNear(View().position, {0, 9, 0});
}

TEST_F(CameraBrainTest, AChangeInTheMiddleOfABlendStartsFromTheViewAsItStands) {
    MakePair(-1.0f, -1.0f);
    brain->defaultBlendTime = 1.0f;
    Frames(1);
    takeover->gameObject().SetActive(true);
    Frames(20);  // 0.4 s into a 1 s blend
    const glm::vec3 before = View().position;
    takeover->gameObject().SetActive(false);  // hand back early
    Frames(1);
    ExpectNear(View().position, before, 1e-4f, "no jump when the hand-back interrupts the takeover");
    glm::vec3 last = View().position;
    float largestStep = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        largestStep = std::max(largestStep, glm::length(View().position - last));
        last = View().position;
    }
    ExpectNear(View().position, {0, 0, 0}, 1e-5f);
    EXPECT_LT(largestStep, 0.4f) << "a smooth way back";

    // A third camera cuts into a blend whose outgoing camera is still live: again from the view as it is.
    takeover->gameObject().SetActive(true);
    Frames(20);
    VirtualCamera& third = Vcam("third", 30, {0, 10, 0}, {90, 0, 0});
    const glm::vec3 blended = View().position;
    Frames(1);
    ExpectNear(View().position, blended, 1e-4f, "no jump when a third camera takes over mid-blend");
    Frames(60);
    ExpectNear(View().position, third.State().position, 1e-5f);
}

TEST_F(CameraBrainTest, AtTimeScaleZeroTheViewSettlesOnUnscaledTimeUnlessToldToFreeze) {
    for (bool ignoreTimeScale : {true, false}) {
        brain->ignoreTimeScale = ignoreTimeScale;
        eng::Transform& player = Node("player");
        MakePair(-1.0f, -1.0f);
        gameplay->follow = &player;
        gameplay->followOffset = {0, 3, -6};
        gameplay->positionDamping = 0.5f;
        Frames(2);
        player.SetPosition({4, 0, 0});  // the hero got knocked aside just before the pause
        takeover->gameObject().SetActive(true);
        eng::Time::SetTimeScale(0.0f);
        Frames(1);
        const glm::vec3 paused = View().position;
        Frames(50);
        if (ignoreTimeScale) {
            EXPECT_FALSE(brain->IsBlending()) << "the blend finished during the pause";
            ExpectNear(View().position, {10, 0, 0}, 1e-4f);
            takeover->gameObject().SetActive(false);
            Frames(60);
            ExpectNear(View().position, player.Position() + gameplay->followOffset, 1e-3f,
                       "and the follow settled on the still hero");
        } else {
            EXPECT_TRUE(brain->IsBlending()) << "a frozen brain waits";
            ExpectNear(View().position, paused, 1e-6f);
        }
        eng::Time::SetTimeScale(1.0f);
        for (eng::GameObject* o : {&player.gameObject(), &gameplay->gameObject(), &takeover->gameObject()}) {
            eng::Destroy(o);
        }
        Frames(1);
    }
}

// Moves a node in its LateUpdate, as the game's mirror of the hero's position does.
class LateMover : public eng::Component {
public:
    eng::Ref<eng::Transform> node;
    glm::vec3 step{1.0f, 0.0f, 0.0f};
    void LateUpdate() override {
        if (node) node->SetPosition(node->Position() + step);
    }
};

TEST_F(CameraBrainTest, TheBrainSeesPosesThatOtherLateUpdatesWrite) {
    // Whether the mover was made before or after the brain, the view of a frame shows that frame's pose.
    eng::Transform& mirror = Node("playerPos");
    mirror.gameObject().AddComponent<LateMover>()->node = &mirror;
    VirtualCamera& v = Vcam("follow", 10);
    v.follow = &mirror;
    v.followOffset = {0, 2, -4};
    v.positionDamping = 0.0f;
    eng::GameObject* other = scene->CreateObject("Second Camera Rig");
    other->AddComponent<eng::CameraBrain>();  // a brain made after the mover
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        ExpectNear(View().position, mirror.Position() + v.followOffset, 1e-5f);
        ExpectNear(other->transform().Position(), mirror.Position() + v.followOffset, 1e-5f);
    }
}

}  // namespace
