#pragma once
// Opening the files the game reads and writes so that each is what it claims to be: a plain file. A FIFO
// would block the open (or the first read) for good, a device node would be written into or replaced, and
// a symbolic link in the data folder could point a write anywhere on the machine. Every open here is
// non-blocking until the file is proven regular, then the descriptor blocks as usual.

#include <filesystem>
#include <string>

namespace eng {

// An open descriptor, closed with the object. Move-only.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Hands the descriptor over (to fdopen and the like); the handle is empty afterwards.
    int Release();

private:
    int fd_ = -1;
};

namespace regular_file {

// What kind of file `type` is, as a phrase for messages: "a FIFO", "a device node", "a directory", ...
std::string KindName(std::filesystem::file_type type);

// Opens an existing file for reading, following symbolic links; anything that is not a regular file is
// refused without blocking. On failure the handle is empty and `error` says why ("is a FIFO, not a regular
// file", "cannot be opened: No such file or directory").
FileHandle OpenForReading(const std::filesystem::path& file, std::string* error);

// Opens `file` for appending, creating it when missing. A symbolic link there is never followed, and
// anything that is not a regular file is refused; `error` says which.
FileHandle OpenForAppending(const std::filesystem::path& file, std::string* error);

// Creates or empties `file` for writing, with the same refusals as OpenForAppending.
FileHandle OpenForReplacing(const std::filesystem::path& file, std::string* error);

// "" when nothing is at `file` or it is a regular file; otherwise why it is not one ("is a FIFO, not a
// regular file", "is a symbolic link, not a regular file"), looked at without following a link.
std::string NotRegularReason(const std::filesystem::path& file);

// Writes all of `size` bytes, going on after short writes and interruptions; false on an error.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace regular_file
}  // namespace eng
