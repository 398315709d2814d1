#pragma once
// Passes the collisions of one collider on to whoever listens (the group it belongs to), so a group's
// root hears what happens to every part below it.

#include <functional>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"

namespace brawl {

// A collision notification with token-based listeners; raising walks a snapshot, so a listener may
// add or remove listeners (itself included) while it runs.
class CollisionEventHandler {
public:
    using Listener = std::function<void(const eng::Collision&)>;

    // Returns the token to remove the listener with; never 0.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastToken_, std::move(listener)});
        return lastToken_;
    }
    // Unknown or 0 tokens are ignored.
    void RemoveListener(int token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void Raise(const eng::Collision& collision);
    std::size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        int token;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int lastToken_ = 0;
};

// Sits on a collider's object and raises CollisionEnter whenever a collision begins on it.
class ColliderNotifier : public eng::Component {
public:
    CollisionEventHandler CollisionEnter;

    void OnCollisionEnter(const eng::Collision& collision) override { CollisionEnter.Raise(collision); }

    static void DeclareFields(eng::Fields<ColliderNotifier>&) {}
};

}  // namespace brawl
