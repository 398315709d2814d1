#pragma once
// A live headless engine with routines, tweens and physics, one scene, and helpers to build bodies and
// record what their hooks hear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace physics_test {

// What one collision enter told a component, copied out of the hook.
struct SeenCollision {
    std::string other;
    glm::vec3 relativeVelocity{0.0f};
    std::vector<eng::Collision::ContactPoint> contacts;  // pointers inside are not to be followed later
    std::string thisCollider;                            // object of the first contact's own collider
};

// Records the contact hooks of its object as "enter:Other", "exit:Other", "hit:Other".
class ContactLog : public eng::Component {
public:
    std::vector<std::string> lines;
    std::vector<SeenCollision> collisions;

    void OnTriggerEnter(eng::Collider& other) override {
        lines.push_back("enter:" + other.gameObject().Name());
    }
    void OnTriggerExit(eng::Collider& other) override {
        lines.push_back("exit:" + other.gameObject().Name());
    }
    void OnCollisionEnter(const eng::Collision& c) override {
        lines.push_back("hit:" + c.gameObject->Name());
        SeenCollision seen{c.gameObject->Name(), c.relativeVelocity, c.contacts, ""};
        if (!c.contacts.empty() && c.contacts.front().thisCollider != nullptr)
            seen.thisCollider = c.contacts.front().thisCollider->gameObject().Name();
        collisions.push_back(seen);
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }
};

class PhysicsSceneTest : public ::testing::Test {
protected:
    PhysicsSceneTest() { scene = &engine.CreateScene("Arena"); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }

    eng::GameObject* Object(const std::string& name, glm::vec3 position, eng::Transform* parent = nullptr) {
        eng::GameObject* o = scene->CreateObject(name, parent);
        o->transform().SetPosition(position);
        return o;
    }
    // A box; dynamic ones get a Rigidbody. Every box gets a ContactLog.
    eng::GameObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool dynamic,
                         bool trigger = false, eng::Transform* parent = nullptr) {
        eng::GameObject* o = Object(name, position, parent);
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (dynamic) o->AddComponent<eng::Rigidbody>();
        o->AddComponent<ContactLog>();
        return o;
    }
    eng::GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false); }
    static ContactLog& Log(eng::GameObject* o) { return *o->GetComponent<ContactLog>(); }
    static eng::Rigidbody& Body(eng::GameObject* o) { return *o->GetComponent<eng::Rigidbody>(); }

    // Declared in this order so the systems outlive the engine, which tells them of the last unloads.
    eng::Runtime runtime;
    eng::PhysicsSystem& physics = *runtime.physics();
    eng::Engine& engine = runtime.engine();
    eng::Scene* scene = nullptr;
};

}  // namespace physics_test
