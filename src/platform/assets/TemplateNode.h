#pragma once
// The parsed form of one template node (asset loaders only).

#include <nlohmann/json.hpp>

#include "platform/assets/Template.h"

namespace eng {

struct ComponentType;

struct Template::Node {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool hasName = false, hasTag = false, hasLayer = false, hasActive = false, hasPosition = false,
         hasRotation = false, hasScale = false;
    struct ComponentData {
        const ComponentType* type;
        const nlohmann::json* fields;
        std::string path;
    };
    std::vector<ComponentData> components;
    std::vector<std::unique_ptr<Node>> children;
    std::shared_ptr<const Template> nested;  // this node is an instance of another template
};

}  // namespace eng
