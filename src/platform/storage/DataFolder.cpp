/*
 * Turns a command-line flag and the process environment into one absolute folder path, or an error
 * sentence. The short overloads read the environment and pass it to the longer ones, which supply
 * the fallback folder and the wording for errors; ResolveFolder does the choosing and creating for
 * both. Nothing is cached, so each call resolves afresh. SavePath and LogPath only join names and
 * never touch the disk.
 */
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

// A std::string must not be built from the null that getenv gives for an unset variable. Unset and
// empty come out the same, so both fall through to the next choice.
std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFromPasswordDatabase() {
    // The entry lies in storage that later lookups may overwrite; returning a std::string copies
    // the name out at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string Home() {
    std::string home = EnvOrEmpty("HOME");
    return home.empty() ? HomeFromPasswordDatabase() : home;
}

// The flag, else the XDG variable's folder, else the one under home; created when missing. `what` names
// the folder in errors ("data", "cache").
DataFolder::Result ResolveFolder(std::string_view flag, std::string_view xdgHome, std::string_view home,
                                 const fs::path& underHome, std::string_view what, std::string_view names) {
    fs::path folder;
    if (!flag.empty()) {
        // The flag names the folder itself, so kGameFolder is not added: a flag of /srv/x gives
        // /srv/x, while the same XDG value gives /srv/x/brawl.
        folder = fs::path(flag);
    } else if (!xdgHome.empty() && fs::path(xdgHome).is_absolute()) {
        // The XDG rules say a relative XDG_*_HOME is invalid and must be ignored.
        folder = fs::path(xdgHome) / kGameFolder;
    } else if (!home.empty()) {
        folder = fs::path(home) / underHome / kGameFolder;
    } else {
        return {{},
                "cannot find a " + std::string(what) + " folder: no " + std::string(names) +
                    " or home directory"};
    }
    const std::string name = std::string(what) + " folder ";

    std::error_code ec;
    // Absolute, so the folder stays the same one whatever the working directory becomes later.
    const fs::path absolute = fs::absolute(folder, ec);
    if (ec) return {{}, "cannot resolve " + name + folder.string() + ": " + ec.message()};
    folder = absolute.lexically_normal();
    // An existing folder makes this return false without an error, so only `ec` tells failure
    // apart.
    fs::create_directories(folder, ec);
    if (ec) {
        return {{}, "cannot create " + name + folder.string() + ": " + ec.message()};
    }
    if (!fs::is_directory(folder, ec)) {
        return {{}, name + folder.string() + " exists but is not a directory"};
    }
    return {folder.string(), {}};
}

}  // namespace

DataFolder::Result DataFolder::Resolve(std::string_view dataDirFlag) {
    // The temporary strings live until the full call ends, so the views made from them stay valid
    // throughout.
    return Resolve(dataDirFlag, EnvOrEmpty("XDG_DATA_HOME"), Home());
}

DataFolder::Result DataFolder::Resolve(std::string_view dataDirFlag, std::string_view xdgDataHome,
                                       std::string_view home) {
    return ResolveFolder(dataDirFlag, xdgDataHome, home, fs::path(".local") / "share", "data",
                         "--data-dir, XDG_DATA_HOME");
}

DataFolder::Result DataFolder::ResolveCache(std::string_view cacheDirFlag) {
    return ResolveCache(cacheDirFlag, EnvOrEmpty("XDG_CACHE_HOME"), Home());
}

DataFolder::Result DataFolder::ResolveCache(std::string_view cacheDirFlag, std::string_view xdgCacheHome,
                                            std::string_view home) {
    return ResolveFolder(cacheDirFlag, xdgCacheHome, home, ".cache", "cache", "--cache-dir, XDG_CACHE_HOME");
}

std::string DataFolder::SavePath(std::string_view folder) {
    return (fs::path(folder) / "save.db").string();
}

std::string DataFolder::LogPath(std::string_view folder) {
    return (fs::path(folder) / "brawl.log").string();
}

}  // namespace eng
