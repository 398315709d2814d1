// The character controller (CharacterMotor), driven through PhysicsWorld as the game drives it; its
// header is internal to the physics folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace eng {
namespace {

// 50 steps per second, so the loops below convert easily: 50 frames are one second, and speed 5
// covers 0.1 units per frame.
constexpr float kDt = 0.02f;
using Flags = PhysicsWorld::CollisionFlags;

// Supplies a world, shortcuts for building boxes and the hero, and a log of contact events. Tests
// that need fresh scenery for each case build their own world instead.
class CharacterControllerTest : public ::testing::Test {
protected:
    PhysicsWorld world{PhysicsLayers{"Default", "Ground", "Boss"}};
    std::vector<ContactEvent> events;

    // Creates a single-box body. The sizes are half extents measured from the centre, so a box at
    // y = 2 with half height 2 stands on y = 0.
    BodyId Box(glm::vec3 pos, glm::vec3 half, BodyDesc::Type type = BodyDesc::Type::Static,
               bool trigger = false) {
        BodyDesc d;
        d.type = type;
        d.position = pos;
        ShapeDesc s;
        s.halfExtents = half;
        s.isTrigger = trigger;
        d.shapes.push_back(s);
        return world.CreateBody(d);
    }
    // Lowers the box by its own half height, so the top face lies at y = 0 whatever the thickness.
    BodyId Ground(float thickness = 0.5f) { return Box({0, -thickness, 0}, {30, thickness, 30}); }
    // Starts 0.02 above the floor by default, so the capsule does not begin in contact with it.
    ControllerId Hero(glm::vec3 pos = {0, 0.02f, 0}) {
        ControllerDesc d;
        d.position = pos;  // node at the feet, capsule centre 1 above
        return world.CreateController(d);
    }
    // One game frame: physics first, then the hero's move, as the engine's frame runs them.
    Flags Frame(ControllerId hero, glm::vec3 velocity) {
        world.Step(kDt);
        // Taking the events removes them from the world, so they are collected here; Count then
        // covers the whole test rather than the last frame.
        for (ContactEvent& e : world.TakeEvents()) events.push_back(std::move(e));
        return world.SimpleMove(hero, velocity, kDt);
    }
    // Counts events of one type between this controller and this body, whichever of the two is
    // listed first.
    int Count(ContactEvent::Type type, ControllerId c, BodyId b) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
            return e.type == type &&
                   ((e.a.controller == c && e.b.body == b) || (e.b.controller == c && e.a.body == b));
        }));
    }
};

TEST_F(CharacterControllerTest, StandsOnTheGround) {
    Ground();
    ControllerId hero = Hero({0, 1.5f, 0});
    // The requested velocity is zero, so the fall from 1.5 comes entirely from the gravity
    // SimpleMove adds. 60 frames are 1.2 s, time enough to land and settle.
    for (int i = 0; i < 60; ++i) Frame(hero, glm::vec3(0.0f));
    EXPECT_TRUE(world.IsGrounded(hero));
    EXPECT_TRUE(HasFlag(world.LastCollisionFlags(hero), Flags::Below));
    EXPECT_NEAR(world.GetPosition(hero).y, 0.0f, 0.02f);
    // The resting height is taken after settling and compared with a far tighter tolerance than
    // the height above the floor, to reveal a slow drift.
    float y = world.GetPosition(hero).y;
    for (int i = 0; i < 50; ++i) Frame(hero, glm::vec3(0.0f));
    EXPECT_NEAR(world.GetPosition(hero).y, y, 1e-4f);  // no creeping
}

