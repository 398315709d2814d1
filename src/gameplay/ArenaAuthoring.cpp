// The template file is rewritten as JSON here because no template writer exists in the asset layer;
// only this authoring command needs one.
#include "gameplay/ArenaAuthoring.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "gameplay/Arena.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonReader.h"

namespace brawl {
namespace {

// "Point 12": a point an earlier run generated.
bool IsGeneratedPoint(const std::string& name) {
    constexpr std::string_view prefix = "Point ";
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

}  // namespace

std::string GenerateArenaTemplate(eng::AssetDatabase& assets, const std::string& name) {
    std::string path = name.starts_with("templates/") ? name : "templates/" + name;
    if (!path.ends_with(".json")) path += ".json";
    try {
        const std::filesystem::path file = assets.Resolve(path);  // refuses absolute paths and ".."
        nlohmann::json doc = eng::JsonReader::ParseFile(file.string(), path);
        if (!doc.is_object()) return path + ": expected a template node object";
        nlohmann::json* arenaJson = nullptr;
        if (doc.contains("components") && doc["components"].is_array()) {
            for (nlohmann::json& c : doc["components"]) {
                if (c.is_object() && c.value("type", "") == "Arena") arenaJson = &c;
            }
        }
        if (arenaJson == nullptr) return path + ": the root node has no Arena component";

        // The designer's values with the component's own defaults, through its field table.
        Arena arena;
        {
            eng::LoadContext ctx(path, &assets, true);
            eng::JsonReader reader(*arenaJson, "/components/Arena", ctx);
            eng::FieldsOf<Arena>().ReadObject(&arena, reader, {"type"});
        }
        if (arena.targetPointsCount <= 0)
            return path + ": at /components/Arena/targetPointsCount: expected at least 1";

        nlohmann::json children = nlohmann::json::array();
        if (doc.contains("children") && doc["children"].is_array()) {
            for (const nlohmann::json& child : doc["children"]) {
                if (child.is_object() && IsGeneratedPoint(child.value("name", ""))) continue;
                children.push_back(child);
            }
        }
        nlohmann::json points = nlohmann::json::array();
        for (int n = 0; n < arena.targetPointsCount; ++n) {
            const glm::vec3 p = Arena::RingPoint(n, arena.targetPointsCount, arena.EllipseX, arena.EllipseY);
            const std::string pointName = "Point " + std::to_string(n);
            children.push_back({{"name", pointName}, {"position", {p.x, p.y, p.z}}});
            points.push_back(pointName);
        }
        doc["children"] = children;
        (*arenaJson)["Points"] = points;
        std::ofstream out(file, std::ios::trunc);
        if (!out) return path + ": cannot be written";
        out << doc.dump(2) << "\n";
        if (!out) return path + ": writing failed";
        return "";
    } catch (const eng::AssetError& e) {
        return e.what();
    } catch (const nlohmann::json::exception& e) {
        return path + ": " + e.what();
    }
}

}  // namespace brawl
