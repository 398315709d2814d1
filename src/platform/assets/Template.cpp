/*
 * Turns JSON node trees into game objects in two passes. ParseNode checks a whole file without
 * creating objects, sums what it would build and keeps pointers into the JSON for component
 * fields; BuildNode later walks the parsed nodes, creates the objects and reads those fields
 * again, this time into real components. References between nodes are queued in the LoadContext
 * and run by RunFixups once the tree is complete: by name against parsed nodes while loading,
 * against live objects after a build. Templates and scenes share both passes and differ in their
 * roots and in how paths are resolved.
 */
#include "platform/assets/Template.h"
#include "platform/assets/TemplateNode.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/DataErrors.h"
#include "platform/assets/JsonReader.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace eng {

using nlohmann::json;

namespace {

// The node fields a file may use. A new field needs an entry here, a read in ParseNode, a line in
// ApplyNode if it sets something on the object, and a mention in ParseNode's error text.
const char* const kNodeKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                 "rotation", "scale", "components", "children", "template"};

// Resolves references inside one built template: paths start at its root, so an instance finds its
// own objects and not those of another copy.
class TreeResolver final : public NodeResolver {
public:
    explicit TreeResolver(GameObject& root) : root_(root) {}
    GameObject* FindNode(std::string_view path) const override {
        Transform* t = root_.transform().Find(path);
        return t != nullptr ? &t->gameObject() : nullptr;
    }

private:
    GameObject& root_;
};

// Resolves references in a built scene, where a path is looked up through the whole scene and can
// cross from one root object to another.
class SceneResolver final : public NodeResolver {
public:
    explicit SceneResolver(Scene& scene) : scene_(scene) {}
    GameObject* FindNode(std::string_view path) const override { return scene_.Find(path); }

private:
    Scene& scene_;
};

// Checks the node references of a parsed tree by name, before any object exists.
class NodeTreeResolver final : public NodeResolver {
public:
    // With `rootIsNode` true, `roots` must hold at least one node, because FindNode takes the
    // front one unasked. A scene may pass an empty list; then no path is found.
    explicit NodeTreeResolver(std::vector<const Template::Node*> roots, bool rootIsNode)
        : roots_(std::move(roots)), rootIsNode_(rootIsNode) {}
    GameObject* FindNode(std::string_view path) const override;

private:
    // Not owned; the nodes must outlive the resolver.
    std::vector<const Template::Node*> roots_;
    bool rootIsNode_;  // template: "" is the root; scene: the first part names a root object
};

const std::string& NodeName(const Template::Node& n);

}  // namespace

const std::string& Template::Name() const {
    return root_->name;
}

namespace {

// An instance without a name of its own goes by its template's name, because ApplyNode leaves the
// built object's name alone in that case.
const std::string& NodeName(const Template::Node& n) {
    if (!n.hasName && n.nested) return n.nested->Name();
    return n.name;
}

// Looks through the node's own children first, then those of the template it instances. The call
// repeats down the chain when that template's root is itself an instance. Null when no level has
// the name.
const Template::Node* ChildNamed(const Template::Node& n, std::string_view name) {
    for (const auto& c : n.children) {
        if (NodeName(*c) == name) return c.get();
    }
    if (n.nested) return ChildNamed(n.nested->Root(), name);
    return nullptr;
}

// A dummy non-null object pointer: the checker only needs "found or not".
GameObject* Found() {
    return reinterpret_cast<GameObject*>(alignof(GameObject));
}

// Splits the path, then walks down one name at a time. "Arena//./Gate" becomes the parts Arena and
// Gate: in a scene, Arena is sought among the roots and Gate among its children; in a template,
// both are sought below the root. An empty path finds a template's root but nothing in a scene.
// Among equal names the first one is followed.
GameObject* NodeTreeResolver::FindNode(std::string_view path) const {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") parts.push_back(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    const Template::Node* node = nullptr;
    std::size_t i = 0;
    if (rootIsNode_) {
        node = roots_.front();
    } else {
        if (parts.empty()) return nullptr;
        for (const auto* r : roots_) {
            if (NodeName(*r) == parts[0]) {
                node = r;
                break;
            }
        }
        // The first part has been used up to pick the root object, so the walk goes on from the
        // second.
        i = 1;
    }
    for (; node != nullptr && i < parts.size(); ++i) {
        node = ChildNamed(*node, parts[i]);
    }
    return node != nullptr ? Found() : nullptr;
}

// Poses far outside any arena overflow the physics and the renderer's matrices.
void CheckCoordinates(const glm::vec3& v, const FieldReader& value) {
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(v[i]) > AssetLimits::MaxCoordinate) {
            // Fails on the single axis, so the message's path ends in its index, such as
            // /objects/3/position/1 for y.
            value.At(static_cast<std::size_t>(i))
                ->Fail("a coordinate within +-" +
                       std::to_string(static_cast<long long>(AssetLimits::MaxCoordinate)));
        }
    }
}