TEST_F(CharacterControllerTest, SlidesAlongAWallAndStopsInACorner) {
    Ground();
    Box({2.5f, 2, 0}, {0.5f, 2, 10});  // wall whose face is the plane x = 2
    ControllerId hero = Hero();
    Flags flags = Flags::None;
    // Flags are combined over all frames, so touching the wall in any of them counts. Two seconds
    // at speed 5 would carry the hero 10 units along z.
    for (int i = 0; i < 100; ++i) flags = flags | Frame(hero, {5, 0, 5});
    glm::vec3 p = world.GetPosition(hero);
    EXPECT_TRUE(HasFlag(flags, Flags::Sides));
    EXPECT_LE(p.x, 1.5f + 1e-3f);  // radius 0.5 from the wall face
    EXPECT_GT(p.x, 1.45f);         // but right against it, minus the skin
    EXPECT_GT(p.z, 8.0f);          // the sideways part of the motion carried on
    EXPECT_NEAR(p.y, 0.0f, 0.02f);

    // A second wall across the path: the crease of the two planes is a dead end, no jitter.
    Box({0, 2, 10.5f}, {10, 2, 0.5f});
    // The new wall's face is at z = 10, which stops the capsule centre at 9.5. After 60 frames to
    // reach the corner, 20 more of pushing must leave the hero in place.
    for (int i = 0; i < 60; ++i) Frame(hero, {5, 0, 5});
    glm::vec3 corner = world.GetPosition(hero);
    for (int i = 0; i < 20; ++i) Frame(hero, {5, 0, 5});
    EXPECT_LE(world.GetPosition(hero).z, 9.5f + 1e-3f);
    EXPECT_LE(world.GetPosition(hero).x, 1.5f + 1e-3f);
    EXPECT_NEAR(glm::distance(world.GetPosition(hero), corner), 0.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, DoesNotTunnelAtHighSpeed) {
    Ground(0.05f);                  // a thin floor
    Box({3, 2, 0}, {0.05f, 2, 5});  // a thin wall
    ControllerId hero = Hero({0, 5, 0});
    // One move of 100 units against a floor only 0.1 thick: checking the end position alone would
    // miss it, so the path itself has to be swept.
    Flags down = world.Move(hero, {0, -100, 0});
    EXPECT_TRUE(HasFlag(down, Flags::Below));
    EXPECT_NEAR(world.GetPosition(hero).y, 0.0f, 0.02f);
    Flags across = world.Move(hero, {100, 0, 0});
    EXPECT_TRUE(HasFlag(across, Flags::Sides));
    // The wall face is at 3 - 0.05 = 2.95; less the radius of 0.5, the centre may get no further
    // than 2.45.
    EXPECT_LT(world.GetPosition(hero).x, 2.95f - 0.5f + 1e-3f);
}

TEST_F(CharacterControllerTest, ClimbsLedgesUpToItsStepOffsetOnly) {
    struct Case {
        float ledge;
        bool climbs;
    };
    for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.4f, false}, Case{0.8f, false}}) {
        // Each height gets its own world, so neither a previous ledge nor a previous hero is in
        // the way.
        PhysicsWorld w(PhysicsLayers{"Default"});
        BodyDesc g;
        g.type = BodyDesc::Type::Static;
        g.position = {0, -0.5f, 0};
        g.shapes.push_back(ShapeDesc{});
        g.shapes.back().halfExtents = {30, 0.5f, 30};
        w.CreateBody(g);
        // The description is reused for the second body. With half width 7 around x = 10 the ledge
        // spans 3 to 17, and half its height as the centre puts its bottom on the floor and its
        // top at the ledge height.
        g.position = {10, c.ledge * 0.5f, 0};  // its face is the plane x = 3
        g.shapes.back().halfExtents = {7, c.ledge * 0.5f, 5};
        w.CreateBody(g);
        ControllerDesc d;
        // The limit lies between the second and third case: 0.25 is climbed and 0.4 is not.
        d.stepOffset = 0.3f;
        ControllerId hero = w.CreateController(d);
        // 100 frames at speed 4 would cover 8 units on open floor, so a hero that climbs ends well
        // onto the ledge and one that cannot has long been pressing against it.
        for (int i = 0; i < 100; ++i) {
            w.Step(kDt);
            w.SimpleMove(hero, {4, 0, 0}, kDt);
        }
        glm::vec3 p = w.GetPosition(hero);
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.ledge, 0.02f) << c.ledge;
            EXPECT_GT(p.x, 4.0f) << c.ledge;
            EXPECT_TRUE(w.IsGrounded(hero));
        } else {
            EXPECT_NEAR(p.y, 0.0f, 0.02f) << c.ledge;
            EXPECT_LT(p.x, 2.5f + 0.02f) << c.ledge;  // Bullet rounds box edges by its 0.04 margin
        }
    }
}

