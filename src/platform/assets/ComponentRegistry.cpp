/*
 * Keeps one process-wide table of component types by name, filled by Add and read by Find and
 * Names. NameOf goes the other way, from an object to its name, through ComponentTypeNames, which
 * Add fills at the same time.
 */
#include "platform/assets/ComponentRegistry.h"

#include <cassert>
#include <map>

#include "platform/scene/ComponentTypeNames.h"

namespace eng {
namespace {

struct Tables {
    std::map<std::string, ComponentType, std::less<>> byName;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

}  // namespace

void ComponentRegistry::Add(ComponentType type) {
    Tables& t = TheTables();
    auto existing = t.byName.find(type.name);
    // The first registration of a name stays; repeating it changes nothing, and builds with
    // assertions on check that the type is the same.
    if (existing != t.byName.end()) {
        assert(existing->second.type == type.type && "two component types registered under one name");
        return;
    }
    ComponentTypeNames::Add(type.type, type.name);
    std::string name = type.name;
    t.byName.emplace(std::move(name), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const Tables& t = TheTables();
    auto it = t.byName.find(name);
    // The pointer stays valid as more types are added, since map entries do not move.
    return it == t.byName.end() ? nullptr : &it->second;
}

const std::string& ComponentRegistry::NameOf(const Component& component) {
    return ComponentTypeNames::Of(std::type_index(typeid(component)));
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, type] : TheTables().byName) out.push_back(name);
    return out;
}

}  // namespace eng
