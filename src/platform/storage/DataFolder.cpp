#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGameFolder = "brawl";

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFromPasswordDatabase() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

DataFolder::Result DataFolder::Resolve(std::string_view dataDirFlag) {
    std::string home = EnvOrEmpty("HOME");
    if (home.empty()) home = HomeFromPasswordDatabase();
    return Resolve(dataDirFlag, EnvOrEmpty("XDG_DATA_HOME"), home);
}

DataFolder::Result DataFolder::Resolve(std::string_view dataDirFlag, std::string_view xdgDataHome,
                                       std::string_view home) {
    fs::path folder;
    if (!dataDirFlag.empty()) {
        folder = fs::path(dataDirFlag);
    } else if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) {
        // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
        folder = fs::path(xdgDataHome) / kGameFolder;
    } else if (!home.empty()) {
        folder = fs::path(home) / ".local" / "share" / kGameFolder;
    } else {
        return {{}, "cannot find a data folder: no --data-dir, XDG_DATA_HOME or home directory"};
    }

    std::error_code ec;
    // Absolute, so the folder stays the same one whatever the working directory becomes later.
    const fs::path absolute = fs::absolute(folder, ec);
    if (ec) return {{}, "cannot resolve data folder " + folder.string() + ": " + ec.message()};
    folder = absolute.lexically_normal();
    fs::create_directories(folder, ec);
    if (ec) {
        return {{}, "cannot create data folder " + folder.string() + ": " + ec.message()};
    }
    if (!fs::is_directory(folder, ec)) {
        return {{}, "data folder " + folder.string() + " exists but is not a directory"};
    }
    return {folder.string(), {}};
}

std::string DataFolder::SavePath(std::string_view folder) {
    return (fs::path(folder) / "save.db").string();
}

std::string DataFolder::LogPath(std::string_view folder) {
    return (fs::path(folder) / "brawl.log").string();
}

}  // namespace eng
