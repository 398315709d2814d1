#pragma once
// Internal to src/platform/render/: the renderer's programs kept compiled between runs. A program the
// driver handed back once (glGetProgramBinary) is given to it again at the next start instead of being
// compiled from source: no GLSL compile on the critical path and, on Mesa, none of the compiler's memory
// (8 MB of a windowed run). A file is keyed by the program's full sources and the driver's name and
// version; a missing, damaged, foreign or refused file is compiled again and rewritten, never trusted.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/render/RenderResources.h"

namespace eng::rendering {

class ProgramCache {
public:
    // `folder` empty, or a driver without program binaries: every program compiles from source.
    explicit ProgramCache(std::filesystem::path folder);

    // The program from the cache where the driver takes it back, otherwise compiled, linked and stored; 0
    // with the reason in `error` when it cannot be built at all.
    GLuint Build(const ShaderLibrary::Program& p, ShaderLibrary::Target target, std::string& error);

    int FromCache() const { return fromCache_; }

private:
    std::uint64_t KeyOf(const ShaderLibrary::Program& p, ShaderLibrary::Target target) const;
    std::filesystem::path FileFor(std::string_view name, std::uint64_t key) const;
    GLuint Load(const std::filesystem::path& file, std::uint64_t key, std::string& why) const;
    void Store(const std::filesystem::path& file, std::uint64_t key, GLuint program);

    std::filesystem::path folder_;
    std::string driver_;  // vendor, renderer and version: another driver never reads our files
    bool enabled_ = false;
    bool writeFailed_ = false;  // said once: a read-only or full disk is not logged for every program
    int fromCache_ = 0;
};

}  // namespace eng::rendering