// What one template's or scene's build makes, summed while its file is parsed so an oversized one is
// refused before the rest is read. A scene is held to a template's limits: it is built the same way, only
// once, and then simulated all the time it is up.
struct Tally {
    bool capped = false;
    const char* what = "template";  // what the file is, for the message
    std::size_t nodes = 0;
    std::size_t bodies = 0;
};

// Answers yes or no, so several body components on one node still count as one body. Looks just at
// the node's own list, not at a template it instances.
bool HasBody(const Template::Node& n) {
    for (const auto& c : n.components) {
        if (c.type->body) return true;
    }
    return false;
}

// The position a node's own body starts at among its siblings, when it has one of its own (or the root of
// the template it instances has one).
bool OwnBodyAt(const Template::Node& n, glm::vec3& at) {
    // A position written on the node wins, as it does in ApplyNode. Without one, an instance
    // starts where its template's root is placed.
    if (HasBody(n)) {
        at = n.hasPosition || !n.nested ? n.position : n.nested->Root().position;
        return true;
    }
    if (n.nested && HasBody(n.nested->Root())) {
        at = n.hasPosition ? n.position : n.nested->Root().position;
        return true;
    }
    return false;
}

// Adds first and compares after, so a file that reaches a limit exactly is accepted and the next
// node or body is refused. The message points at the node that went over.
void AddToTally(Tally& tally, std::size_t nodes, std::size_t bodies, const LoadContext& ctx,
                const FieldReader& where) {
    tally.nodes += nodes;
    tally.bodies += bodies;
    if (!tally.capped) return;
    if (tally.nodes > AssetLimits::MaxNodesPerTemplate) {
        throw AssetError(ctx.File() + ": at " + where.Path() + ": the " + tally.what + " makes more than " +
                         std::to_string(AssetLimits::MaxNodesPerTemplate) +
                         " nodes, the templates it instances counted in full; refused");
    }
    if (tally.bodies > AssetLimits::MaxBodiesPerTemplate) {
        throw AssetError(ctx.File() + ": at " + where.Path() + ": the " + tally.what + " makes more than " +
                         std::to_string(AssetLimits::MaxBodiesPerTemplate) +
                         " physics bodies, the templates it instances counted in full; refused");
    }
}

// Children whose bodies start at one spot: more than a few is refused (see AssetLimits). Sorting by x
// keeps the search near-linear: only neighbours within the distance along x are compared.
void CheckPiledBodies(const Template::Node& node, const LoadContext& ctx, const std::string& path) {
    struct Body {
        glm::vec3 at;
        // Place in the children list, kept because sorting loses the order and the error path
        // needs it.
        std::size_t index;
    };
    std::vector<Body> bodies;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        glm::vec3 at{0.0f};
        if (OwnBodyAt(*node.children[i], at)) bodies.push_back({at, i});
    }
    // With no more bodies than the limit in total, no spot can hold too many, so the sort is
    // skipped.
    if (bodies.size() <= AssetLimits::MaxBodiesAtOneSpot) return;
    std::sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) { return a.at.x < b.at.x; });
    const double d = AssetLimits::OneSpotDistance;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Starts at 1 for body i itself and counts bodies after it in x order. With a distance of
        // 1 and bodies at x = 0, 0.4, 0.8 and 3 on one line, the count from the first reaches 3
        // and the scan stops at the body at 3.
        std::size_t close = 1;
        for (std::size_t j = i + 1; j < bodies.size() && bodies[j].at.x - bodies[i].at.x < d; ++j) {
            if (glm::length(bodies[j].at - bodies[i].at) < d) ++close;
        }
        if (close > AssetLimits::MaxBodiesAtOneSpot) {
            throw AssetError(ctx.File() + ": at " + path + "/children/" + std::to_string(bodies[i].index) +
                             ": more than " + std::to_string(AssetLimits::MaxBodiesAtOneSpot) +
                             " physics bodies start at one spot (move the copies apart or remove them)");
        }
    }
}

// Templates being read inside each other on this thread (scenes are parsed on a worker thread).
thread_local int t_templateNesting = 0;

