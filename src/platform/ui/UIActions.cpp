/*
 * Keeps one table from action names to functions and runs a UICall by looking up its name first
 * and resolving its target second.
 */
#include "platform/ui/UIActions.h"

#include <map>
#include <set>

#include "platform/assets/FieldCodec.h"
#include "platform/base/Log.h"

namespace eng {

namespace {

std::map<std::string, UIActions::Action, std::less<>>& Table() {
    // Built on first use, so a Register call made during static initialisation still finds a
    // constructed table.
    static std::map<std::string, UIActions::Action, std::less<>> table;
    return table;
}

void LogOnce(const std::string& line) {
    static std::set<std::string> said;
    // The whole message is the key, so an unknown name and a dead target are reported separately
    // for the same action.
    if (said.insert(line).second) Debug::LogError(line);
}

}  // namespace

void UICall::DeclareFields(Fields<UICall>& f) {
    f.Add("target", &UICall::target).Add("action", &UICall::action);
}

void UIActions::Register(std::string name, Action action) {
    // Registering a name again replaces its earlier action.
    Table()[std::move(name)] = std::move(action);
}

bool UIActions::Has(std::string_view name) {
    return Table().find(name) != Table().end();
}

bool UIActions::Run(const UICall& call) {
    const auto it = Table().find(call.action);
    if (it == Table().end()) {
        LogOnce("UI action '" + call.action + "' is not registered; the call is skipped");
        return false;
    }
    GameObject* target = call.target.Get();
    if (target == nullptr) {
        LogOnce("UI action '" + call.action + "' has no live target; the call is skipped");
        return false;
    }
    it->second(*target);
    return true;
}

}  // namespace eng
