/*
 * Parses a scene file into a tree of checked nodes and, separately, builds that tree into a Scene.
 * Parse does all reading and checking without touching a Scene; ComponentTypes and Check use it
 * just for its answer or its errors. Connect gives the engine a parser that runs Parse first and
 * returns a build step to be run later on the finished result. The node code itself is in
 * Template, which serves scenes and templates alike.
 */
#include "platform/assets/SceneFiles.h"

#include "platform/assets/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/DataErrors.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/Template.h"
#include "platform/assets/TemplateNode.h"
#include "platform/scene/Engine.h"

namespace eng {
namespace {

using nlohmann::json;

// The nodes in `roots` hold raw pointers into `document` for their component fields, so the two
// must stay together until the last build is done.
struct ParsedScene {
    std::shared_ptr<json> document;
    std::vector<std::unique_ptr<Template::Node>> roots;
    std::string file;
};

std::shared_ptr<ParsedScene> Parse(AssetDatabase& assets, const std::string& assetPath) {
    auto parsed = std::make_shared<ParsedScene>();
    parsed->file = assetPath;
    parsed->document =
        std::make_shared<json>(JsonReader::ParseFile(assets.Resolve(assetPath).string(), assetPath));
    LoadContext ctx(assetPath, &assets, true);
    JsonReader reader(*parsed->document, "", ctx);
    if (!parsed->document->is_object()) reader.Fail("a scene object { \"objects\": [...] }");
    for (const auto& [key, value] : parsed->document->items()) {
        if (key != "objects")
            throw AssetError(assetPath + ": at /" + key + ": unknown scene field '" + key +
                             "' (fields: objects)");
    }
    // A scene without "objects" is valid and yields no roots. Both arms of the choice are lvalues,
    // so `objects` refers to the document itself; a copy would leave the nodes pointing into a
    // dead temporary.
    static const json empty = json::array();
    const json& objects = parsed->document->contains("objects") ? parsed->document->at("objects") : empty;
    parsed->roots = Template::ParseNodes(assets, ctx, &objects, "/objects");
    // Needs the same ctx that ParseNodes filled, and all roots parsed, since a reference may name
    // an object in a later root.
    Template::CheckSceneReferences(parsed->roots, ctx);
    return parsed;
}

void CollectTypes(const Template::Node& node, std::set<std::string>& out) {
    for (const auto& c : node.components) out.insert(c.type->name);
    if (node.nested) CollectTypes(node.nested->Root(), out);
    for (const auto& child : node.children) CollectTypes(*child, out);
}

}  // namespace

std::set<std::string> SceneFiles::ComponentTypes(AssetDatabase& assets, const std::string& assetPath) {
    const std::shared_ptr<ParsedScene> parsed = Parse(assets, assetPath);
    std::set<std::string> types;
    for (const auto& root : parsed->roots) CollectTypes(*root, types);
    return types;
}

void SceneFiles::RegisterAssetKinds() {
    AssetDatabase::RegisterKind<Template>(
        [](AssetDatabase& db, const std::string& path) { return Template::Load(db, path); });
    AssetDatabase::RegisterFolderCheck(
        "templates", [](AssetDatabase& db, const std::string& path) { db.Load<Template>(path); });
    AssetDatabase::RegisterFolderCheck("scenes",
                                       [](AssetDatabase& db, const std::string& path) { Check(db, path); });
}

void SceneFiles::Check(AssetDatabase& assets, const std::string& assetPath) {
    Parse(assets, assetPath);
}

void SceneFiles::Connect(Engine& engine, AssetDatabase& assets) {
    AssetDatabase* db = &assets;
    engine.SetSceneParser([db](const std::string& name, std::string& error) -> std::function<void(Scene&)> {
        const std::string path = "scenes/" + name + ".json";
        std::shared_ptr<ParsedScene> parsed;
        try {
            parsed = Parse(*db, path);
        } catch (const AssetError& e) {
            error = e.what();
            DataErrors::Report(error);
            return {};
        } catch (const std::exception& e) {
            error = path + ": " + e.what();
            DataErrors::Report(error);
            return {};
        }
        // Holding `parsed` by shared_ptr keeps the nodes and their JSON alive for as long as the
        // engine keeps this function.
        return [parsed](Scene& scene) { Template::BuildSceneRoots(parsed->roots, scene, parsed->file); };
    });
}

}  // namespace eng