TEST_F(CharacterControllerTest, WalksUpWalkableSlopesOnlyAndSlidesOffSteepOnes) {
    struct Case {
        float degrees;
        bool walkable;
    };
    for (Case c : {Case{25.0f, true}, Case{40.0f, true}, Case{60.0f, false}}) {
        PhysicsWorld w(PhysicsLayers{"Default"});
        BodyDesc g;
        g.type = BodyDesc::Type::Static;
        g.position = {0, -0.5f, 0};
        g.shapes.push_back(ShapeDesc{});
        g.shapes.back().halfExtents = {30, 0.5f, 30};
        w.CreateBody(g);
        // A ramp rising along +x from x = 2, its top face through (2, 0).
        float a = glm::radians(c.degrees);
        // Turning about z by a positive angle lifts the +x end of the box, so walking towards +x
        // is walking uphill.
        glm::quat q = glm::angleAxis(a, glm::vec3(0, 0, 1));
        glm::vec3 half(6, 0.5f, 5);
        // The top edge at the lower end sits at (-6, 0.5) from the box centre. Adding the rotated
        // (6, -0.5) to the wanted edge point (2, 0) gives the centre that puts the edge there at
        // any angle.
        glm::vec3 centre = glm::vec3(2, 0, 0) + q * glm::vec3(half.x, -half.y, 0);
        g.position = centre;
        g.rotation = q;
        g.shapes.back().halfExtents = half;
        w.CreateBody(g);
        ControllerDesc d;
        // Separates the cases: 25 and 40 degrees are below the limit, 60 is above it.
        d.slopeLimit = 45.0f;
        ControllerId hero = w.CreateController(d);
        for (int i = 0; i < 75; ++i) {
            w.Step(kDt);
            w.SimpleMove(hero, {3, 0, 0}, kDt);
        }
        glm::vec3 p = w.GetPosition(hero);
        if (c.walkable) {
            EXPECT_GT(p.x, 3.5f) << c.degrees;
            // At distance p.x - 2 along the ramp its surface is that distance times the tangent
            // high; the 0.6 is slack for the capsule's fit on the slope.
            EXPECT_GT(p.y, (p.x - 2.0f) * std::tan(a) - 0.6f) << c.degrees;  // on the ramp, not under it
            EXPECT_TRUE(w.IsGrounded(hero)) << c.degrees;
        } else {
            EXPECT_LT(p.y, 0.35f) << c.degrees;  // never gets up it
            EXPECT_LT(p.x, 2.2f) << c.degrees;
        }
    }
}

TEST_F(CharacterControllerTest, IsNotPushedByBodiesButStopsThem) {
    Ground();
    ControllerId hero = Hero();
    BodyDesc d;
    d.position = {-4, 1, 0};
    d.mass = 50.0f;
    d.useGravity = false;
    d.linearVelocity = {15, 0, 0};
    d.shapes.push_back(ShapeDesc{});
    BodyId ram = world.CreateBody(d);
    // At speed 15 the ram would cover 6 units in these 20 frames and end at x = 2, beyond the
    // hero, if nothing stopped it.
    for (int i = 0; i < 20; ++i) Frame(hero, glm::vec3(0.0f));
    // The box's underside starts at 2.8 - 0.4 = 2.4, above the top of a capsule 2 high, so it has
    // a short drop before it hits.
    Box({0, 2.8f, 0}, glm::vec3(0.4f), BodyDesc::Type::Dynamic);  // and one dropped on its head
    for (int i = 0; i < 60; ++i) Frame(hero, glm::vec3(0.0f));
    EXPECT_NEAR(world.GetPosition(hero).x, 0.0f, 1e-4f);
    EXPECT_NEAR(world.GetPosition(hero).y, 0.0f, 0.02f);
    EXPECT_LT(world.GetPosition(ram).x, -0.9f);  // it bounced off a solid capsule
    // One enter for the whole run: the impact is reported when contact begins, not again in each
    // frame.
    EXPECT_EQ(Count(ContactEvent::Type::CollisionEnter, hero, ram), 1);
}

