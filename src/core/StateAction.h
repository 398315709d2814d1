#pragma once
// An entry or exit action of a state. std::function cannot be compared, so each action also carries an
// identity, which lets a state refuse the same action twice, and a printable name for that error:
//   - StateAction(object, &Type::Method, "Type::Method") (or BRAWL_STATE_METHOD(object, Type::Method)):
//     the same method on the same object is the same action;
//   - StateAction("key", callable): actions with the same key are the same action;
//   - a plain callable (lambda, function): only copies of that one StateAction are the same action.
// An action made from nullptr or an empty std::function is empty (a state refuses it as null).

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace brawl {

// One parameterless state callback with an identity (see above).
class StateAction {
public:
    StateAction() = default;
    StateAction(std::nullptr_t) {}

    template <typename F>
    requires(std::invocable<F&> && !std::same_as<std::remove_cvref_t<F>, StateAction> &&
             !std::same_as<std::remove_cvref_t<F>, std::nullptr_t>) StateAction(F&& callable)
        : call_(std::forward<F>(callable)) {
        if (!call_) return;
        std::uint64_t serial = NextSerial();
        SetIdentity(Serial{serial});
        name_ = "lambda #" + std::to_string(serial);
    }

    template <typename F>
    requires std::invocable<F&> StateAction(std::string key, F&& callable)
        : call_(std::forward<F>(callable)) {
        if (!call_) return;
        name_ = key;
        SetIdentity(Key{std::move(key)});
    }

    template <typename C, typename M>
    requires(std::is_member_function_pointer_v<M>&& std::invocable<M, C*>)
        StateAction(C* object, M method, std::string name) {
        if (object == nullptr || method == nullptr) return;
        call_ = [object, method] { std::invoke(method, object); };
        name_ = std::move(name);
        SetIdentity(Method<C, M>{object, method});
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    void operator()() const { call_(); }

    // True when both are the same action by the rules above (never for empty actions).
    bool SameAs(const StateAction& other) const {
        return equal_ != nullptr && kind_ == other.kind_ && equal_(identity_.get(), other.identity_.get());
    }

    // The printable form used in error texts: the method or key name, or "lambda #<n>".
    const std::string& ToString() const { return name_; }

private:
    struct Serial {
        std::uint64_t value;
        bool operator==(const Serial&) const = default;
    };
    struct Key {
        std::string value;
        bool operator==(const Key&) const = default;
    };
    template <typename C, typename M>
    struct Method {
        C* object;
        M method;
        bool operator==(const Method&) const = default;
    };

    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1);
    }

    template <typename K>
    void SetIdentity(K identity) {
        kind_ = typeid(K);
        identity_ = std::make_shared<const K>(std::move(identity));
        equal_ = [](const void* a, const void* b) {
            return *static_cast<const K*>(a) == *static_cast<const K*>(b);
        };
    }

    std::function<void()> call_;
    std::string name_;
    std::type_index kind_ = typeid(void);
    std::shared_ptr<const void> identity_;
    bool (*equal_)(const void*, const void*) = nullptr;
};

}  // namespace brawl

// StateAction for a method of an object, printed as written: BRAWL_STATE_METHOD(this, GameRoot::OnInit).
#define BRAWL_STATE_METHOD(object, Method) ::brawl::StateAction((object), &Method, #Method)
