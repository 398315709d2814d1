/*
 * Drives eng::PhysicsWorld directly through body, shape and controller descriptions, with no scene
 * objects in between. The usual path is to create bodies, advance the world in fixed steps with
 * Run, which gathers the contact events of each step, and then compare poses and counted events
 * with numbers worked out by hand. The world and the event list live in the fixture, and
 * GoogleTest builds a new fixture for each test, so ids and events never carry over. Tests that
 * compare several settings build a local world per case and step it themselves. Two tests judge a
 * world against a second one, and one against BulletBaseline fed with the same descriptions.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physics/BulletBaseline.h"

namespace eng {
namespace {

constexpr float kStep = 0.02f;

class PhysicsWorldTest : public ::testing::Test {
protected:
    // The order matters: tests use plain numbers for these layers as well as names, 0 for Default,
    // 1 for Ground and 2 for Boss. A new layer belongs at the end, or those numbers point at the
    // wrong one.
    static PhysicsLayers Layers() { return PhysicsLayers{"Default", "Ground", "Boss"}; }

    PhysicsWorld world{Layers()};
    // Grows over the whole test, across several calls of Run. A test that wants to speak about a
    // later stretch clears it first.
    std::vector<ContactEvent> events;

    // Takes half extents, so 0.5 gives a unit cube that rests at y = 0.5 on a floor at 0. The
    // shape's user data is ten times the body's, 7 giving 70, so a check can tell whether an event
    // or a hit reports the body's value or the shape's.
    BodyId Box(glm::vec3 pos, glm::vec3 half, BodyDesc::Type type = BodyDesc::Type::Dynamic, int layer = 0,
               bool trigger = false, std::uint64_t user = 0) {
        BodyDesc d;
        d.type = type;
        d.position = pos;
        d.layer = layer;
        d.userData = user;
        ShapeDesc s;
        s.halfExtents = half;
        s.isTrigger = trigger;
        s.userData = user * 10;
        d.shapes.push_back(s);
        return world.CreateBody(d);
    }
    // The slab is centred one thickness below zero and reaches one thickness up, so its top face
    // is at y = 0 whatever the thickness: 0.5 makes it span -1 to 0. The resting heights in the
    // tests rely on that.
    BodyId Ground(float thickness = 0.5f) {
        return Box({0, -thickness, 0}, {20, thickness, 20}, BodyDesc::Type::Static, 1, false, 1);
    }
    // Events are taken after every step, not once at the end, so they are stored in the order of
    // the steps. A test that calls world.Step itself leaves that step's events waiting in the
    // world until the next Run picks them up.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            for (ContactEvent& e : world.TakeEvents()) events.push_back(std::move(e));
        }
    }
    // Accepts the pair in either order, as the tests make no assumption about which body of a
    // solid contact ends up as side a.
    int Count(ContactEvent::Type type, BodyId a, BodyId b) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
            return e.type == type && ((e.a.body == a && e.b.body == b) || (e.a.body == b && e.b.body == a));
        }));
    }
    // Destroys `a` out of a three-member piece and checks that the rest stays one piece.
    void BreakPieceAndReweld(BodyId a, BodyId b, BodyId c) {
        // A body that is already welded cannot join another piece, so the old piece of `a` has to
        // be broken before the three are welded anew. `c` must come in loose, since its own piece
        // is not looked up here.
        PieceId old = world.PieceOf(a);
        if (old) world.BreakPiece(old);
        BodyId members[] = {a, b, c};
        PieceId piece = world.CreatePiece(members);
        ASSERT_TRUE(world.IsValid(piece));
        world.DestroyBody(a);
        // Forgets what was reported while `a` still existed. The Names check at the end then
        // covers just the events handed out after its destruction.
        events.clear();
        EXPECT_TRUE(world.IsValid(piece));
        EXPECT_EQ(world.PieceMembers(piece), (std::vector<BodyId>{b, c}));
        // Two seconds are enough for the remaining pair to fall and settle. Their distance of 1
        // shows the weld held through the landing, and the height shows it still collides with the
        // ground.
        Run(100);
        EXPECT_NEAR(glm::distance(world.GetPosition(b), world.GetPosition(c)), 1.0f, 1e-4f);
        EXPECT_NEAR(world.GetPosition(c).y, 0.5f, 0.02f);
        // Takes the piece from two members to one. A single body is no piece, so the id turns
        // invalid and `c` goes on as an ordinary body, which must stay at rest on the ground
        // instead of sinking or jumping.
        world.DestroyBody(b);
        EXPECT_FALSE(world.IsValid(piece));
        EXPECT_FALSE(world.PieceOf(c));
        Run(10);
        EXPECT_NEAR(world.GetPosition(c).y, 0.5f, 0.02f);
        EXPECT_FALSE(Names(a));
    }
    // Looks on both sides of each recorded event. It knows nothing of events still waiting in the
    // world, so a Run has to come before it.
    bool Names(BodyId id) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const ContactEvent& e) { return e.a.body == id || e.b.body == id; });
    }
};

// The box's underside falls 2.5 units, which takes about 0.7 s of the 3 s run. The rest of the
// time it lies still, and that long rest must add neither a second enter nor an exit.
TEST_F(PhysicsWorldTest, FallingBodyLandsWithOneCollisionEnterOnTheGround) {
    BodyId ground = Ground();
    BodyId box = Box({0, 3, 0}, glm::vec3(0.5f), BodyDesc::Type::Dynamic, 0, false, 7);
    Run(150);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
    ASSERT_EQ(Count(ContactEvent::Type::CollisionEnter, ground, box), 1);
    EXPECT_EQ(Count(ContactEvent::Type::CollisionExit, ground, box), 0);
    // Dereferencing the result is sound because the assertion above ends the test unless exactly
    // one such event was recorded between the pair.
    const ContactEvent& enter = *std::find_if(events.begin(), events.end(), [](const ContactEvent& e) {
        return e.type == ContactEvent::Type::CollisionEnter;
    });
    ASSERT_FALSE(enter.contacts.empty());
    for (const ContactPoint& c : enter.contacts) {
        // One step's fall (0.14 units at impact speed) is the most it can have sunk in.
        EXPECT_NEAR(c.point.y, 0.0f, 0.15f);
        // The slab is 40 units wide and the box 1, so contact points have to lie within the box's
        // footprint, not just somewhere on the slab.
        EXPECT_LE(std::abs(c.point.x), 0.51f);
        EXPECT_LE(c.separation, 0.005f);
        EXPECT_NEAR(std::abs(c.normal.y), 1.0f, 1e-3f);
    }
    // The normal sits on b and points at a.
    float expectedSign = enter.a.body == ground ? -1.0f : 1.0f;
    EXPECT_NEAR(enter.contacts.front().normal.y, expectedSign, 1e-3f);
    EXPECT_GT(glm::length(enter.relativeVelocity), 5.0f);  // it hit the ground at about 7 units/s
    // The box may be either side of the event, so its side is looked up before the user data is
    // compared. User value 7 on the body means 70 on the shape.
    const ColliderRef& boxSide = enter.a.body == box ? enter.a : enter.b;
    EXPECT_EQ(boxSide.bodyUserData, 7u);
    EXPECT_EQ(boxSide.shapeUserData, 70u);
}

// 24 by 24 boxes make 576 pairs with the ground. At 1.6 units apart, unit boxes leave gaps of 0.6,
// so they never touch each other, and the outermost edge at 18.9 is still on the slab, which ends
// at 20.
TEST_F(PhysicsWorldTest, MoreTouchingPairsThanThePoolHoldsAllRestAndReport) {
    BodyId ground = Ground();
    // A grid of boxes, each on the ground: more touching pairs than the world keeps room for up front.
    const int side = 24;
    // Guards the premise of the test: if the pool is made larger, this fails instead of letting
    // the test pass without ever going past the pool. The grid then has to grow with it.
    ASSERT_GT(side * side, 2 * PhysicsWorld::kContactPoolSize);
    std::vector<BodyId> boxes;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            boxes.push_back(
                Box({-18.4f + 1.6f * static_cast<float>(x), 0.6f, -18.4f + 1.6f * static_cast<float>(z)},
                    glm::vec3(0.5f)));
    // The boxes start 0.1 above their resting height, so 1.2 s leaves plenty of time to land and
    // settle.
    Run(60);
    for (BodyId box : boxes) {
        EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
        EXPECT_EQ(Count(ContactEvent::Type::CollisionEnter, ground, box), 1);
        EXPECT_EQ(Count(ContactEvent::Type::CollisionExit, ground, box), 0);
    }
    // Lifted off, every pair ends: the pairs beyond the pool are freed like the others.
    for (BodyId box : boxes) world.SetPosition(box, world.GetPosition(box) + glm::vec3(0, 5, 0));
    // One step is enough, and wanted: five units up, the boxes fall only a few thousandths in it,
    // so each exit must come from the first step after the move.
    Run(1);
    for (BodyId box : boxes) EXPECT_EQ(Count(ContactEvent::Type::CollisionExit, ground, box), 1);
}

// The stool's top spans 0.4 to 0.8 above its node and the foot -0.4 to 0.4, so the foot lands
// first. It is listed second on purpose: the expected index is 1, which a world that reported the
// first shape regardless would miss.
TEST_F(PhysicsWorldTest, ContactsNameTheShapeOfACompoundThatTouched) {
    BodyId ground = Ground();
    BodyDesc d;
    d.position = {0, 2, 0};
    ShapeDesc top;
    top.halfExtents = {0.5f, 0.2f, 0.5f};
    top.localPosition = {0, 0.6f, 0};
    top.userData = 11;
    ShapeDesc foot;
    foot.halfExtents = {0.2f, 0.4f, 0.2f};
    foot.userData = 12;
    d.shapes = {top, foot};
    BodyId stool = world.CreateBody(d);
    Run(100);
    ASSERT_EQ(Count(ContactEvent::Type::CollisionEnter, ground, stool), 1);
    // A copy, not a reference, because the event may be replaced by its flipped form below. The
    // flip has to turn the contacts too: the loop then expects the stool's shape in shapeA and
    // normals that point up at the stool.
    ContactEvent e = *std::find_if(events.begin(), events.end(), [](const ContactEvent& ev) {
        return ev.type == ContactEvent::Type::CollisionEnter;
    });
    if (e.a.body != stool) e = e.Flipped();  // seen from the stool
    EXPECT_EQ(e.a.shape, 1);
    EXPECT_EQ(e.a.shapeUserData, 12u);
    EXPECT_EQ(e.b.body, ground);
    ASSERT_FALSE(e.contacts.empty());
    for (const ContactPoint& c : e.contacts) {
        EXPECT_EQ(c.shapeA, 1);
        EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // on the ground, pointing up at the stool
        EXPECT_NEAR(c.point.y, 0.0f, 0.01f);
    }
    // The foot's underside starts at 1.6, so it arrives at about 5.6 units/s. The value is
    // negative because it is side a's velocity as seen from side b, and the stool is side a after
    // the flip.
    EXPECT_GT(e.relativeVelocity.y, -10.0f);
    EXPECT_LT(e.relativeVelocity.y, -3.0f);  // the stool came down onto the ground
}

// The zone spans y from 1.5 to 2.5. The falling box enters with its centre at 2.7 and leaves at
// 1.3, moving about 0.13 units or more per step, so it spends several steps inside and still has
// to be reported once each way.
TEST_F(PhysicsWorldTest, TriggerReportsEnterOnceAndExitOnce) {
    Ground();
    BodyId trigger = Box({0, 2, 0}, glm::vec3(0.5f), BodyDesc::Type::Static, 0, true);
    BodyId ball = Box({0, 5, 0}, glm::vec3(0.2f));
    Run(150);
    EXPECT_LT(world.GetPosition(ball).y, 0.5f);  // passed straight through
    EXPECT_EQ(Count(ContactEvent::Type::TriggerEnter, trigger, ball), 1);
    EXPECT_EQ(Count(ContactEvent::Type::TriggerExit, trigger, ball), 1);
    EXPECT_EQ(Count(ContactEvent::Type::CollisionEnter, trigger, ball), 0);
    // Fixes the side convention for triggers: the trigger is side a, so whoever receives the event
    // need not test both sides to find it.
    for (const ContactEvent& e : events)
        if (e.type == ContactEvent::Type::TriggerEnter) {
            EXPECT_TRUE(e.a.isTrigger && e.a.body == trigger);
        }
}

// The sensor of radius 1.5 reaches the post's near face at x = 4.5 once the carrier passes x = 3.
// The solid box ends at 4.2 when the carrier stops at 4, short of the post, so the enter can come
// from the sensor alone.
TEST_F(PhysicsWorldTest, TriggerShapeOfASolidBodyFollowsItAndNamesItsShape) {
    BodyId post = Box({5, 0.5f, 0}, glm::vec3(0.5f), BodyDesc::Type::Static);
    BodyDesc d;
    d.type = BodyDesc::Type::Kinematic;
    ShapeDesc solid;
    solid.halfExtents = glm::vec3(0.2f);
    solid.userData = 1;
    ShapeDesc sensor;
    sensor.kind = ShapeDesc::Kind::Sphere;
    sensor.radius = 1.5f;
    sensor.isTrigger = true;
    sensor.userData = 2;
    d.shapes = {solid, sensor};
    d.position = {0, 0.5f, 0};
    BodyId carrier = world.CreateBody(d);
    Run(5);
    EXPECT_TRUE(events.empty());  // its own sensor never reports the body itself
    // One target per step, because a moved kinematic body travels during the step that follows.
    // The 40 targets are 0.1 apart and end at x = 4.
    for (int i = 0; i < 40; ++i) {
        world.MovePosition(carrier, {0.1f * static_cast<float>(i + 1), 0.5f, 0});
        Run(1);
    }
    ASSERT_EQ(Count(ContactEvent::Type::TriggerEnter, carrier, post), 1);
    const ContactEvent& e = *std::find_if(events.begin(), events.end(), [](const ContactEvent& ev) {
        return ev.type == ContactEvent::Type::TriggerEnter;
    });
    EXPECT_EQ(e.a.body, carrier);
    EXPECT_EQ(e.a.shape, 1);
    EXPECT_EQ(e.a.shapeUserData, 2u);
    // Just past the carrier's box but inside its sensor, which went along.
    auto found = world.OverlapSphere({4.0f, 0.5f, 1.0f}, 0.1f, LayerMask::All(), true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].body, carrier);
    EXPECT_EQ(found[0].shape, 1);
    // Nothing solid is at that spot: the carrier's box ends at z = 0.2, and the post begins at x =
    // 4.5 and ends at z = 0.5. The hit found above is therefore the sensor's, and leaving triggers
    // out must empty the result.
    EXPECT_TRUE(world.OverlapSphere({4.0f, 0.5f, 1.0f}, 0.1f, LayerMask::All(), false).empty());
}

TEST_F(PhysicsWorldTest, KinematicTriggerZoneSeesStaticColliders) {
    // Bullet marks mass-less bodies static, and static pairs are never tested: a kinematic zone must
    // still meet the static scenery it is carried over.
    BodyId rock = Box({3, 0.5f, 0}, glm::vec3(0.5f), BodyDesc::Type::Static);
    BodyId zone = Box({0, 0.5f, 0}, glm::vec3(0.5f), BodyDesc::Type::Kinematic, 0, true);
    // The zone's front face is half a unit ahead of its centre and the rock begins at 2.5, so they
    // overlap from the 14th move on, at x = 2.1. The zone ends right on the rock, so it never
    // leaves it.
    for (int i = 1; i <= 20; ++i) {
        world.MovePosition(zone, {0.15f * static_cast<float>(i), 0.5f, 0});
        Run(1);
    }
    EXPECT_EQ(Count(ContactEvent::Type::TriggerEnter, zone, rock), 1);
}

TEST_F(PhysicsWorldTest, IgnoredPairPassesThroughAndCollidesAgainAfterRestoring) {
    BodyId ground = Ground();
    BodyId box = Box({0, 0.5f, 0}, glm::vec3(0.5f));
    Run(50);
    ASSERT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);

    // Ignoring and restoring before a step changes nothing: the resting contact comes back at once.
    world.IgnorePair(box, ground);
    world.IgnorePair(box, ground, false);
    Run(25);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);

    world.IgnorePair(box, ground);
    // Asks with the two bodies swapped, since ignoring a pair does not depend on the order in
    // which it is named.
    EXPECT_TRUE(world.IsPairIgnored(ground, box));
    // Half a second of free fall is about 1.2 units, from 0.5 to roughly -0.7, below the limit
    // checked next. The single exit counts from the start of the test, so it also shows that
    // ignoring and restoring without a step between produced none.
    Run(25);
    EXPECT_LT(world.GetPosition(box).y, -0.5f);
    EXPECT_EQ(Count(ContactEvent::Type::CollisionExit, ground, box), 1);

    world.IgnorePair(box, ground, false);
    // The box is inside the slab by now. It is put back above the floor and its falling speed
    // cleared, so what follows is an ordinary landing and not a push out of an overlap.
    world.SetPose(box, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    world.SetLinearVelocity(box, glm::vec3(0.0f));
    Run(75);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
}

// The rock covers 0.4 units per step, 12 in all, while the wall spans x from 2.5 to 3.5. The case
// without ignoring proves that the wall does stop this throw, so passing in the other case is down
// to the ignored pair.
TEST_F(PhysicsWorldTest, IgnoringAWallLetsAFastThrowThrough) {
    struct Case {
        bool ignore;
        bool passes;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        PhysicsWorld w(Layers());
        BodyDesc wall;
        wall.type = BodyDesc::Type::Static;
        wall.position = {3, 0, 0};
        wall.shapes.push_back(ShapeDesc{});
        wall.shapes.back().halfExtents = {0.5f, 3, 3};
        BodyId wallId = w.CreateBody(wall);
        BodyDesc rock;
        rock.useGravity = false;
        rock.continuous = true;
        rock.shapes.push_back(ShapeDesc{});
        rock.shapes.back().kind = ShapeDesc::Kind::Sphere;
        rock.shapes.back().radius = 0.25f;
        rock.linearVelocity = {20, 0, 0};
        BodyId rockId = w.CreateBody(rock);
        // Restoring a pair that was never ignored is a valid call that changes nothing, which lets
        // both cases share this line.
        w.IgnorePair(rockId, wallId, c.ignore);
        for (int i = 0; i < 30; ++i) w.Step(kStep);
        EXPECT_EQ(w.GetPosition(rockId).x > 4.0f, c.passes) << "ignore=" << c.ignore;
    }
}

// Each rocket covers 4 units in 0.8 s, so unhindered they swap places: -2 goes to 2 and 2 to -2.
// The limit of 1.5 leaves room on both sides. Colliding rockets meet near x = 0, and at least one
// must fall short.
TEST_F(PhysicsWorldTest, IgnoredRocketsFlyThroughEachOther) {
    for (bool ignore : {true, false}) {
        PhysicsWorld w(Layers());
        BodyDesc d;
        d.useGravity = false;
        d.shapes.push_back(ShapeDesc{});
        d.shapes.back().kind = ShapeDesc::Kind::Capsule;
        d.shapes.back().radius = 0.2f;
        d.shapes.back().height = 1.0f;
        d.position = {-2, 1, 0};
        d.linearVelocity = {5, 0, 0};
        BodyId a = w.CreateBody(d);
        d.position = {2, 1, 0};
        d.linearVelocity = {-5, 0, 0};
        BodyId b = w.CreateBody(d);
        w.IgnorePair(a, b, ignore);
        for (int i = 0; i < 40; ++i) w.Step(kStep);
        EXPECT_EQ(w.GetPosition(a).x > 1.5f && w.GetPosition(b).x < -1.5f, ignore) << ignore;
    }
}

TEST_F(PhysicsWorldTest, LayerMatrixDecidesWhatCollides) {
    PhysicsLayers layers = Layers();
    // The matrix is set before the world is built, since the world receives the layers in its
    // constructor.
    layers.SetCollision(layers.IndexOf("Boss"), layers.IndexOf("Ground"), false);
    PhysicsWorld w(layers);
    BodyDesc g;
    g.type = BodyDesc::Type::Static;
    g.layer = 1;
    g.position = {0, -0.5f, 0};
    g.shapes.push_back(ShapeDesc{});
    g.shapes.back().halfExtents = {20, 0.5f, 20};
    w.CreateBody(g);
    BodyDesc b;
    b.position = {0, 1, 0};
    b.layer = 2;
    // A default ShapeDesc is a unit box, as the crate's resting height of 0.5 shows. Boss and
    // crate share this description and differ in place and layer, so the layer alone decides which
    // of them the ground holds.
    b.shapes.push_back(ShapeDesc{});
    BodyId boss = w.CreateBody(b);
    b.position = {3, 1, 0};
    b.layer = 0;
    BodyId crate = w.CreateBody(b);
    for (int i = 0; i < 30; ++i) w.Step(kStep);
    EXPECT_LT(w.GetPosition(boss).y, -0.5f);
    EXPECT_NEAR(w.GetPosition(crate).y, 0.5f, 0.02f);
    // On a layer that collides with the ground it lands.
    w.SetLayer(boss, 0);
    // The boss has sunk below the floor by now. Changing its layer would not bring it back up, so
    // it is lifted and stopped before the landing is tested.
    w.SetPose(boss, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    w.SetLinearVelocity(boss, glm::vec3(0.0f));
    for (int i = 0; i < 60; ++i) w.Step(kStep);
    EXPECT_NEAR(w.GetPosition(boss).y, 0.5f, 0.02f);
}

// The parts are unit boxes centred at x = -1, 0 and 1, so they touch face to face and their
// centres are exactly 1 apart. Any drift in that distance would mean the weld gives.
TEST_F(PhysicsWorldTest, ThreeBodyPieceFallsAsOneAndSeparatesWhenBroken) {
    BodyId ground = Ground();
    std::vector<BodyId> parts;
    for (int i = 0; i < 3; ++i) parts.push_back(Box({static_cast<float>(i) - 1.0f, 3, 0}, glm::vec3(0.5f)));
    PieceId piece = world.CreatePiece(parts);
    ASSERT_TRUE(world.IsValid(piece));
    EXPECT_EQ(world.PieceOf(parts[1]), piece);
    auto gaps = [&] {
        return glm::vec2(glm::distance(world.GetPosition(parts[0]), world.GetPosition(parts[1])),
                         glm::distance(world.GetPosition(parts[1]), world.GetPosition(parts[2])));
    };
    Run(100);
    EXPECT_NEAR(gaps().x, 1.0f, 1e-4f);  // no joint sag
    EXPECT_NEAR(gaps().y, 1.0f, 1e-4f);
    for (BodyId p : parts) {
        EXPECT_NEAR(world.GetPosition(p).y, 0.5f, 0.02f);
        EXPECT_EQ(Count(ContactEvent::Type::CollisionEnter, ground, p), 1);  // contacts name the member
    }

    // Throw it spinning, then break it: every part keeps the velocity its place in the piece had.
    world.SetPose(parts[1], {0, 5, 0}, glm::quat(1, 0, 0, 0));
    // Setting the pose or velocity of one member moves the whole piece. The middle part sits at
    // the centre of mass, so turning at 3 rad/s about y leaves it with the plain 2 units/s along
    // x, while the ends get an extra 3 along z in opposite directions.
    world.SetLinearVelocity(parts[1], {2, 0, 0});
    world.SetAngularVelocity(parts[1], {0, 3, 0});
    glm::vec3 expectedEnd = world.GetLinearVelocity(parts[2]);
    EXPECT_NEAR(expectedEnd.z, -3.0f, 1e-3f);  // w x r for the end one unit out
    // Breaking returns the members in the order in which they were given to CreatePiece. The old
    // id is dead afterwards, and the parts no longer belong to a piece.
    std::vector<BodyId> freed = world.BreakPiece(piece);
    EXPECT_EQ(freed, parts);
    EXPECT_FALSE(world.IsValid(piece));
    EXPECT_FALSE(world.PieceOf(parts[0]));
    glm::vec3 v = world.GetLinearVelocity(parts[2]);
    EXPECT_NEAR(v.x, expectedEnd.x, 1e-3f);
    EXPECT_NEAR(v.z, expectedEnd.z, 1e-3f);
    // With 1 unit along x and 1.2 along z, neighbouring centres end about 1.56 apart, over the 1.4
    // asked for below. The common speed along x and the fall are alike for all three and cancel
    // out.
    Run(20);  // 0.4 s at 3 units/s sideways: the ends are 1.2 units off their old places
    EXPECT_GT(gaps().x, 1.4f);
    EXPECT_GT(gaps().y, 1.4f);
}

// Force divides by mass and is spread over the step: 10 / 2 * 0.02 = 0.1. Acceleration leaves the
// mass out, giving 0.2. Impulse divides by mass but not by time, giving 5. VelocityChange takes
// the 10 as it is.
TEST_F(PhysicsWorldTest, ForceModesOverOneStep) {
    struct Case {
        PhysicsWorld::ForceMode mode;
        float expectedDv;  // for 10 along x on 2 kg over 0.02 s
    };
    for (Case c :
         {Case{PhysicsWorld::ForceMode::Force, 0.1f}, Case{PhysicsWorld::ForceMode::Acceleration, 0.2f},
          Case{PhysicsWorld::ForceMode::Impulse, 5.0f},
          Case{PhysicsWorld::ForceMode::VelocityChange, 10.0f}}) {
        PhysicsWorld w(Layers());
        BodyDesc d;
        d.mass = 2.0f;
        d.useGravity = false;
        d.shapes.push_back(ShapeDesc{});
        BodyId b = w.CreateBody(d);
        w.Step(kStep);
        w.AddForce(b, {10, 0, 0}, c.mode);
        w.Step(kStep);
        EXPECT_NEAR(w.GetLinearVelocity(b).x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        w.Step(kStep);  // a force lasts one step only
        EXPECT_NEAR(w.GetLinearVelocity(b).x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
    }
}

// Distance is measured to the body's centre, not its surface: at 1 unit the speed is 60 * 5 / 6 =
// 50. The upwards shift changes the direction alone. In the last case the push points along (3, 3,
// 0), yet the strength still comes from the true distance of 3, which gives 30; the shifted
// distance of 4.24 would give about 17.6.
TEST_F(PhysicsWorldTest, ExplosionPushesAwayFromTheCentreFallingOffWithDistance) {
    struct Case {
        glm::vec3 position;
        float upwards;
        float expectedSpeed;  // impulse 60 on 1 kg, radius 6: 60 * (1 - d / 6)
        glm::vec3 expectedDir;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.0f, 50.0f, {1, 0, 0}},
        {{0, 0, -3}, 0.0f, 30.0f, {0, 0, -1}},
        {{7, 0, 0}, 0.0f, 0.0f, {0, 0, 0}},
        {{3, 0, 0}, 3.0f, 30.0f, glm::normalize(glm::vec3(3, 3, 0))},  // lifted as if from 3 units lower
    };
    for (const Case& c : cases) {
        PhysicsWorld w(Layers());
        BodyDesc d;
        d.useGravity = false;
        d.position = c.position;
        d.shapes.push_back(ShapeDesc{});
        d.shapes.back().kind = ShapeDesc::Kind::Sphere;
        d.shapes.back().radius = 0.25f;
        BodyId b = w.CreateBody(d);
        // An impulse changes the velocity at once, so it can be read without a step. That keeps
        // the speed free of anything a step might add.
        w.AddExplosionForce(b, 60.0f, glm::vec3(0.0f), 6.0f, c.upwards, PhysicsWorld::ForceMode::Impulse);
        glm::vec3 v = w.GetLinearVelocity(b);
        EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-3f);
        // Beyond the radius the velocity is zero, and normalising a zero vector gives no usable
        // direction, so the direction is checked only where there is a push.
        if (c.expectedSpeed > 0.0f) {
            EXPECT_NEAR(glm::dot(glm::normalize(v), c.expectedDir), 1.0f, 1e-4f);
        }
    }
}

TEST_F(PhysicsWorldTest, KinematicMovePositionPushesADynamicBody) {
    Ground();
    BodyId pusher = Box({-1, 0.5f, 0}, {0.5f, 0.5f, 1.0f}, BodyDesc::Type::Kinematic);
    BodyId crate = Box({0.6f, 0.5f, 0}, glm::vec3(0.5f));
    Run(10);
    glm::vec3 start = world.GetPosition(crate);
    // Moves 0.04 units per step, 2 units/s. The pusher's front face goes from x = -0.5 to 1.5, and
    // the crate's near face starts at 0.1. To stay ahead, the crate's centre has to reach about
    // 2.0, which is 1.4 from where it began.
    for (int i = 1; i <= 50; ++i) {
        world.MovePosition(pusher, {-1.0f + 0.04f * static_cast<float>(i), 0.5f, 0});
        Run(1);
    }
    EXPECT_NEAR(world.GetPosition(pusher).x, 1.0f, 1e-4f);  // kinematic bodies go exactly where told
    EXPECT_GT(world.GetPosition(crate).x - start.x, 1.4f);  // 2 units of travel less the 0.1 gap
    EXPECT_GT(world.GetPosition(crate).x, world.GetPosition(pusher).x + 0.9f);  // ahead of it, not inside
}

TEST_F(PhysicsWorldTest, SwitchingKinematicHoldsAndReleasesABody) {
    Ground();
    BodyId box = Box({0, 4, 0}, glm::vec3(0.5f));
    Run(10);
    // Switched in mid-fall, when the body has speed. Holding means that this speed no longer moves
    // it: the height must stay equal over 20 steps, not just close.
    world.SetKinematic(box, true);
    float held = world.GetPosition(box).y;
    Run(20);
    EXPECT_FLOAT_EQ(world.GetPosition(box).y, held);
    EXPECT_EQ(world.GetType(box), BodyDesc::Type::Kinematic);
    // Back under gravity, it has to fall the rest of the way and land, which shows that its mass
    // and its collision with the ground came back with the switch.
    world.SetKinematic(box, false);
    Run(100);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, RemovingABodyMidContactLeavesNoEventNamingIt) {
    Ground();
    BodyId trigger = Box({3, 0.5f, 0}, glm::vec3(1.0f), BodyDesc::Type::Static, 0, true);
    BodyId resting = Box({0, 0.5f, 0}, glm::vec3(0.5f));
    BodyId inside = Box({3, 0.5f, 0}, glm::vec3(0.3f));
    Run(30);
    ASSERT_EQ(Count(ContactEvent::Type::TriggerEnter, trigger, inside), 1);
    events.clear();

    world.Step(kStep);  // events of this step are still buffered when the bodies go
    // Both bodies are touching something, so their removal has to clear the waiting events as well
    // as the contacts that would otherwise end in a later step.
    world.DestroyBody(resting);
    world.DestroyBody(inside);
    EXPECT_FALSE(world.IsValid(resting));
    Run(10);
    // No exit is reported for a destroyed body, not even to the trigger that held it. Code that
    // counts what is inside a zone cannot rely on an exit in this case.
    EXPECT_FALSE(Names(resting));
    EXPECT_FALSE(Names(inside));

    // Stale ids are harmless and never name the body that reuses the slot.
    world.SetPose(resting, {1, 1, 1}, glm::quat(1, 0, 0, 0));
    world.AddForce(resting, {1, 0, 0});
    world.IgnorePair(resting, trigger);
    // Reading through a stale id yields the zero vector, and the calls above have no effect
    // instead of failing.
    EXPECT_EQ(world.GetPosition(resting), glm::vec3(0.0f));
    BodyId reuse = Box({0, 3, 0}, glm::vec3(0.5f));
    // The new body takes over a freed slot, so its index equals that of a destroyed one. An id
    // therefore cannot be judged by its index: the old id must stay invalid although its slot is
    // in use again.
    EXPECT_EQ(reuse.index == resting.index || reuse.index == inside.index, true);
    EXPECT_FALSE(world.IsValid(resting) && reuse.index == resting.index);
    // The ground, the trigger and the new box. The two destroyed bodies no longer count.
    EXPECT_EQ(world.BodyCount(), 3);
}

// No step is run, so queries must see bodies as soon as they are created. The boxes stand along x
// with near faces at 0.75 (a trigger), 2.5 and 5.5, which are the expected distances. With
// triggers left out and a reach of 2 the ray ends before the first solid face, so nothing is hit.
TEST_F(PhysicsWorldTest, RaycastRespectsLayersTriggersAndNamesTheShape) {
    const int boss = world.Layers().IndexOf("Boss");
    Box({3, 0, 0}, glm::vec3(0.5f), BodyDesc::Type::Static, 0, false, 2);
    BodyId bossBody = Box({6, 0, 0}, glm::vec3(0.5f), BodyDesc::Type::Dynamic, boss, false, 3);
    Box({1, 0, 0}, glm::vec3(0.25f), BodyDesc::Type::Static, 0, true, 4);
    world.SetUseGravity(bossBody, false);
    struct Case {
        LayerMask mask;
        bool triggers;
        float maxDistance;
        std::uint64_t expectedUser;  // 0: no hit
        float expectedDistance;
    };
    const PhysicsLayers& L = world.Layers();
    const Case cases[] = {
        {L.MaskOf({"Default"}), false, PhysicsWorld::kInfinity, 2, 2.5f},
        {L.MaskOf({"Boss"}), false, PhysicsWorld::kInfinity, 3, 5.5f},
        {LayerMask::All(), true, 100.0f, 4, 0.75f},
        {L.MaskOf({"Ground"}), true, PhysicsWorld::kInfinity, 0, 0.0f},
        {LayerMask::All(), false, 2.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // The direction has length 2 on purpose. Distances come back in world units all the same,
        // so the world must not scale them by the length of the vector passed in.
        auto hit = world.Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), c.expectedUser != 0) << c.mask.bits;
        if (!hit) continue;
        EXPECT_EQ(hit->collider.bodyUserData, c.expectedUser);
        EXPECT_EQ(hit->collider.shapeUserData, c.expectedUser * 10);
        EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    }
    // The result is sorted from near to far, not by creation: the trigger, made last, comes first
    // and the boss box last.
    auto all = world.RaycastAll({0, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, LayerMask::All(), true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider.bodyUserData, 4u);
    EXPECT_EQ(all[2].collider.bodyUserData, 3u);
}

// The boxes are 0.8 high and stacked 1 apart, leaving gaps of 0.2. A ray at y = 2 runs through the
// middle of the third one, index 2 with user data 102, and misses the others.
TEST_F(PhysicsWorldTest, RaycastNamesTheChildShapeOfACompound) {
    BodyDesc d;
    d.type = BodyDesc::Type::Static;
    for (int i = 0; i < 3; ++i) {
        ShapeDesc s;
        s.halfExtents = glm::vec3(0.4f);
        s.localPosition = {0, static_cast<float>(i), 0};
        s.userData = 100 + static_cast<std::uint64_t>(i);
        d.shapes.push_back(s);
    }
    d.position = {5, 0, 0};
    world.CreateBody(d);
    auto hit = world.Raycast({0, 2, 0}, {1, 0, 0}, 10.0f, LayerMask::All());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.shape, 2);
    EXPECT_EQ(hit->collider.shapeUserData, 102u);
}

TEST_F(PhysicsWorldTest, SphereCastAllSortsByDistanceAndFiltersByLayer) {
    const PhysicsLayers& L = world.Layers();
    for (int i = 0; i < 4; ++i)
        Box({0, 0, 2.0f + 2.0f * static_cast<float>(i)}, glm::vec3(0.3f), BodyDesc::Type::Static,
            i % 2 == 0 ? 0 : 2, false, static_cast<std::uint64_t>(i + 1));
    Box({0, 0, 0}, glm::vec3(0.3f), BodyDesc::Type::Static, 0, false, 9);  // the sphere starts inside it
    // The sphere touches a box when its centre is 0.5 + 0.3 = 0.8 short of the box's centre, so
    // the box at z = 2 is hit at 1.2 and the one at 4 at 3.2. A shape the sphere already overlaps
    // at the start is reported too, at distance 0, and so comes first.
    auto hits = world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, PhysicsWorld::kInfinity, LayerMask::All());
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].collider.bodyUserData, 9u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    for (size_t i = 1; i < hits.size(); ++i) {
        // The index doubles as the expected user value: the boxes along z carry 1 to 4 from near
        // to far, and place 0 is taken by the box at the start.
        EXPECT_EQ(hits[i].collider.bodyUserData, i);
        EXPECT_NEAR(hits[i].distance, 2.0f * static_cast<float>(i) - 0.8f, 0.02f);
    }
    auto boss = world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 100.0f, L.MaskOf({"Boss"}));
    ASSERT_EQ(boss.size(), 2u);
    EXPECT_EQ(boss[0].collider.bodyUserData, 2u);
    EXPECT_EQ(boss[1].collider.bodyUserData, 4u);
    // The sphere covers z from 1 to 3. The box at the origin ends at 0.3 and the next one begins
    // at 3.7, so one box remains.
    auto near = world.OverlapSphere({0, 0, 2}, 1.0f, L.MaskOf({"Default"}));
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].bodyUserData, 1u);
}

// The run mixes what could bring in differences: every shape kind, turned bodies that pile up, an
// explosion midway and a controller moving among them. Each run builds its own world, so state
// kept outside a world would show as a difference in the second.
TEST_F(PhysicsWorldTest, TwoWorldsBuiltAndSteppedAlikeAreBitIdentical) {
    auto run = [] {
        PhysicsWorld w(Layers());
        BodyDesc g;
        g.type = BodyDesc::Type::Static;
        g.position = {0, -0.5f, 0};
        g.shapes.push_back(ShapeDesc{});
        g.shapes.back().halfExtents = {20, 0.5f, 20};
        w.CreateBody(g);
        std::vector<BodyId> ids;
        for (int i = 0; i < 40; ++i) {
            BodyDesc d;
            d.position = {static_cast<float>(i % 3) * 0.3f, 1.0f + static_cast<float>(i) * 0.6f,
                          static_cast<float>(i % 5) * 0.2f};
            d.rotation = glm::angleAxis(static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 3)));
            ShapeDesc s;
            s.kind = static_cast<ShapeDesc::Kind>(i % 3);
            // All sizes are filled in for each body, whichever kind it has, so the kind can simply
            // cycle with the index.
            s.radius = 0.3f;
            s.height = 1.0f;
            s.halfExtents = glm::vec3(0.3f);
            d.shapes.push_back(s);
            ids.push_back(w.CreateBody(d));
        }
        ControllerDesc c;
        c.position = {2, 0.05f, 2};
        ControllerId hero = w.CreateController(c);
        for (int i = 0; i < 200; ++i) {
            if (i == 50) w.AddExplosionForce(ids[3], 500.0f, {0, 0, 0}, 10.0f, 1.0f);
            w.Step(kStep);
            // The events are dropped; taking them keeps them from piling up over the 200 steps.
            w.TakeEvents();
            w.SimpleMove(hero, {std::sin(static_cast<float>(i) * 0.1f) * 4.0f, 0, 2}, kStep);
        }
        std::vector<float> out;
        for (BodyId id : ids) {
            glm::vec3 p = w.GetPosition(id);
            glm::quat q = w.GetRotation(id);
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        glm::vec3 h = w.GetPosition(hero);
        out.insert(out.end(), {h.x, h.y, h.z});
        return out;
    };
    std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes, which is stricter than comparing values: 0 and -0 count as different. A
    // vector of floats has no padding, so no stray bytes enter the comparison.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// Mass is shared out by volume: 1 for the large cube at x = 2 and 1/8 for the small one at 0,
// which puts the centre of mass at 2 / 1.125, about 1.78.
TEST_F(PhysicsWorldTest, CompoundBodyTurnsAboutItsCentreOfMass) {
    BodyDesc d;
    d.useGravity = false;
    ShapeDesc heavy;
    heavy.halfExtents = glm::vec3(0.5f);
    heavy.localPosition = {2, 0, 0};
    ShapeDesc light = heavy;
    light.halfExtents = glm::vec3(0.25f);
    light.localPosition = {0, 0, 0};
    d.shapes = {heavy, light};
    BodyId b = world.CreateBody(d);
    glm::vec3 com = world.GetCenterOfMass(b);
    EXPECT_NEAR(com.x, 2.0f * 8.0f / 9.0f, 1e-3f);     // volumes 1 and 1/8
    EXPECT_NEAR(world.GetPosition(b).x, 0.0f, 1e-5f);  // the node stays where it was put
    // At 2 rad/s for half a second the body turns by 1 rad. The node at the origin is carried
    // around while the centre of mass must stay put; turning about the node would move it by well
    // over a unit.
    world.SetAngularVelocity(b, {0, 2, 0});
    Run(25);
    EXPECT_NEAR(glm::distance(world.GetCenterOfMass(b), com), 0.0f, 1e-3f);
}

// A body whose one shape sits away from its node (a crate's box half its height above its foot) moves,
// lands, is hit and is named exactly as the same shape placed without an offset, its node riding along.
TEST_F(PhysicsWorldTest, ALoneShapeAwayFromItsNodeMovesAsTheSameShapeAtTheNode) {
    struct Case {
        const char* name;
        BodyDesc::Type type;
        glm::vec3 offset;
        glm::quat turn;  // the shape's rotation on its node
    };
    const glm::quat tilted = glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 0, 1)));
    const Case cases[] = {
        {"raised box", BodyDesc::Type::Dynamic, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0)},
        {"box off to one side and turned", BodyDesc::Type::Dynamic, {0.7f, 0.3f, -0.4f}, tilted},
        {"static box off its node", BodyDesc::Type::Static, {0.5f, 1.0f, 0}, tilted},
    };
    const glm::vec3 node{0.0f, 2.0f, 0.0f};
    const glm::quat nodeTurn = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    for (const Case& c : cases) {
        PhysicsWorld offsetWorld{Layers()}, plainWorld{Layers()};
        // Builds the same ground and box in either world. The caller decides whether the box is
        // placed by an offset on its node or by the body's own pose; spin, size and user data are
        // the same for both.
        auto build = [&](PhysicsWorld& w, glm::vec3 pos, glm::quat rot, glm::vec3 offset, glm::quat turn) {
            BodyDesc ground;
            ground.type = BodyDesc::Type::Static;
            ground.position = {0, -0.5f, 0};
            ground.shapes.push_back(ShapeDesc{});
            ground.shapes.back().halfExtents = {20, 0.5f, 20};
            w.CreateBody(ground);
            BodyDesc d;
            d.type = c.type;
            d.position = pos;
            d.rotation = rot;
            d.angularVelocity = {0.5f, 2.0f, 0.0f};
            d.userData = 7;
            ShapeDesc box;
            box.halfExtents = {0.5f, 0.5f, 0.25f};
            box.localPosition = offset;
            box.localRotation = turn;
            box.userData = 70;
            d.shapes.push_back(box);
            return w.CreateBody(d);
        };
        const BodyId offsetBody = build(offsetWorld, node, nodeTurn, c.offset, c.turn);
        // Folds the offset into the body's pose, rotated by the node's turn first, so both boxes
        // start at the same place in space. For the raised box the node at y = 2 and the offset of
        // 0.5 give a body at y = 2.5.
        const BodyId plainBody = build(plainWorld, node + nodeTurn * c.offset, nodeTurn * c.turn,
                                       glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        for (int i = 0; i < 80; ++i) {
            offsetWorld.Step(kStep);
            plainWorld.Step(kStep);
        }
        const glm::vec3 pos = offsetWorld.GetPosition(offsetBody);
        const glm::quat rot = offsetWorld.GetRotation(offsetBody);
        const glm::vec3 shapeAt = pos + rot * c.offset;
        EXPECT_LT(glm::distance(shapeAt, plainWorld.GetPosition(plainBody)), 1e-3f) << c.name;
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped before it is compared with 1.
        EXPECT_GT(std::abs(glm::dot(rot * c.turn, plainWorld.GetRotation(plainBody))), 1.0f - 1e-5f)
            << c.name;
        EXPECT_LT(glm::distance(offsetWorld.GetCenterOfMass(offsetBody), shapeAt), 1e-3f) << c.name;
        if (c.type == BodyDesc::Type::Dynamic) {
            EXPECT_LT(shapeAt.y, 0.6f) << c.name << ": it landed";
        }

        // A ray down onto the shape hits it where the plain one is hit, naming the shape.
        const glm::vec3 above = plainWorld.GetPosition(plainBody) + glm::vec3(0, 5, 0);
        auto hit = offsetWorld.Raycast(above, {0, -1, 0}, 10.0f, LayerMask::All());
        auto plainHit = plainWorld.Raycast(above, {0, -1, 0}, 10.0f, LayerMask::All());
        ASSERT_TRUE(hit && plainHit) << c.name;
        EXPECT_EQ(hit->collider.body, offsetBody) << c.name;
        EXPECT_EQ(hit->collider.shape, 0) << c.name;
        EXPECT_EQ(hit->collider.shapeUserData, 70u) << c.name;
        EXPECT_NEAR(hit->distance, plainHit->distance, 1e-3f) << c.name;
    }
}

TEST_F(PhysicsWorldTest, DescribedBodiesRebuildTheSameCollidersInBareBullet) {
    Ground();
    BodyDesc d;
    d.position = {1, 3, 0};
    d.linearVelocity = {2, 0, 0};
    d.mass = 4.0f;
    ShapeDesc box;
    box.localPosition = {0, 0.5f, 0};
    d.shapes = {box};
    const BodyId crate = world.CreateBody(d);
    ControllerDesc hero;
    hero.position = {-4, 0, 0};
    world.CreateController(hero);
    BodyId off = Box({8, 1, 0}, glm::vec3(0.5f));
    world.SetEnabled(off, false);

    // Bodies come in the order of creation with the controller after them, and the indices used
    // below depend on it: 0 for the ground, 1 for the crate and 2 for the hero.
    const std::vector<BodyDesc> described = world.DescribeBodies();
    ASSERT_EQ(described.size(), 3u) << "the ground, the crate and the hero; not the disabled body";
    EXPECT_EQ(described[0].type, BodyDesc::Type::Static);
    EXPECT_EQ(described[1].type, BodyDesc::Type::Dynamic);
    EXPECT_NEAR(glm::distance(described[1].position, world.GetPosition(crate)), 0.0f, 1e-5f);
    EXPECT_EQ(described[1].shapes[0].localPosition, box.localPosition);
    EXPECT_EQ(described[1].mass, 4.0f);
    EXPECT_EQ(described[1].linearVelocity, glm::vec3(2, 0, 0));
    // A controller is described as a kinematic body with one capsule, whose local offset is the
    // controller's centre, so its position stays that of the node.
    EXPECT_EQ(described[2].type, BodyDesc::Type::Kinematic);
    EXPECT_EQ(described[2].shapes[0].kind, ShapeDesc::Kind::Capsule);
    EXPECT_EQ(described[2].shapes[0].localPosition, hero.center);

    // Bare Bullet holds the crate's box where the collider is, and drops it onto the same ground.
    BulletBaseline bare;
    for (const BodyDesc& b : described) bare.AddBody(b);
    // BulletBaseline gives the place of the collider, not of the node: node height 3 plus the
    // offset of 0.5. Its numbers follow the order of AddBody, so the crate is 1.
    EXPECT_NEAR(glm::distance(bare.GetPosition(1), glm::vec3(1, 3.5f, 0)), 0.0f, 1e-5f);
    for (int i = 0; i < 100; ++i) {
        bare.Step(kStep);
        world.Step(kStep);
    }
    EXPECT_NEAR(bare.GetPosition(1).y, 0.5f, 0.05f);
    // The offset is added without turning it, which is right while the crate stays upright. It
    // slides along x and lands flat, so the two simulations can be compared this way.
    EXPECT_NEAR(glm::distance(bare.GetPosition(1), world.GetPosition(crate) + box.localPosition), 0.0f,
                1e-3f);
}

TEST_F(PhysicsWorldTest, PieceFollowsItsMembersSettings) {
    BodyId ground = Ground();
    BodyId lead = Box({0, 2, 0}, glm::vec3(0.5f));
    BodyId tail = Box({1, 2, 0}, glm::vec3(0.5f));
    BodyId loose = Box({5, 2, 0}, glm::vec3(0.5f));
    world.SetKinematic(lead, true);  // a boss holding a bullet by its lead part
    BodyId members[] = {lead, tail};
    PieceId piece = world.CreatePiece(members);
    ASSERT_TRUE(world.IsValid(piece));
    EXPECT_FALSE(world.CreatePiece(std::vector<BodyId>{tail, loose}));    // already welded
    EXPECT_FALSE(world.CreatePiece(std::vector<BodyId>{loose, ground}));  // static
    // In 0.4 s a free box would drop about 0.8 units, so an unchanged height means the kinematic
    // lead holds the whole piece.
    Run(20);
    EXPECT_NEAR(world.GetPosition(tail).y, 2.0f, 1e-5f);  // held up by the kinematic lead

    world.SetKinematic(lead, false);
    // The change is weighed with the lead's own mass, so a piece of two equal parts moves off at 2
    // units/s. The push is off centre and adds a spin, which gives one end what it takes from the
    // other, so the two speeds still sum to 4.
    world.AddForce(lead, {0, 0, 4}, PhysicsWorld::ForceMode::VelocityChange);
    // Momentum the lead gets is shared by the piece: half for two equal parts (plus a spin).
    EXPECT_NEAR(world.GetLinearVelocity(lead).z + world.GetLinearVelocity(tail).z, 4.0f, 1e-3f);

    // Passing through the ground needs every member ignored: a compound cannot drop one child.
    world.IgnorePair(lead, ground);
    // The tail still collides with the ground, and that is enough to keep the whole piece up even
    // though the lead is ignored.
    Run(40);
    EXPECT_NEAR(world.GetPosition(tail).y, 0.5f, 0.1f);
    world.IgnorePair(tail, ground);
    Run(40);
    EXPECT_LT(world.GetPosition(tail).y, -1.0f);

    // Destroying one member keeps the others welded; with one left the piece is gone.
    world.IgnorePair(lead, ground, false);
    world.IgnorePair(tail, ground, false);
    BodyId third = Box({2, 3, 0}, glm::vec3(0.5f));
    // Lays the three boxes in a row, 1 apart and unturned, because the helper expects that
    // distance between the last two after welding. While the old weld holds, each of these calls
    // moves both parts, and the two poses agree.
    world.SetPose(lead, {0, 3, 0}, glm::quat(1, 0, 0, 0));
    world.SetPose(tail, {1, 3, 0}, glm::quat(1, 0, 0, 0));
    BreakPieceAndReweld(lead, tail, third);
}

TEST_F(PhysicsWorldTest, DisabledBodyLeavesTheSimulationAndTheQueries) {
    Ground();
    BodyId box = Box({0, 0.5f, 0}, glm::vec3(0.5f));
    Run(10);
    world.SetEnabled(box, false);
    // The ground is on another layer, so the mask leaves the box as the one thing this ray could
    // hit. After enabling it again the same ray must find it at once, without a step between.
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, world.Layers().MaskOf({"Default"})));
    float y = world.GetPosition(box).y;
    Run(10);
    EXPECT_EQ(world.GetPosition(box).y, y);
    EXPECT_TRUE(world.DebugShapes().size() == 1u);  // only the ground is drawn
    world.SetEnabled(box, true);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, world.Layers().MaskOf({"Default"})));
}

TEST_F(PhysicsWorldTest, BodiesFallAsleepAndWakeWhenTouched) {
    Ground();
    BodyId box = Box({0, 0.5f, 0}, glm::vec3(0.5f));
    // Four seconds of lying still, long enough for the world to put the box to sleep by itself.
    Run(200);
    EXPECT_TRUE(world.IsSleeping(box));
    world.AddForce(box, {0, 5, 0}, PhysicsWorld::ForceMode::VelocityChange);
    EXPECT_FALSE(world.IsSleeping(box));
    // At about 5 units/s one step lifts the box by nearly 0.1, to about 0.6. It has to move in the
    // very next step after waking, not one later.
    Run(1);
    EXPECT_GT(world.GetPosition(box).y, 0.55f);
    // Sent to sleep while still rising, which shows that the call does not wait for the body to
    // come to rest.
    world.Sleep(box);
    EXPECT_TRUE(world.IsSleeping(box));
    world.WakeUp(box);
    EXPECT_FALSE(world.IsSleeping(box));
}

TEST_F(PhysicsWorldTest, NewGravityReachesSleepingBodiesToo) {
    Ground();
    BodyId box = Box({0, 0.5f, 0}, glm::vec3(0.5f));
    Run(200);
    ASSERT_TRUE(world.IsSleeping(box));
    world.SetGravity({0, 9.81f, 0});
    // The test wakes the box itself and does not count on a gravity change doing so. With gravity
    // now pointing up, half a second lifts it about 1.2 units to 1.7; a box that had kept its old
    // gravity would stay on the floor.
    world.WakeUp(box);
    Run(25);
    EXPECT_GT(world.GetPosition(box).y, 1.5f);
}

TEST_F(PhysicsWorldTest, KinematicMoveRotationTurnsItDuringTheNextStep) {
    BodyId paddle = Box({0, 1, 0}, {2, 0.1f, 0.2f}, BodyDesc::Type::Kinematic);
    glm::quat turned = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    // Sets a target and leaves the pose as it is. The next step carries out the whole turn,
    // however large, and the position must not change along the way.
    world.MoveRotation(paddle, turned);
    EXPECT_NEAR(glm::dot(world.GetRotation(paddle), glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f);  // not yet
    Run(1);
    EXPECT_NEAR(std::abs(glm::dot(world.GetRotation(paddle), turned)), 1.0f, 1e-5f);
    EXPECT_NEAR(world.GetPosition(paddle).y, 1.0f, 1e-6f);
}

TEST_F(PhysicsWorldTest, DebugShapesDescribeEveryColliderInTheWorld) {
    Ground();
    BodyDesc d;
    d.position = {0, 3, 0};
    ShapeDesc capsule;
    capsule.kind = ShapeDesc::Kind::Capsule;
    capsule.radius = 0.3f;
    capsule.height = 1.6f;
    capsule.localPosition = {0, 1, 0};
    ShapeDesc sensor;
    sensor.kind = ShapeDesc::Kind::Sphere;
    sensor.radius = 2.0f;
    sensor.isTrigger = true;
    d.shapes = {capsule, sensor};
    world.CreateBody(d);
    world.CreateController(ControllerDesc{});
    std::vector<DebugShape> shapes = world.DebugShapes();
    // The ground's box, the capsule and sensor of the one body, and the controller's capsule: one
    // entry per shape, not per body.
    ASSERT_EQ(shapes.size(), 4u);
    // Returns the first entry of a kind, which is enough for the box and the sphere. There are two
    // capsules, the body's and the controller's, so the body's is taken by its index instead.
    auto of = [&](DebugShape::Kind k) {
        return *std::find_if(shapes.begin(), shapes.end(), [&](const DebugShape& s) { return s.kind == k; });
    };
    // The meaning of size depends on the kind: half extents for a box, the full height in y for a
    // capsule and the radius in x for a sphere.
    EXPECT_EQ(of(DebugShape::Kind::Box).size, glm::vec3(20, 0.5f, 20));
    DebugShape c = shapes[1];
    EXPECT_EQ(c.kind, DebugShape::Kind::Capsule);
    EXPECT_NEAR(c.position.y, 4.0f, 1e-4f);  // the node plus the shape's local offset
    EXPECT_NEAR(c.size.y, 1.6f, 1e-6f);
    DebugShape s = of(DebugShape::Kind::Sphere);
    EXPECT_EQ(s.size.x, 2.0f);
    EXPECT_NE(s.colour, c.colour);          // triggers stand out from solids
    EXPECT_NE(shapes[0].colour, c.colour);  // static from dynamic
}

}  // namespace
}  // namespace eng
