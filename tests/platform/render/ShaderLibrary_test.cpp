// Every shader is checked by the reference compiler for both prefixes: Mesa accepts sources that phone
// drivers reject (missing precision, implicit int-to-float), so a desktop run alone proves little.
#include "platform/render/ShaderLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/AssetFolder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Target = ShaderLibrary::Target;
using Stage = ShaderLibrary::Stage;

struct Validation {
    int exitCode = -1;
    std::string output;
};

// Runs glslangValidator on `source` saved in `dir` under a name whose extension tells it the stage.
Validation Validate(const test_support::AssetFolder& dir, const std::string& source,
                    const std::string& fileName) {
    const fs::path file = dir / fileName;
    dir.Write(fileName, source);
    std::string command = "glslangValidator '" + file.string() + "' 2>&1";
    Validation v;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return v;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) v.output += buf.data();
    int status = pclose(pipe);
    v.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return v;
}

TEST(ShaderLibrary, EveryProgramValidatesForDesktopAndEs) {
    ASSERT_EQ(std::system("glslangValidator --version >/dev/null 2>&1"), 0)
        << "glslangValidator (Debian package glslang-tools) is not installed";
    ASSERT_FALSE(ShaderLibrary::Programs().empty());
    const test_support::AssetFolder dir;
    for (const ShaderLibrary::Program& p : ShaderLibrary::Programs()) {
        for (Target target : {Target::Desktop, Target::Es}) {
            const char* suffix = target == Target::Es ? "es" : "desktop";
            for (Stage stage : {Stage::Vertex, Stage::Fragment}) {
                std::string name =
                    std::string(p.name) + "_" + suffix + (stage == Stage::Vertex ? ".vert" : ".frag");
                Validation v = Validate(dir, ShaderLibrary::Source(p, stage, target), name);
                EXPECT_EQ(v.exitCode, 0) << name << ":\n" << v.output;
            }
        }
    }
}

// Linking both stages together catches what each stage alone cannot: a varying the two stages declare with
// different types (the UI's text edge and grey amount travel this way).
TEST(ShaderLibrary, EveryProgramLinksItsStagesForDesktopAndEs) {
    const test_support::AssetFolder dir;
    for (const ShaderLibrary::Program& p : ShaderLibrary::Programs()) {
        for (Target target : {Target::Desktop, Target::Es}) {
            const std::string base =
                std::string(p.name) + (target == Target::Es ? "_es_link" : "_desktop_link");
            Validate(dir, ShaderLibrary::Source(p, Stage::Vertex, target), base + ".vert");
            Validate(dir, ShaderLibrary::Source(p, Stage::Fragment, target), base + ".frag");
            const std::string command = "glslangValidator -l '" + (dir / (base + ".vert")).string() + "' '" +
                                        (dir / (base + ".frag")).string() + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << base;
        }
    }
    // And the check bites: a varying written as a vec2 and read as a float does not link.
    const std::string vert = "out vec2 vEdge;\nvoid main() { vEdge = vec2(1.0); gl_Position = vec4(0.0); }\n";
    const std::string frag =
        "in float vEdge;\nout vec4 fragColour;\nvoid main() { fragColour = vec4(vEdge); }\n";
    Validate(dir, ShaderLibrary::Compose(vert, Stage::Vertex, Target::Es), "bad_link.vert");
    Validate(dir, ShaderLibrary::Compose(frag, Stage::Fragment, Target::Es), "bad_link.frag");
    const std::string bad = "glslangValidator -l '" + (dir / "bad_link.vert").string() + "' '" +
                            (dir / "bad_link.frag").string() + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0);
}

TEST(ShaderLibrary, ValidationCatchesWhatMesaWouldLetThrough) {
    // An implicit int-to-float is fine for Mesa's desktop compiler and an error for ES: the check must see
    // it.
    const std::string body = "out vec4 fragColour;\nvoid main() { float x = 1; fragColour = vec4(x); }\n";
    const test_support::AssetFolder dir;
    EXPECT_NE(
        Validate(dir, ShaderLibrary::Compose(body, Stage::Fragment, Target::Es), "bad_es.frag").exitCode, 0);
    EXPECT_EQ(Validate(dir, ShaderLibrary::Compose(body, Stage::Fragment, Target::Desktop), "ok_desktop.frag")
                  .exitCode,
              0);
}

TEST(ShaderLibrary, PrefixesFollowTheTarget) {
    std::string es = ShaderLibrary::Compose("void main() {}\n", Stage::Fragment, Target::Es);
    std::string desktop = ShaderLibrary::Compose("void main() {}\n", Stage::Fragment, Target::Desktop);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(desktop.find("precision"), std::string::npos);
}

}  // namespace
}  // namespace eng
