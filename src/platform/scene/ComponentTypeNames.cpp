/*
 * Keeps one process-wide table from C++ type to designer name, made on first use, so registration
 * works even during static initialisation.
 */
#include "platform/scene/ComponentTypeNames.h"

#include <map>
#include <utility>

namespace eng::ComponentTypeNames {
namespace {

std::map<std::type_index, std::string>& Names() {
    static std::map<std::type_index, std::string> names;
    return names;
}

}  // namespace

void Add(std::type_index type, std::string name) {
    Names().emplace(type, std::move(name));
}

const std::string& Of(std::type_index type) {
    // Static, since the caller gets a reference to it.
    static const std::string none;
    const auto& names = Names();
    auto it = names.find(type);
    return it == names.end() ? none : it->second;
}

}  // namespace eng::ComponentTypeNames
