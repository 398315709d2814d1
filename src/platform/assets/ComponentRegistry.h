#pragma once
// The component types designer data may name, each with its factory and its field table. Types are
// registered once at start-up (the engine's own by the engine, the game's by the game) before any
// template or scene is read.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/Component.h"

namespace eng {

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    const FieldSet* fields;
    bool body = false;  // makes a physics body (a rigid body or collider of its own)
};

class ComponentRegistry {
public:
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        Add(ComponentType{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                          &FieldsOf<T>()});
    }
    // A component that puts a physics body into the world: templates are limited in how many they hold.
    template <class T>
    static void RegisterBody(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        Add(ComponentType{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                          &FieldsOf<T>(), true});
    }
    // Null when no type of that name is registered.
    static const ComponentType* Find(std::string_view name);
    static const std::string& NameOf(const Component& component);
    static std::vector<std::string> Names();

private:
    static void Add(ComponentType type);
};

}  // namespace eng
