#pragma once
// The designer data of the game, read from one folder (assets/ by default, --assets DIR): templates,
// scenes, settings and curves, each loaded once by asset path ("templates/Coin.json") and cached.
// Asset kinds are extensible: each C++ asset type registers how it is read. Paths come from data
// files, so they are checked to stay inside the folder.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets/FieldReader.h"
#include "platform/base/RunContext.h"

namespace eng {

class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root);
    ~AssetDatabase();

    // The current run's database; SetCurrent puts one in the current run's slot until it ends.
    static AssetDatabase* Current();
    static void SetCurrent(AssetDatabase* database);

    const std::filesystem::path& Root() const { return root_; }

    // "templates/Coin" or "templates/Coin.json" -> the file inside the folder. Absolute paths and ".."
    // are refused (AssetError), so a data file can never make us read outside the folder.
    std::filesystem::path Resolve(std::string_view assetPath) const;
    static std::string Normalise(std::string_view assetPath);

    // Loads (once) and returns the asset; throws AssetError naming the file and field when it is bad.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view assetPath) {
        return std::static_pointer_cast<const T>(LoadErased(std::type_index(typeid(T)), assetPath));
    }
    // Same, but logs the error and returns null.
    template <class T>
    std::shared_ptr<const T> TryLoad(std::string_view assetPath) {
        try {
            return Load<T>(assetPath);
        } catch (const AssetError& e) {
            ReportLoadError(e);
            return nullptr;
        }
    }

    using Loader = std::function<std::shared_ptr<const void>(AssetDatabase&, const std::string& assetPath)>;
    template <class T>
    static void RegisterKind(
        std::function<std::shared_ptr<const T>(AssetDatabase&, const std::string&)> load) {
        AddKind(std::type_index(typeid(T)),
                [load](AssetDatabase& db, const std::string& path) -> std::shared_ptr<const void> {
                    return load(db, path);
                });
    }

    // Validates every data file under a folder with the checker registered for that folder
    // ("templates", "scenes", "settings", ...). Returns the first error, or "" when all are good.
    using FolderCheck = std::function<void(AssetDatabase&, const std::string& assetPath)>;
    static void RegisterFolderCheck(std::string folder, FolderCheck check);
    // A file the game cannot start without ("scenes/Boot.json"): CheckRequiredFiles fails when it is missing.
    static void RegisterRequiredFile(const std::string& assetPath);
    // While checking, fields declared Required must be present; a running game reads a missing one
    // as its C++ default (and reports what then cannot be built).
    std::string CheckAll();
    // "" when every file registered with RegisterRequiredFile is there; else the first one missing. The
    // game's check of its own data runs it: a folder of test data need not hold the game's files.
    std::string CheckRequiredFiles() const;
    bool Strict() const { return strict_; }

private:
    std::weak_ptr<RunContext*> installedIn_;  // the run whose slot SetCurrent put this in
    std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view assetPath);
    static void AddKind(std::type_index type, Loader loader);
    static void ReportLoadError(const AssetError& e);

    std::filesystem::path root_;
    bool strict_ = false;
    std::recursive_mutex mutex_;  // scenes are parsed on a worker thread while the game runs
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
    std::vector<std::string> loading_;  // for cycle detection
};

// A designer field that names an asset of type T by path ("templates/Coin"), or null. Failures are
// rethrown with the referring file and field in front. `what` names the kind for messages.
template <class T>
std::shared_ptr<const T> LoadAssetField(const FieldReader& value, const std::string& what) {
    if (value.Is(FieldReader::Kind::Null)) return nullptr;
    if (!value.Is(FieldReader::Kind::String)) value.Fail(what + " asset path, or null");
    AssetDatabase* assets =
        value.Context().Assets() != nullptr ? value.Context().Assets() : AssetDatabase::Current();
    if (assets == nullptr) value.Fail(what + ", but no assets folder is open");
    try {
        return assets->Load<T>(value.GetString());
    } catch (const AssetError& e) {
        throw AssetError(value.Context().File() + ": at " + value.Path() + ": " + e.what());
    }
}

}  // namespace eng