// Parses one node and, through recursion, its children. `path` is the node's JSON path for
// messages, `depth` is 0 for a root, and `tally` is shared by the whole file, so limits apply to
// the sum and not to each branch. The result points into `j`, which must stay alive and unmoved as
// long as the node is used. Throws AssetError at the first problem.
std::unique_ptr<Template::Node> ParseNode(AssetDatabase& assets, LoadContext& ctx, const json& j,
                                          const std::string& path, int depth, Tally& tally) {
    JsonReader reader(j, path, ctx);
    if (!j.is_object()) reader.Fail("a node object");
    if (depth > AssetLimits::MaxNodeDepth) {
        throw AssetError(ctx.File() + ": at " + reader.Path() + ": nodes nested deeper than " +
                         std::to_string(AssetLimits::MaxNodeDepth) + " levels of children");
    }
    auto node = std::make_unique<Template::Node>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kNodeKeys) known = known || it.key() == k;
        if (!known) {
            throw AssetError(
                ctx.File() + ": at " + path + "/" + it.key() + ": unknown node field '" + it.key() +
                "' (node fields: name, tag, layer, active, position, rotation, scale, components, "
                "children, template)");
        }
    }
    // Read before the other fields, since whether the node is an instance decides if a name is
    // required and how it is counted.
    if (auto m = reader.Member("template")) {
        if (!m->Is(FieldReader::Kind::String)) m->Fail("a template asset path");
        try {
            // Comes back into Template::Load through the loader registered for the kind, where the
            // nesting limit ends a chain of templates that instance each other.
            node->nested = assets.Load<Template>(m->GetString());
        } catch (const AssetError& e) {
            // Puts this file and place in front of the inner message, so an error several
            // templates down shows the whole chain of instances that led to it.
            throw AssetError(ctx.File() + ": at " + m->Path() + ": " + e.what());
        }
    }
    if (auto m = reader.Member("name")) {
        FieldCodec<std::string>::Read(node->name, *m);
        // The has... flags record that the file wrote the field. ApplyNode needs them to tell an
        // override from a default.
        node->hasName = true;
    } else if (!node->nested) {
        reader.Fail("a node with a \"name\"");
    }
    if (auto m = reader.Member("tag")) {
        FieldCodec<std::string>::Read(node->tag, *m);
        node->hasTag = true;
    }
    if (auto m = reader.Member("layer")) {
        std::string layer;
        FieldCodec<std::string>::Read(layer, *m);
        node->layer = Layers::NameToLayer(layer);
        if (node->layer < 0) m->Fail("a layer name (one of the layer table)");
        node->hasLayer = true;
    }
    if (auto m = reader.Member("active")) {
        FieldCodec<bool>::Read(node->active, *m);
        node->hasActive = true;
    }
    if (auto m = reader.Member("position")) {
        FieldCodec<glm::vec3>::Read(node->position, *m);
        CheckCoordinates(node->position, *m);
        node->hasPosition = true;
    }
    if (auto m = reader.Member("rotation")) {
        FieldCodec<glm::quat>::Read(node->rotation, *m);
        node->hasRotation = true;
    }
    if (auto m = reader.Member("scale")) {
        FieldCodec<glm::vec3>::Read(node->scale, *m);
        CheckCoordinates(node->scale, *m);
        node->hasScale = true;
    }
    // The instance's object is the template's root, already in NodeCount, so nothing is added for
    // the node itself. Three instances of a 5-node template under one plain root make 16 nodes.
    if (node->nested) {
        // An instance builds the whole of its template, whatever this node adds.
        AddToTally(tally, node->nested->NodeCount(), node->nested->BodyCount(), ctx, reader);
    } else {
        AddToTally(tally, 1, 0, ctx, reader);
    }
    if (auto m = reader.Member("components")) {
        if (!m->Is(FieldReader::Kind::Array)) m->Fail("a list of components");
        // Taken from `j` and not through the reader, because the addresses of the list's elements
        // are stored in the node below.
        const json& list = j.at("components");
        if (list.size() > AssetLimits::MaxComponentsPerNode) {
            m->Fail("at most " + std::to_string(AssetLimits::MaxComponentsPerNode) +
                    " components on one node, not " + std::to_string(list.size()));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string cpath = path + "/components/" + std::to_string(i);
            const json& cj = list[i];
            JsonReader creader(cj, cpath, ctx);
            if (!cj.is_object() || !cj.contains("type") || !cj.at("type").is_string()) {
                creader.Fail("a component object with a \"type\"");
            }
            const std::string typeName = cj.at("type").get<std::string>();
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (type == nullptr) {
                throw AssetError(ctx.File() + ": at " + cpath + "/type: unknown component type '" + typeName +
                                 "'");
            }
            // A null object makes ReadObject check each field without writing. "type" is skipped
            // since it selects the table and would otherwise be refused as an unknown field.
            type->fields->ReadObject(nullptr, creader, {"type"});  // checks every field now
            // Stores the address of the component's JSON, not a copy. BuildInto reads the fields
            // from it at every build.
            node->components.push_back({type, &cj, cpath});
        }
        // A body of this node's own, unless the instanced root already makes one on this same object.
        if (HasBody(*node) && !(node->nested && HasBody(node->nested->Root())))
            AddToTally(tally, 0, 1, ctx, reader);
    }
    if (auto m = reader.Member("children")) {
        if (!m->Is(FieldReader::Kind::Array)) m->Fail("a list of child nodes");
        const json& list = j.at("children");
        if (list.size() > AssetLimits::MaxChildrenPerNode) {
            m->Fail("at most " + std::to_string(AssetLimits::MaxChildrenPerNode) +
                    " children of one node, not " + std::to_string(list.size()));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            node->children.push_back(
                ParseNode(assets, ctx, list[i], path + "/children/" + std::to_string(i), depth + 1, tally));
        }
        // Has to follow the loop: the check needs the finished children, with their components,
        // positions and templates.
        CheckPiledBodies(*node, ctx, path);
    }
    return node;
}

