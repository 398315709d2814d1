#pragma once
// The per-user folder where saves and the log file live: --data-dir DIR when given, else
// $XDG_DATA_HOME/brawl, else ~/.local/share/brawl. Resolving creates it when missing.
// Beside it the cache folder, for what the game can always make again (compiled GPU programs):
// --cache-dir DIR, else $XDG_CACHE_HOME/brawl, else ~/.cache/brawl.

#include <string>
#include <string_view>

namespace eng {

class DataFolder {
public:
    struct Result {
        std::string path;   // absolute; empty when it could not be resolved or created
        std::string error;  // one clear sentence when not ok
        bool ok() const { return error.empty(); }
    };

    // Reads XDG_DATA_HOME and HOME (falling back to the password database) from the environment.
    static Result Resolve(std::string_view dataDirFlag);
    // Same with the environment passed in, so the rule can be tested; empty strings mean unset.
    static Result Resolve(std::string_view dataDirFlag, std::string_view xdgDataHome, std::string_view home);

    // The cache folder, by the same rules with XDG_CACHE_HOME and ~/.cache.
    static Result ResolveCache(std::string_view cacheDirFlag);
    static Result ResolveCache(std::string_view cacheDirFlag, std::string_view xdgCacheHome,
                               std::string_view home);

    // The save database inside `folder`.
    static std::string SavePath(std::string_view folder);
    // The debug log file inside `folder` (start-up hands it to eng::Debug::OpenLogFile).
    static std::string LogPath(std::string_view folder);
};

}  // namespace eng
