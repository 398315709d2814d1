/*
 * Opens files by path and hands back a descriptor only once it is known to belong to a regular
 * file. The three open functions differ just in the flags they pass to one shared routine, which
 * looks at the path, opens it, examines the descriptor and then restores blocking mode. Failures
 * come back as an empty handle plus a message, and the handle's destructor closes the descriptor
 * on every early return.
 */
#include "platform/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace eng {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and then keep its stale
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

int FileHandle::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace regular_file {
namespace {

std::filesystem::file_type TypeOf(mode_t mode) {
    using T = std::filesystem::file_type;
    if (S_ISREG(mode)) return T::regular;
    if (S_ISDIR(mode)) return T::directory;
    if (S_ISFIFO(mode)) return T::fifo;
    if (S_ISCHR(mode)) return T::character;
    if (S_ISBLK(mode)) return T::block;
    if (S_ISSOCK(mode)) return T::socket;
    if (S_ISLNK(mode)) return T::symlink;
    return T::unknown;
}

std::string NotRegular(std::filesystem::file_type type) {
    return "is " + KindName(type) + ", not a regular file";
}

// Opens with O_NONBLOCK so that neither a FIFO without a writer (or reader) nor a device can hold the
// caller, checks what was opened, then lets the descriptor block like any file's.
FileHandle OpenChecked(const std::filesystem::path& file, int flags, std::string* error) {
    // A device is not even opened: opening some has effects of its own.
    struct stat before {};
    // Must match how the open treats links. For a link to a regular file, reading uses stat and
    // sees the target, while appending uses lstat and reports "is a symbolic link, not a regular
    // file".
    const bool follow = (flags & O_NOFOLLOW) == 0;
    // A failed look is not an error here: the file may be missing and O_CREAT may make it, so the
    // open below decides.
    if ((follow ? ::stat : ::lstat)(file.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        *error = NotRegular(TypeOf(before.st_mode));
        return {};
    }
    FileHandle handle(::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    if (!handle.IsOpen()) {
        // Saved at once, because the second look at the path can overwrite errno.
        const int err = errno;
        if (err == ELOOP && (flags & O_NOFOLLOW) != 0) {
            *error = NotRegular(std::filesystem::file_type::symlink);
        } else if (err == ENXIO || err == ENODEV || err == EISDIR) {
            // What a FIFO with nobody at its other end, or a device, answers a non-blocking open.
            struct stat st {};
            const bool seen = (follow ? ::stat : ::lstat)(file.c_str(), &st) == 0;
            *error = seen ? NotRegular(TypeOf(st.st_mode))
                          : std::string("cannot be opened: ") + std::strerror(err);
        } else {
            *error = std::string("cannot be opened: ") + std::strerror(err);
        }
        return {};
    }
    struct stat st {};
    // Asks the descriptor, not the path, since the path may have come to name something else after
    // the first look.
    if (::fstat(handle.Fd(), &st) != 0) {
        *error = std::string("cannot be examined: ") + std::strerror(errno);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *error = NotRegular(TypeOf(st.st_mode));
        return {};
    }
    // Reads the current flags first so that clearing O_NONBLOCK leaves others, such as O_APPEND,
    // in place.
    const int status = ::fcntl(handle.Fd(), F_GETFL);
    if (status == -1 || ::fcntl(handle.Fd(), F_SETFL, status & ~O_NONBLOCK) == -1) {
        *error = std::string("cannot be set up: ") + std::strerror(errno);
        return {};
    }
    return handle;
}

}  // namespace

std::string KindName(std::filesystem::file_type type) {
    using T = std::filesystem::file_type;
    switch (type) {
        case T::regular:
            return "a regular file";
        case T::directory:
            return "a directory";
        case T::symlink:
            return "a symbolic link";
        case T::fifo:
            return "a FIFO";
        case T::character:
        case T::block:
            return "a device node";
        case T::socket:
            return "a socket";
        default:
            return "a special file";
    }
}

FileHandle OpenForReading(const std::filesystem::path& file, std::string* error) {
    return OpenChecked(file, O_RDONLY, error);
}

FileHandle OpenForAppending(const std::filesystem::path& file, std::string* error) {
    return OpenChecked(file, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, error);
}

FileHandle OpenForReplacing(const std::filesystem::path& file, std::string* error) {
    // Emptied only once it is known to be a regular file: O_TRUNC at the open would act on a device too.
    FileHandle handle = OpenChecked(file, O_WRONLY | O_CREAT | O_NOFOLLOW, error);
    if (handle.IsOpen() && ::ftruncate(handle.Fd(), 0) != 0) {
        *error = std::string("cannot be emptied: ") + std::strerror(errno);
        return {};
    }
    return handle;
}

std::string NotRegularReason(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(file, ec).type();
    // Tested before ec, because a missing file can set ec as well and still counts as no
    // objection.
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular)
        return {};
    if (ec) return "cannot be examined: " + ec.message();
    return NotRegular(type);
}

// Expects a blocking descriptor: EAGAIN would count as an error. When it returns false, part of
// the data may already be written. A size of 0 succeeds without a write.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // After a short write of 4 out of 10 bytes, the next call starts at byte 4 with 6 left.
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace regular_file
}  // namespace eng
