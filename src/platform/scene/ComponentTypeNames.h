#pragma once
// The name designer data gives each component type, as Component::TypeName reports it. The component
// registry (platform/assets) names each type here as it is registered; a type registered under two
// names keeps the first.

#include <string>
#include <typeindex>

namespace eng::ComponentTypeNames {

void Add(std::type_index type, std::string name);
// "" for a type that was never named.
const std::string& Of(std::type_index type);

}  // namespace eng::ComponentTypeNames