// On a plain node every value is written, defaults included. On an instance, just the fields
// present in the file are, so one that gives only "position" moves the copy and keeps the tag,
// layer, rotation and scale its template set.
void ApplyNode(const Template::Node& node, GameObject& object) {
    if (node.hasName || !node.nested) object.SetName(node.name);
    if (node.hasTag || !node.nested) object.SetTag(node.tag);
    if (node.hasLayer || !node.nested) object.SetLayer(node.layer);
    if (node.hasActive || !node.nested) object.SetActive(node.active);
    Transform& t = object.transform();
    if (node.hasPosition || !node.nested) t.SetLocalPosition(node.position);
    if (node.hasRotation || !node.nested) t.SetLocalRotation(node.rotation);
    if (node.hasScale || !node.nested) t.SetLocalScale(node.scale);
}

// Adds the node's components in file order and fills each one from the JSON kept at parse time. On
// an instance they come on top of those the template's root already has.
void BuildInto(const Template::Node& node, GameObject& object, LoadContext& ctx) {
    for (const auto& c : node.components) {
        Component* component = object.AddComponent(c.type->create());
        JsonReader reader(*c.fields, c.path, ctx);
        c.type->fields->ReadObject(component, reader, {"type"});
    }
}

}  // namespace

Template::Template() = default;
Template::~Template() = default;

namespace {

// Creates the object, applies the node's fields, adds components and then builds the children
// below it. A nested template is built complete by its own Build, which has resolved its inner
// references before this node's overrides, components and children are added. `out` receives the
// object when the caller wants it; children pass null.
void BuildNode(const Template::Node& node, Scene& scene, Transform* parent, LoadContext& ctx,
               GameObject** out) {
    GameObject* object =
        node.nested ? node.nested->Build(scene, parent) : scene.CreateObject(node.name, parent, false);
    ApplyNode(node, *object);
    BuildInto(node, *object, ctx);
    for (const auto& child : node.children) BuildNode(*child, scene, &object->transform(), ctx, nullptr);
    if (out != nullptr) *out = object;
}

// Call it when the whole tree exists, since a reference may name a node that comes later in the
// file.
void RunFixups(LoadContext& ctx, const NodeResolver& resolver) {
    for (auto& fixup : ctx.TakeFixups()) fixup(resolver);
}

}  // namespace

// Builds one copy below `parent`, or as a root object when that is null, and returns its root.
// Each call has its own context, so the references of one copy are resolved within that copy. May
// throw AssetError while fields are read.
GameObject* Template::Build(Scene& scene, Transform* parent) const {
    LoadContext ctx(assetPath_, AssetDatabase::Current());
    GameObject* root = nullptr;
    BuildNode(*root_, scene, parent, ctx, &root);
    RunFixups(ctx, TreeResolver(*root));
    return root;
}

void Template::BuildSceneRoots(const std::vector<std::unique_ptr<Node>>& nodes, Scene& scene,
                               const std::string& file) {
    LoadContext ctx(file, AssetDatabase::Current());
    // One context spans all the roots and its fixups run after the last of them, so an object
    // under the first root can refer to one under the third.
    for (const auto& node : nodes) BuildNode(*node, scene, nullptr, ctx, nullptr);
    RunFixups(ctx, SceneResolver(scene));
}

