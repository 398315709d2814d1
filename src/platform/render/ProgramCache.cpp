/*
 * Builds shader programs through an on-disk cache of driver binaries. Build hashes the driver
 * strings and both stage sources into a key, which also goes into the file name, then tries Load
 * and falls back to BuildProgram followed by Store. Load checks the whole header before the driver
 * sees any bytes, and the link status decides whether the binary was accepted. The GL calls need a
 * current context, from the constructor onwards.
 */
#include "platform/render/ProgramCache.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/base/CheckedFile.h"
#include "platform/base/Log.h"

namespace eng::rendering {
namespace {

// Bump when the file layout changes, so old files are never read as new ones.
constexpr std::uint32_t kFileVersion = 1;
// Exactly eight characters without a terminator, so sizeof kMagic is the number of bytes compared
// and copied.
constexpr char kMagic[8] = {'B', 'R', 'W', 'L', 'P', 'R', 'G', '\n'};
constexpr std::uint32_t kMaxBinaryBytes = 16U << 20U;  // ours are a few kilobytes

// Copied to and from the file as raw memory. The fields add up to 32 bytes with the 64-bit key at
// offset 16, so no padding is needed; changing them means a new kFileVersion.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t binaryFormat;
    std::uint64_t key;
    std::uint32_t length;
    std::uint32_t reserved;
};

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A context that does not know this query raises an error and leaves `formats` at 0, which
    // keeps the cache off; the error must not surface in a later check.
    ClearGlErrors();
    enabled_ = formats > 0;
    driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION);
}

std::uint64_t ProgramCache::KeyOf(const ShaderLibrary::Program& p, ShaderLibrary::Target target) const {
    using checked_file::Fnv1a;
    std::uint64_t key = checked_file::FnvValue(kFileVersion, checked_file::kHashSeed);
    for (const std::string& part : {driver_, ShaderLibrary::Source(p, ShaderLibrary::Stage::Vertex, target),
                                    ShaderLibrary::Source(p, ShaderLibrary::Stage::Fragment, target)}) {
        key = Fnv1a(part.data(), part.size(), key);
        // Without the lengths, "ab" + "c" and "a" + "bc" would hash alike.
        key = checked_file::FnvValue(part.size(), key);  // so the parts' borders count
    }
    return key;
}

std::filesystem::path ProgramCache::FileFor(std::string_view name, std::uint64_t key) const {
    // Sixteen hex digits of a 64-bit key plus the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return folder_ / (std::string(name) + "-" + hex + ".glprogram");
}

GLuint ProgramCache::Build(const ShaderLibrary::Program& p, ShaderLibrary::Target target,
                           std::string& error) {
    if (!enabled_) return BuildProgram(p, target, error);
    const std::uint64_t key = KeyOf(p, target);
    const std::filesystem::path file = FileFor(p.name, key);
    // With an error code, a folder that cannot be queried counts as a missing file instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string why;
        if (const GLuint program = Load(file, key, why)) {
            ++fromCache_;
            return program;
        }
        // A rejected file is not fatal: control falls through to the compile, and Store writes to
        // the same path.
        Debug::LogError("Program cache '" + file.string() + "' " + why + "; compiling the program again");
    }
    const GLuint program = BuildProgram(p, target, error, /*retrievable=*/true);
    if (program != 0 && !writeFailed_) Store(file, key, program);
    return program;
}

GLuint ProgramCache::Load(const std::filesystem::path& file, std::uint64_t key, std::string& why) const {
    std::vector<unsigned char> bytes;
    why = checked_file::Read(file, bytes);
    if (!why.empty()) return 0;
    Header h{};
    if (bytes.size() < sizeof h) {
        why = "is truncated";
        return 0;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    // The first failing test names the reason. The length is bounded before it is used, and the
    // file must end exactly where the binary does.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "is not a program cache";
    } else if (h.version != kFileVersion) {
        why = "is from another version of the game";
    } else if (h.key != key) {
        why = "belongs to other sources or another driver";
    } else if (h.length == 0 || h.length > kMaxBinaryBytes || bytes.size() != sizeof h + h.length) {
        why = "is truncated or has trailing bytes";
    }
    if (!why.empty()) return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, h.binaryFormat, bytes.data() + sizeof h, static_cast<GLsizei>(h.length));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A refused binary can leave a GL error behind as well as a failed link status; only the
    // status is used here.
    ClearGlErrors();
    if (ok == 0) {
        glDeleteProgram(program);
        why = "was refused by the driver";
        return 0;
    }
    return program;
}

void ProgramCache::Store(const std::filesystem::path& file, std::uint64_t key, GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::uint32_t>(length) > kMaxBinaryBytes) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFileVersion;
    h.key = key;
    std::vector<unsigned char> bytes(sizeof h + static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    // Emptied first, so the check after glGetProgramBinary sees that call's error alone.
    ClearGlErrors();
    glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof h);
    if (glGetError() != GL_NO_ERROR || written <= 0) return;
    h.binaryFormat = format;
    h.length = static_cast<std::uint32_t>(written);
    std::memcpy(bytes.data(), &h, sizeof h);
    // The driver may write fewer bytes than it announced; Load demands an exact size, so the spare
    // tail is cut.
    bytes.resize(sizeof h + h.length);
    if (std::string why = checked_file::Write(file, std::move(bytes)); !why.empty()) {
        Debug::LogError("Program cache '" + file.string() + "' could not be written: " + why +
                        "; this start's programs are not kept");
        writeFailed_ = true;
        return;
    }
    // The program's files for other sources or drivers will never be read again.
    const std::string kept = file.filename().string();
    // Cuts after the last dash, as the name itself may contain one: "mesh-<key>.glprogram" gives
    // "mesh-", which does not match files of "mesh_flat".
    const std::string prefix = kept.substr(0, kept.rfind('-') + 1);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != kept && name.rfind(prefix, 0) == 0 && entry.path().extension() == ".glprogram")
            std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace eng::rendering
