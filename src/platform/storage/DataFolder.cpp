#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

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

std::string DataFolder::LockPath(std::string_view folder) {
    return (fs::path(folder) / "brawl.lock").string();
}

void DataFolder::Persist() {
#if defined(__EMSCRIPTEN__)
    // The page's script (web/brawl-pre.js) mounted the data folders on IndexedDB and owns the copying.
    EM_ASM({
        if (Module.brawlPersist) Module.brawlPersist();
    });
#endif
}

DataFolderLock DataFolderLock::Take(std::string_view folder) {
    DataFolderLock lock;
    const std::string path = DataFolder::LockPath(folder);
    // A device is not even opened (opening some has effects of its own), nor a link or a FIFO.
    if (std::string why = regular_file::NotRegularReason(path); !why.empty()) {
        lock.state_ = State::Unavailable;
        lock.error_ = "it " + why;
        return lock;
    }
    // Close-on-exec: a program the game starts (a browser for a store link) must not inherit the lock
    // and keep the folder held after the game has gone. Never through a link, never a FIFO or device.
    FileHandle file(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    if (!file.IsOpen()) {
        lock.state_ = State::Unavailable;
        lock.error_ = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return lock;
    }
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        lock.state_ = State::Unavailable;
        lock.error_ = "it is not a regular file";
        return lock;
    }
    if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            lock.state_ = State::Unavailable;
            lock.error_ = std::strerror(errno);
            return lock;
        }
        lock.state_ = State::HeldByAnother;
        char text[32] = {};
        const ssize_t n = ::pread(file.Fd(), text, sizeof text - 1, 0);
        if (n > 0) lock.holderPid_ = std::strtol(text, nullptr, 10);
        return lock;
    }
    // The holder's id, for the second copy's message; the lock itself is the flock, not this text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the text the lock still holds; the other copy's message only lacks the id.
    [[maybe_unused]] const bool written =
        ::ftruncate(file.Fd(), 0) == 0 &&
        ::pwrite(file.Fd(), pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    lock.state_ = State::Held;
    lock.file_ = std::move(file);
    return lock;
}

}  // namespace eng
