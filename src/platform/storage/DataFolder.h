#pragma once
// The per-user folder where saves and the log file live: --data-dir DIR when given, else
// $XDG_DATA_HOME/brawl, else ~/.local/share/brawl. Resolving creates it when missing.
// Beside it the cache folder, for what the game can always make again (compiled GPU programs):
// --cache-dir DIR, else $XDG_CACHE_HOME/brawl, else ~/.cache/brawl.

#include <string>
#include <string_view>

#include "platform/base/RegularFile.h"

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
    // The lock file inside `folder` (see DataFolderLock).
    static std::string LockPath(std::string_view folder);
    // Makes what was just written to data folders last past the process where the files themselves do
    // not: a browser keeps them in memory, and this copies them to the page's storage (IndexedDB) soon
    // after, at most one copy at a time. Nothing to do where files are files.
    static void Persist();
};

// One copy of the game per data folder. The copy that holds it keeps an OS lock (flock) on "brawl.lock"
// in the folder for as long as this object lives; the system drops it with the process however that
// ends, so a crash or a kill never leaves the folder held. A second copy finds it held and runs with its
// saves held back instead of mixing its progress into the first one's.
class DataFolderLock {
public:
    enum class State {
        None,           // nothing taken (no folder, or not tried)
        Held,           // this process holds the folder
        HeldByAnother,  // another process does
        Unavailable,    // the lock file cannot be used (a read-only folder, something else in its place)
    };

    DataFolderLock() = default;
    // Never waits: a folder held by another process is reported at once.
    static DataFolderLock Take(std::string_view folder);

    State GetState() const { return state_; }
    // The holder's process id as it wrote it into the lock file, when another process holds the folder
    // (0 when it cannot be read).
    long HolderPid() const { return holderPid_; }
    // Why the lock could not be used (State::Unavailable).
    const std::string& Error() const { return error_; }

private:
    FileHandle file_;
    State state_ = State::None;
    long holderPid_ = 0;
    std::string error_;
};

}  // namespace eng
