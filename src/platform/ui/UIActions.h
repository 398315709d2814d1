#pragma once
// Designer-bound widget calls: scene data names a target node and an action ("SkinsPopup.Close"), and
// the game registers what each action does on a node. Unknown actions and missing targets are logged
// (once per name) and skipped, so a slip in a scene never stops the game.

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Object.h"

namespace eng {

template <class Owner>
class Fields;
class GameObject;

// One call a widget makes when it fires: an action performed on a target node.
struct UICall {
    Ref<GameObject> target;  // node path in the same template or scene ("" is its root)
    std::string action;      // registered action name, e.g. "SkinsPopup.Close"
    static void DeclareFields(Fields<UICall>& f);
};

// The registry of actions designer data may name.
class UIActions {
public:
    using Action = std::function<void(GameObject& target)>;

    static void Register(std::string name, Action action);
    // "Type.Method": calls `method` on the first component T of the target node.
    template <class T>
    static void Register(std::string name, void (T::*method)());
    static bool Has(std::string_view name);
    // Runs the call; false (and a log line) when the action is unknown or the target is gone.
    static bool Run(const UICall& call);
};

}  // namespace eng

#include "platform/scene/GameObject.h"

namespace eng {

template <class T>
void UIActions::Register(std::string name, void (T::*method)()) {
    Register(std::move(name), [method](GameObject& target) {
        if (T* c = target.GetComponent<T>()) (c->*method)();
    });
}

}  // namespace eng
