/*
 * Turns asset paths into loaded objects, running the loader registered for a C++ type at most once
 * per successful load and caching the result. The tables of loaders, folder checks and required
 * files are shared by all databases in the process, while the cache and the chain of loads in
 * progress belong to one database. A loader must therefore be registered before the first load of
 * its type. Loads normalise the path, look in the cache, then call the loader, which may load
 * further assets through the same database. The two check functions return the first problem as
 * text, or an empty string.
 */
#include "platform/assets/AssetDatabase.h"

#include <algorithm>
#include <mutex>

#include "platform/assets/DataErrors.h"
#include "platform/base/Log.h"
#include "platform/base/RegularFile.h"

namespace eng {
namespace {

std::map<std::type_index, AssetDatabase::Loader>& Kinds() {
    static std::map<std::type_index, AssetDatabase::Loader> kinds;
    return kinds;
}

// Kinds are registered on the main thread at first use while a scene's loading worker may be looking one
// up: the table is read and written under this lock, and a loader is run from a copy.
std::mutex& KindsLock() {
    static std::mutex lock;
    return lock;
}

// Normalised paths without duplicates; registration order decides which missing file is reported
// first.
std::vector<std::string>& RequiredFiles() {
    static std::vector<std::string> files;
    return files;
}

std::vector<std::pair<std::string, AssetDatabase::FolderCheck>>& FolderChecks() {
    static std::vector<std::pair<std::string, AssetDatabase::FolderCheck>> checks;
    return checks;
}

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() {
    RunContext::Release(&RunContext::Systems::assets, this, installedIn_);
}

AssetDatabase* AssetDatabase::Current() {
    return RunContext::Get(&RunContext::Systems::assets);
}
void AssetDatabase::SetCurrent(AssetDatabase* database) {
    RunContext::Install(&RunContext::Systems::assets, database,
                        database != nullptr ? &database->installedIn_ : nullptr);
}

// Gives each spelling of a path one form, which also serves as the cache key: "templates\Coin"
// becomes "templates/Coin.json".
std::string AssetDatabase::Normalise(std::string_view assetPath) {
    std::string path(assetPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // Only a dot after the last slash counts as an extension, so "v1.2/Coin" still gets ".json".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".json";
    return path;
}

std::filesystem::path AssetDatabase::Resolve(std::string_view assetPath) const {
    const std::string path = Normalise(assetPath);
    const std::filesystem::path relative(path);
    // On Windows a path such as "/x" has no drive and is not absolute, hence the separate test for
    // a leading slash.
    if (path.empty() || relative.is_absolute() || path.front() == '/') {
        throw AssetError("asset path '" + path + "' must be relative to the assets folder");
    }
    for (const auto& part : relative) {
        // Compares whole path parts: "a..b.json" passes, but "x/../y.json" is refused even though
        // it would end up inside.
        if (part == "..") throw AssetError("asset path '" + path + "' must not leave the assets folder");
    }
    return root_ / relative;
}

void AssetDatabase::AddKind(std::type_index type, Loader loader) {
    std::lock_guard lock(KindsLock());
    Kinds()[type] = std::move(loader);
}

void AssetDatabase::RegisterFolderCheck(std::string folder, FolderCheck check) {
    for (auto& [name, existing] : FolderChecks()) {
        if (name == folder) {
            // Replacing in place keeps the folder's position in the checking order.
            existing = std::move(check);
            return;
        }
    }
    FolderChecks().emplace_back(std::move(folder), std::move(check));
}

void AssetDatabase::RegisterRequiredFile(const std::string& assetPath) {
    const std::string path = Normalise(assetPath);
    if (std::find(RequiredFiles().begin(), RequiredFiles().end(), path) == RequiredFiles().end())
        RequiredFiles().push_back(path);
}

void AssetDatabase::ReportLoadError(const AssetError& e) {
    DataErrors::Report(e.what());
}

std::shared_ptr<const void> AssetDatabase::LoadErased(std::type_index type, std::string_view assetPath) {
    const std::string path = Normalise(assetPath);
    // Held while the loader runs, so a second thread asking for the same asset waits and then
    // finds it cached. The mutex is recursive because loaders come back here for the assets they
    // refer to.
    std::lock_guard lock(mutex_);
    auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Loader load;
    {
        std::lock_guard kindsLock(KindsLock());
        auto kind = Kinds().find(type);
        if (kind == Kinds().end()) throw AssetError(path + ": no loader for this kind of asset");
        load = kind->second;
    }
    // If A loads B and B asks for A, loading_ holds [A, B] and A is found again. The cache cannot
    // answer first, since A enters it only when its loader has returned.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        throw AssetError(path + ": refers to itself through its own references");
    }
    Resolve(path);  // refuses paths outside the folder before any loader sees them
    loading_.push_back(path);
    std::shared_ptr<const void> asset;
    try {
        asset = load(*this, path);
    } catch (...) {
        // Without this, a later attempt at the failed path would be mistaken for a cycle. Failures
        // are not cached, so that attempt runs the loader again.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    cache_.emplace(std::move(key), asset);
    return asset;
}

std::string AssetDatabase::CheckRequiredFiles() const {
    std::error_code ec;
    for (const std::string& file : RequiredFiles()) {
        const std::filesystem::file_type type = std::filesystem::status(root_ / file, ec).type();
        if (type == std::filesystem::file_type::regular) continue;
        if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none)
            return file + ": missing; the game cannot start without it";
        return file + ": is " + regular_file::KindName(type) +
               ", not a regular file; the game cannot start " + "without it";
    }
    return {};
}

std::string AssetDatabase::CheckAll() {
    std::error_code ec;
    if (!std::filesystem::is_directory(root_, ec)) return root_.string() + ": assets folder not found";
    strict_ = true;
    // Clears the flag on every way out, including the early returns inside the loops.
    struct Relax {
        bool& flag;
        ~Relax() { flag = false; }
    } relax{strict_};
    for (const auto& [folder, check] : FolderChecks()) {
        const std::filesystem::path dir = root_ / folder;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                // Yields the form Normalise produces, such as "templates/ui/Coin.json", so checks
                // and loads share cache entries.
                files.push_back(std::filesystem::relative(entry.path(), root_).generic_string());
            }
        }
        // Directory iteration order is unspecified; sorting makes the first error reported
        // repeatable.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            try {
                check(*this, file);
            } catch (const AssetError& e) {
                return e.what();
            } catch (const std::exception& e) {
                return file + ": " + e.what();
            }
        }
    }
    return {};
}

}  // namespace eng