TEST_F(CharacterControllerTest, ReportsTriggersAndWhatItRunsInto) {
    Ground();
    BodyId pickup = Box({3, 0.5f, 0}, glm::vec3(0.3f), BodyDesc::Type::Static, true);
    BodyId crate = Box({6, 0.5f, 0}, glm::vec3(0.5f), BodyDesc::Type::Dynamic);
    ControllerId hero = Hero();
    // 6 units of walking lead right through the pickup at 3 and up to the crate, whose near face
    // is at 5.5; less the radius of 0.5, the hero stops short of 5.
    for (int i = 0; i < 100; ++i) Frame(hero, {3, 0, 0});
    EXPECT_EQ(Count(ContactEvent::Type::TriggerEnter, hero, pickup), 1);
    EXPECT_EQ(Count(ContactEvent::Type::TriggerExit, hero, pickup), 1);
    EXPECT_EQ(Count(ContactEvent::Type::CollisionEnter, hero, crate), 1);
    EXPECT_EQ(Count(ContactEvent::Type::CollisionExit, hero, crate), 0);  // still leaning on it
    EXPECT_NEAR(world.GetPosition(crate).x, 6.0f, 1e-3f);                 // pushes nothing
    EXPECT_LT(world.GetPosition(hero).x, 5.0f);
    const ContactEvent& e = *std::find_if(events.begin(), events.end(), [](const ContactEvent& ev) {
        return ev.type == ContactEvent::Type::TriggerEnter;
    });
    EXPECT_EQ(e.a.body, pickup);  // the trigger comes first
    EXPECT_EQ(e.b.controller, hero);
}

TEST_F(CharacterControllerTest, IgnoredBodyPassesThroughIt) {
    Ground();
    ControllerId hero = Hero();
    BodyId thrown = Box({-3, 1, 0}, glm::vec3(0.3f), BodyDesc::Type::Dynamic);
    // Without gravity the body flies level at y = 1, the height of the capsule's centre, so a miss
    // cannot be the reason for the absent contact.
    world.SetUseGravity(thrown, false);
    world.SetLinearVelocity(thrown, {10, 0, 0});
    world.IgnorePair(thrown, hero);
    EXPECT_TRUE(world.IsPairIgnored(thrown, hero));
    // One second at speed 10 takes it from -3 to about 7 if it is not slowed, clear of the hero at
    // x = 0.
    for (int i = 0; i < 50; ++i) Frame(hero, glm::vec3(0.0f));
    EXPECT_GT(world.GetPosition(thrown).x, 3.0f);
    EXPECT_EQ(Count(ContactEvent::Type::CollisionEnter, hero, thrown), 0);

    // And the controller's own moves pass through it too, until it is restored.
    world.SetPose(thrown, {2, 1, 0}, glm::quat(1, 0, 0, 0));
    world.SetLinearVelocity(thrown, glm::vec3(0.0f));
    world.Move(hero, {4, 0, 0});
    EXPECT_NEAR(world.GetPosition(hero).x, 4.0f, 1e-3f);
    world.IgnorePair(thrown, hero, false);
    // The full move would end at x = 0. With the pair restored, the box's face at 2 + 0.3 = 2.3
    // has to hold the hero on the far side.
    world.Move(hero, {-4, 0, 0});
    EXPECT_GT(world.GetPosition(hero).x, 2.3f);
}

TEST_F(CharacterControllerTest, DisabledAndTeleportedControllers) {
    Ground();
    ControllerId hero = Hero({0, 0.5f, 0});
    // The hero hangs at 0.5 above the floor, so a move that still worked would visibly lower it.
    world.SetEnabled(hero, false);
    EXPECT_EQ(world.Move(hero, {0, -5, 0}), Flags::None);
    EXPECT_EQ(world.GetPosition(hero), glm::vec3(0, 0.5f, 0));
    // The ray passes through the disabled capsule and strikes the ground below; a hit is required,
    // but it must not name a controller.
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, PhysicsLayers{}.CollisionMask(0))
                     .value()
                     .collider.controller);
    world.SetEnabled(hero, true);
    auto hit = world.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, LayerMask::All());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.controller, hero);
    // The feet are at 0.5 and the capsule is 2 high, so its top is at 2.5 and the ray from y = 5
    // travels 2.5.
    EXPECT_NEAR(hit->distance, 5.0f - 2.5f, 1e-3f);
    // A teleport sets the position exactly, with no sweep in between, and must drop the grounded
    // state at once, without waiting for the next move.
    world.Teleport(hero, {10, 3, 0});
    EXPECT_FALSE(world.IsGrounded(hero));
    EXPECT_EQ(world.GetPosition(hero), glm::vec3(10, 3, 0));
    // The handle becomes invalid after this. Moving it must then be a harmless call that reports
    // no collision.
    world.DestroyController(hero);
    EXPECT_FALSE(world.IsValid(hero));
    EXPECT_EQ(world.Move(hero, {1, 0, 0}), Flags::None);
}

}  // namespace
}  // namespace eng
