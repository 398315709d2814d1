/*
 * Regenerates an arena template's boss points in its file without building a scene. The root's
 * Arena fields are read into a plain Arena object, earlier generated children are dropped, and new
 * ones are placed with the same RingPoint arithmetic that Arena::Generate uses. Asset errors are
 * caught and returned as text.
 */
#include "gameplay/ArenaAuthoring.h"

#include "gameplay/Arena.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/TemplateWriter.h"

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
    // "gameplay/Arena1" becomes "templates/gameplay/Arena1.json".
    std::string path = name.starts_with("templates/") ? name : "templates/" + name;
    if (!path.ends_with(".json")) path += ".json";
    try {
        eng::TemplateWriter file(assets, path);  // refuses absolute paths and ".."
        if (!file.HasRootComponent("Arena")) return path + ": the root node has no Arena component";

        // The designer's values with the component's own defaults, through its field table.
        Arena arena;
        file.ReadRootComponent("Arena", eng::FieldsOf<Arena>(), &arena);
        // Checked before the edits begin, so a bad count returns with the old points still in the
        // template.
        if (arena.targetPointsCount <= 0)
            return path + ": at /components/Arena/targetPointsCount: expected at least 1";

        file.RemoveRootChildren(IsGeneratedPoint);
        std::vector<std::string> points;
        for (int n = 0; n < arena.targetPointsCount; ++n) {
            const glm::vec3 p = Arena::RingPoint(n, arena.targetPointsCount, arena.EllipseX, arena.EllipseY);
            points.push_back("Point " + std::to_string(n));
            file.AddRootChild(points.back(), p);
        }
        // The names go in the order the children were added, so Points[n] refers to "Point n".
        file.SetRootComponentStrings("Arena", "Points", points);
        return file.Save();
    } catch (const eng::AssetError& e) {
        return e.what();
    }
}

}  // namespace brawl
