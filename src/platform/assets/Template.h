#pragma once
// A template: a tree of nodes with components and their designer-set fields, read from
// assets/templates/*.json, copied into a scene by Instantiate. The copy keeps the template's name.
//
// Node form:   { "name": "Coin", "tag": "Untagged", "layer": "Default", "active": true,
//                "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                "components": [ { "type": "Spinner", "Speed": 90 } ], "children": [ node, ... ] }
// A node may instead be an instance of another template: { "template": "templates/Coin", "name": ...,
// "position": ..., "components": [extra ones] } — the instance's own name, pose and activity replace
// the template root's; references inside the nested template stay relative to its root.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/FieldCodec.h"

namespace eng {

class AssetDatabase;
class Scene;

class Template {
public:
    struct Node;
    Template();
    ~Template();

    // Reads and checks a whole template file (structure, component types, every field, every
    // reference path); throws AssetError naming the file and the JSON path.
    static std::shared_ptr<const Template> Load(AssetDatabase& assets, const std::string& assetPath);
    // Same over already parsed nodes, e.g. the root objects of a scene file, held together to a
    // template's limits on nodes and physics bodies (AssetLimits).
    // `jsonArray` is a nlohmann::json array of nodes that must outlive the result.
    static std::vector<std::unique_ptr<Node>> ParseNodes(AssetDatabase& assets, LoadContext& context,
                                                         const void* jsonArray, const std::string& jsonPath);

    const std::string& Name() const;
    const std::string& AssetPath() const { return assetPath_; }
    const Node& Root() const { return *root_; }
    // Nodes and physics bodies one build makes, the templates it instances counted in full.
    std::size_t NodeCount() const { return nodeCount_; }
    std::size_t BodyCount() const { return bodyCount_; }

    // Builds the tree under `parent` (or as a root of `scene`) without running any hook; the caller
    // places it. Throws AssetError if a field cannot be read (already checked at load, so rare).
    GameObject* Build(Scene& scene, Transform* parent) const;
    // Builds the root objects of a scene file; their references are paths from the scene's roots.
    static void BuildSceneRoots(const std::vector<std::unique_ptr<Node>>& nodes, Scene& scene,
                                const std::string& file);
    // Checks the node references of parsed scene roots (paths from the scene's roots).
    static void CheckSceneReferences(const std::vector<std::unique_ptr<Node>>& nodes, LoadContext& context);

private:
    std::string assetPath_;
    std::shared_ptr<const void> document_;  // the parsed file the nodes point into
    std::unique_ptr<Node> root_;
    std::size_t nodeCount_ = 0;
    std::size_t bodyCount_ = 0;
};

// A field that holds a template whose root carries a T ("CoinTemplate", "PlayerTemplate").
template <class T = GameObject>
struct TemplateRef {
    std::shared_ptr<const Template> asset;
    explicit operator bool() const { return asset != nullptr; }
};

// Copies a template into the parent's scene (or the active scene) as the parent's last child, keeping
// the template's local pose. Null (with a log line) when the template is empty or cannot be built.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Same at a world position and rotation.
GameObject* Instantiate(const Template& source, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);

template <class T>
T* Instantiate(const TemplateRef<T>& source, Transform* parent = nullptr) {
    if (!source) return nullptr;
    GameObject* object = Instantiate(*source.asset, parent);
    if constexpr (std::is_same_v<T, GameObject>) {
        return object;
    } else {
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
}
template <class T>
T* Instantiate(const TemplateRef<T>& source, glm::vec3 position, glm::quat rotation,
               Transform* parent = nullptr) {
    if (!source) return nullptr;
    GameObject* object = Instantiate(*source.asset, position, rotation, parent);
    if constexpr (std::is_same_v<T, GameObject>) {
        return object;
    } else {
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
}

std::shared_ptr<const Template> LoadTemplateField(const FieldReader& value);

template <class T>
struct FieldCodec<TemplateRef<T>> {
    static void Read(TemplateRef<T>& out, const FieldReader& v) { out.asset = LoadTemplateField(v); }
};

}  // namespace eng
