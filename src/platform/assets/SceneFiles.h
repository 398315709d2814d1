#pragma once
// Scene files (assets/scenes/<Name>.json: { "objects": [ node, ... ] }) and the hookup of the asset
// kinds the engine itself knows (templates, scenes) to the asset database and the engine's loader.

#include <set>
#include <string>

namespace eng {

class AssetDatabase;
class Engine;

class SceneFiles {
public:
    // Registers templates and scenes as asset kinds and folder checks (once per run).
    static void RegisterAssetKinds();
    // Makes `engine` read scenes by name from `assets` (scenes/<Name>.json).
    static void Connect(Engine& engine, AssetDatabase& assets);
    // Reads and checks a scene file without building it; throws AssetError.
    static void Check(AssetDatabase& assets, const std::string& assetPath);
    // The names of the component types a build of the scene file makes, those of the templates its
    // nodes instance included; throws AssetError as Check does.
    static std::set<std::string> ComponentTypes(AssetDatabase& assets, const std::string& assetPath);
};

}  // namespace eng
