// The weighted centre and bounds of a target group, and group framing that keeps every member on screen.

#include <algorithm>
#include <vector>

#include "platform/camera/TargetGroup.h"
#include "platform/camera/VcamTestSupport.h"

namespace {

using eng::VirtualCamera;
using vcamtest::ExpectNear;

// Tests a target group first by its own arithmetic and then through a virtual camera that frames
// it. The framing tests place members, run a frame and project points back through the brain's
// camera to see where they land on screen. Aspect and margin vary between cases, and each case
// builds its own group and camera and removes them before the next.
class TargetGroupTest : public vcamtest::VcamTest {
protected:
    // Cuts instead of blending, so a view never mixes in the pose of the camera from the case
    // before.
    TargetGroupTest() { brain->defaultBlendTime = 0.0f; }
};

TEST_F(TargetGroupTest, CentreIsTheWeightedMeanOfLiveMembersAndBoundsHoldEveryMember) {
    // The node stands away from the origin, so falling back to its position cannot be mistaken for
    // a zero result.
    auto* group = Node("group", {7, 7, 7}).gameObject().AddComponent<eng::TargetGroup>();
    EXPECT_TRUE(group->IsEmpty());
    ExpectNear(group->Centre(), {7, 7, 7}, 1e-6f, "an empty group sits at its node");

    eng::Transform& a = Node("a", {0, 0, 0});
    eng::Transform& b = Node("b", {4, 0, 0});
    eng::Transform& ghost = Node("ghost", {100, 0, 0});
    group->AddMember(a, 1.0f, 1.0f);
    group->AddMember(b, 1.0f, 0.5f);
    group->AddMember(b, 3.0f, 0.5f);  // again: updates, does not add
    group->AddMember(ghost, 0.0f, 5.0f);
    EXPECT_EQ(group->members.size(), 3u);
    // (1 * 0 + 3 * 4) / 4 = 3. Had the second call for b added a member, the mean would be (0 + 4
    // + 12) / 5 = 3.2.
    ExpectNear(group->Centre(), {3, 0, 0}, 1e-6f);
    // The radius is the largest distance plus member radius: 3 + 1 = 4 for a against 1 + 0.5 for
    // b. The ghost would have made it 97 + 5 = 102.
    EXPECT_FLOAT_EQ(group->Bounds().radius, 4.0f) << "a is 3 away with radius 1; the weightless ghost is out";

    eng::Destroy(&b.gameObject());
    Frames(1);
    ExpectNear(group->Centre(), {0, 0, 0}, 1e-6f, "a destroyed member drops out");
    EXPECT_FLOAT_EQ(group->Bounds().radius, 1.0f);
    EXPECT_TRUE(group->RemoveMember(a));
    EXPECT_FALSE(group->RemoveMember(a));
    // The ghost was never removed, so a group whose remaining members have no weight counts as
    // empty.
    EXPECT_TRUE(group->IsEmpty());
}

TEST_F(TargetGroupTest, GroupFramingKeepsEveryMemberInsideTheViewportWithItsMargin) {
    struct Case {
        std::vector<glm::vec3> positions;
        // Zero makes the members points, which also turns on the tightness check further down.
        float radius;
        float aspect;
        // Share of the screen kept free in total, half at each of two opposite edges: 0.1 leaves
        // 0.05 to 0.95.
        float margin;
        bool aimAtFirstMember;  // the game's follow camera frames hero and boss but aims at the boss
    };
    const Case cases[] = {
        {{{-6, 0, 0}, {6, 0, 3}}, 1.0f, 16.0f / 9.0f, 0.1f, false},
        {{{-6, 0, 0}, {6, 0, 3}}, 1.0f, 9.0f / 16.0f, 0.1f, false},  // a phone held upright
        {{{0, 0, -5}, {2, 4, 9}, {-8, 1, 2}}, 0.5f, 1.0f, 0.2f, false},
        {{{0, 0, 12}, {3, 0, -2}}, 1.0f, 9.0f / 16.0f, 0.1f, true},
        {{{-10, 0, 0}, {10, 0, 0}, {0, 0, 10}}, 0.0f, 16.0f / 9.0f, 0.1f, false},
        {{{0, 0, 20}, {5, 0, 0}}, 0.0f, 9.0f / 16.0f, 0.15f, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string label = "case " + std::to_string(n++);
        brain->aspect = c.aspect;
        eng::Transform& groupNode = Node("group");
        auto* group = groupNode.gameObject().AddComponent<eng::TargetGroup>();
        std::vector<eng::Transform*> members;
        for (glm::vec3 p : c.positions) {
            members.push_back(&Node("member", p));
            group->AddMember(*members.back(), 1.0f, c.radius);
        }
        VirtualCamera& v = Vcam("framing", 10);
        v.follow = &groupNode;
        v.lookAt = c.aimAtFirstMember ? members.front() : &groupNode;
        v.followOffset = {0, 3, -4};  // far too close for any of these groups: framing must pull back
        // Without damping the framing has to hold in the very frame in which the members move.
        v.positionDamping = 0.0f;
        v.framing = VirtualCamera::Framing::Group;
        v.framingMargin = c.margin;
        for (int frame = 0; frame < 6; ++frame) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                // Offsets start from the case's positions and do not add up over frames. The z
                // part grows with the index, so the group also changes shape: in frame 5 member 0
                // has moved by (3.5, 0, 0) and member 2 by (3.5, 0, 2).
                members[i]->SetPosition(c.positions[i] + glm::vec3(frame * 0.7f, 0.0f, frame * 0.2f * i));
            }
            Frames(1);
            const eng::Pose view = View();
            const eng::CameraLens lens = camera->Lens();
            float widest = 0.0f;
            for (const eng::Transform* m : members) {
                // Points all over the member's sphere must land inside the kept part of the screen.
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dz = -1; dz <= 1; ++dz) {
                            glm::vec3 d(dx, dy, dz);
                            // Brings edge and corner directions, up to sqrt(3) long, back onto the
                            // sphere. The zero vector is left alone, since normalizing it would
                            // divide by zero; it tests the centre itself.
                            if (dx != 0 || dy != 0 || dz != 0) d = glm::normalize(d);
                            const glm::vec3 vp = eng::CameraMath::WorldToViewport(
                                view, lens, c.aspect, m->Position() + d * c.radius);
                            EXPECT_GT(vp.z, lens.nearClip) << label;
                            EXPECT_GE(vp.x, c.margin / 2.0f - 1e-4f) << label;
                            EXPECT_LE(vp.x, 1.0f - c.margin / 2.0f + 1e-4f) << label;
                            EXPECT_GE(vp.y, c.margin / 2.0f - 1e-4f) << label;
                            EXPECT_LE(vp.y, 1.0f - c.margin / 2.0f + 1e-4f) << label;
                        }
                    }
                }
                const glm::vec3 centre =
                    eng::CameraMath::WorldToViewport(view, lens, c.aspect, m->Position());
                // Distance from the middle of the screen on the worse axis, where 0.5 is the edge.
                widest = std::max({widest, std::abs(centre.x - 0.5f), std::abs(centre.y - 0.5f)});
            }
            // Only for point members are the centres the outermost thing to fit. The widest must
            // then touch the margin, at 0.45 for a margin of 0.1; with a radius, the sphere's rim
            // gets there before its centre.
            if (c.radius == 0.0f) {
                EXPECT_NEAR(widest, 0.5f - c.margin / 2.0f, 1e-3f) << label << ": pulled back no further";
            }
            const glm::vec3 aim = c.aimAtFirstMember ? members.front()->Position() : group->Centre();
            ExpectNear(view.Forward(), glm::normalize(aim - view.position), 1e-4f, label + ": aims");
        }
        eng::Destroy(&groupNode.gameObject());
        for (eng::Transform* m : members) eng::Destroy(&m->gameObject());
        eng::Destroy(&v.gameObject());
        // Lets the destroys land, so the old camera, which has the same priority of 10, cannot
        // compete with the next case's.
        Frames(1);
    }
}

TEST_F(TargetGroupTest, FramingNeverPullsTheCameraCloserThanItsOffset) {
    eng::Transform& groupNode = Node("group");
    auto* group = groupNode.gameObject().AddComponent<eng::TargetGroup>();
    group->AddMember(Node("a", {-0.5f, 0, 0}), 1.0f, 0.2f);
    group->AddMember(Node("b", {0.5f, 0, 0}), 1.0f, 0.2f);
    VirtualCamera& v = Vcam("framing", 10);
    v.follow = &groupNode;
    // The group's bounds are only 0.5 + 0.2 = 0.7 in radius, while this offset is about 30.6 long,
    // so framing has no need to pull back and must leave the offset as it is.
    v.followOffset = {0, 6, -30};
    v.positionDamping = 0.0f;
    v.framing = VirtualCamera::Framing::Group;
    Frames(1);
    ExpectNear(View().position, group->Centre() + v.followOffset, 1e-4f);
}

}  // namespace
