/*
 * Builds a plain Bullet world from body descriptions and steps it. AddBody turns one description
 * into Bullet shapes plus one rigid body and returns its index, which the other calls take. Bodies
 * are only ever appended, so an index stays valid for the life of the object. Impl owns the shapes
 * and bodies, since Bullet itself keeps only raw pointers to them.
 */
#include "platform/physics/BulletBaseline.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace eng {

namespace {
btVector3 Bt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
}  // namespace

// Member order matters: the world holds pointers to the four members above it, so it must be built
// after them and destroyed before them. Bodies come after shapes so that they are destroyed first.
struct BulletBaseline::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    ~Impl() {
        // The vectors are destroyed before the world, whose own destructor still walks the objects
        // it holds, so each body has to leave it here.
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

BulletBaseline::BulletBaseline(glm::vec3 gravity) : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(Bt(gravity));
}

BulletBaseline::~BulletBaseline() = default;

int BulletBaseline::AddBody(const BodyDesc& desc) {
    std::vector<btCollisionShape*> leaves;
    std::vector<btTransform> poses;
    for (const ShapeDesc& s : desc.shapes) {
        if (s.isTrigger) continue;
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
            case ShapeDesc::Kind::Box:
                shape = std::make_unique<btBoxShape>(Bt(s.halfExtents));
                break;
            case ShapeDesc::Kind::Sphere:
                shape = std::make_unique<btSphereShape>(s.radius);
                break;
            case ShapeDesc::Kind::Capsule:
                // Bullet wants the length between the cap centres, while height includes both
                // caps: radius 0.5 and height 2 give 1. A height below the diameter gives 0, which
                // is a sphere.
                shape =
                    std::make_unique<btCapsuleShape>(s.radius, std::max(s.height - 2.0f * s.radius, 0.0f));
                break;
        }
        leaves.push_back(shape.get());
        poses.emplace_back(
            btQuaternion(s.localRotation.x, s.localRotation.y, s.localRotation.z, s.localRotation.w),
            Bt(s.localPosition));
        impl_->shapes.push_back(std::move(shape));
    }
    btCollisionShape* main = leaves.empty() ? nullptr : leaves.front();
    // A lone shape off its node is bare Bullet's shape placed where the collider is.
    btTransform place = leaves.size() == 1 ? poses.front() : btTransform::getIdentity();
    if (leaves.size() > 1) {
        auto compound = std::make_unique<btCompoundShape>();
        // A compound does not own its children, so they stay in impl_->shapes beside it.
        for (size_t i = 0; i < leaves.size(); ++i) compound->addChildShape(poses[i], leaves[i]);
        main = compound.get();
        impl_->shapes.push_back(std::move(compound));
    }
    // With no solid shape nothing is added, and -1 is an index the other methods ignore.
    if (!main) return -1;
    // Bullet treats mass 0 as immovable, whatever desc.mass says.
    float mass = desc.type == BodyDesc::Type::Dynamic ? desc.mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) main->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, main, inertia);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(
        btTransform(btQuaternion(desc.rotation.x, desc.rotation.y, desc.rotation.z, desc.rotation.w),
                    Bt(desc.position)) *
        place);
    body->setLinearVelocity(Bt(desc.linearVelocity));
    body->setAngularVelocity(Bt(desc.angularVelocity));
    if (desc.type == BodyDesc::Type::Kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping kinematic body would not carry its moves into the simulation.
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    impl_->world.addRigidBody(body.get());
    impl_->bodies.push_back(std::move(body));
    return static_cast<int>(impl_->bodies.size()) - 1;
}

void BulletBaseline::MoveKinematic(int body, glm::vec3 position) {
    if (body < 0 || body >= BodyCount()) return;
    btRigidBody& b = *impl_->bodies[static_cast<size_t>(body)];
    btTransform t = b.getWorldTransform();
    // Only the origin changes; the rotation is kept.
    t.setOrigin(Bt(position));
    b.setWorldTransform(t);
}

void BulletBaseline::Step(float dt) {
    // Zero substeps makes Bullet advance once by exactly dt, with no fixed-step accumulator or
    // interpolation.
    impl_->world.stepSimulation(dt, 0);
}

void BulletBaseline::ApplyImpulse(int body, glm::vec3 impulse) {
    if (body < 0 || body >= BodyCount()) return;
    btRigidBody& b = *impl_->bodies[static_cast<size_t>(body)];
    b.applyCentralImpulse(Bt(impulse));
    // Without waking, a sleeping body would not act on its new velocity.
    b.activate(true);
}

glm::vec3 BulletBaseline::GetPosition(int body) const {
    if (body < 0 || body >= BodyCount()) return glm::vec3(0.0f);
    const btVector3& p = impl_->bodies[static_cast<size_t>(body)]->getWorldTransform().getOrigin();
    return glm::vec3(p.x(), p.y(), p.z());
}

int BulletBaseline::BodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

}  // namespace eng
