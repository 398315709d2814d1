#pragma once
// Putting what is not a plain file where the game expects one: a FIFO, a device node, a symbolic link
// out of the folder. Each kind has a name for test messages.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

enum class Special { Fifo, Device, Symlink };

inline const std::vector<Special>& AllSpecials() {
    static const std::vector<Special> kinds = {Special::Fifo, Special::Device, Special::Symlink};
    return kinds;
}

// The words the game's messages use for the kind.
inline std::string KindWords(Special kind) {
    switch (kind) {
        case Special::Fifo:
            return "a FIFO";
        case Special::Device:
            return "a device node";
        case Special::Symlink:
            return "a symbolic link";
    }
    return {};
}

// Makes `path` a FIFO, a device node (the null device's numbers) or a link to `linkTarget`. False when
// this machine refuses (a device node needs root): the caller skips that case.
inline bool MakeSpecial(const std::filesystem::path& path, Special kind,
                        const std::filesystem::path& linkTarget) {
    switch (kind) {
        case Special::Fifo:
            return ::mkfifo(path.c_str(), 0644) == 0;
        case Special::Device:
            return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Special::Symlink:
            return ::symlink(linkTarget.c_str(), path.c_str()) == 0;
    }
    return false;
}

// Whatever `file` holds, read whole ("" when it is missing).
inline std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