// `context` must be the one ParseNodes was given, because the references to check are queued
// there. An unresolved one is thus reported before any object exists.
void Template::CheckSceneReferences(const std::vector<std::unique_ptr<Node>>& nodes, LoadContext& context) {
    std::vector<const Node*> roots;
    roots.reserve(nodes.size());
    for (const auto& n : nodes) roots.push_back(n.get());
    RunFixups(context, NodeTreeResolver(roots, false));
}

// `jsonArray` must point at an nlohmann::json value. The nodes returned keep pointers into it, so
// the caller has to hold the document as long as the nodes.
std::vector<std::unique_ptr<Template::Node>> Template::ParseNodes(AssetDatabase& assets, LoadContext& context,
                                                                  const void* jsonArray,
                                                                  const std::string& jsonPath) {
    const json& list = *static_cast<const json*>(jsonArray);
    JsonReader reader(list, jsonPath, context);
    if (!list.is_array()) reader.Fail("a list of nodes");
    std::vector<std::unique_ptr<Node>> nodes;
    Tally counted;  // all of the scene's roots together
    counted.capped = true;
    counted.what = "scene";
    for (std::size_t i = 0; i < list.size(); ++i) {
        nodes.push_back(ParseNode(assets, context, list[i], jsonPath + "/" + std::to_string(i), 0, counted));
    }
    return nodes;
}

// Reads a template file and checks it in full, its inner references included, before handing it
// out. The nesting test comes before the count goes up: with a limit of 3, three templates can be
// open inside each other and a fourth is refused.
std::shared_ptr<const Template> Template::Load(AssetDatabase& assets, const std::string& assetPath) {
    if (t_templateNesting >= AssetLimits::MaxTemplateNesting) {
        throw AssetError(assetPath + ": templates instanced inside each other more than " +
                         std::to_string(AssetLimits::MaxTemplateNesting) + " deep");
    }
    // Counts down in the destructor, so the level is also given back when parsing throws.
    // Otherwise each failed load would use up some of the thread's limit.
    struct Nesting {
        Nesting() { ++t_templateNesting; }
        ~Nesting() { --t_templateNesting; }
    } nesting;
    auto document =
        std::make_shared<json>(JsonReader::ParseFile(assets.Resolve(assetPath).string(), assetPath));
    auto result = std::make_shared<Template>();
    result->assetPath_ = assetPath;
    // The template owns its document because its nodes point into it for every later Build.
    result->document_ = document;
    LoadContext ctx(assetPath, &assets, true);
    Tally tally;
    tally.capped = true;
    result->root_ = ParseNode(assets, ctx, *document, "", 0, tally);
    // Kept for files that instance this template: their tallies add these totals without walking
    // its nodes again.
    result->nodeCount_ = tally.nodes;
    result->bodyCount_ = tally.bodies;
    // Here an empty path means the template's own root, matching how TreeResolver starts from the
    // root of a built copy.
    RunFixups(ctx, NodeTreeResolver({result->root_.get()}, true));
    return result;
}

std::shared_ptr<const Template> LoadTemplateField(const FieldReader& value) {
    return LoadAssetField<Template>(value, "a template");
}

namespace {

// Shared body of both Instantiate overloads. A null `position` or `rotation` keeps what the
// template's root node set. An AssetError from the build is reported and gives a null result, so
// callers must test it; other exceptions pass through.
GameObject* InstantiateImpl(const Template& source, Transform* parent, const glm::vec3* position,
                            const glm::quat* rotation) {
    Engine& engine = Engine::Current();
    // A parent decides the scene, even if another one is active. Without a parent the active scene
    // is used, and if there is none, a new one is created.
    Scene* scene = parent != nullptr ? &parent->gameObject().scene() : engine.ActiveScene();
    if (scene == nullptr) scene = &engine.CreateScene("Untitled");
    GameObject* root = nullptr;
    try {
        root = source.Build(*scene, parent);
    } catch (const AssetError& e) {
        DataErrors::Report(std::string("Instantiate failed: ") + e.what());
        return nullptr;
    }
    if (position != nullptr) root->transform().SetPosition(*position);
    if (rotation != nullptr) root->transform().SetRotation(*rotation);
    // Comes last, so the object has its final position and rotation when the scene places it.
    scene->Place(*root);
    return root;
}

}  // namespace

GameObject* Instantiate(const Template& source, Transform* parent) {
    return InstantiateImpl(source, parent, nullptr, nullptr);
}

// Sets the root's pose with SetPosition and SetRotation after the build, replacing the one from
// the file; its scale stays as the template made it.
GameObject* Instantiate(const Template& source, glm::vec3 position, glm::quat rotation, Transform* parent) {
    return InstantiateImpl(source, parent, &position, &rotation);
}

}  // namespace eng
