#pragma once
// A parameterless notification (the hero's Swipe, the boss's Attack): listeners are added with a token
// and removed by it, so a controller can stop listening when its state is left.

#include <functional>
#include <utility>
#include <vector>

namespace brawl {

// A parameterless event with token-based listeners; raising walks a snapshot, so a listener may add or
// remove listeners (itself included) while it runs.
class FlowEvent {
public:
    using Listener = std::function<void()>;

    // Returns the token to remove the listener with; never 0.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastToken_, std::move(listener)});
        return lastToken_;
    }
    // Unknown or 0 tokens are ignored.
    void RemoveListener(int token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void Raise() {
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (IsListening(e.token)) e.listener();
        }
    }
    std::size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        int token;
        Listener listener;
    };
    bool IsListening(int token) const {
        for (const Entry& e : listeners_) {
            if (e.token == token) return true;
        }
        return false;
    }
    std::vector<Entry> listeners_;
    int lastToken_ = 0;
};

}  // namespace brawl
