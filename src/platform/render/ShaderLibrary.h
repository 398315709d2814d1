#pragma once
// The game's shader sources in one place and the one convention that turns them into desktop or phone
// shaders: bodies are written in GLSL ES 3.00 and get either "#version 300 es" plus default precisions or
// "#version 330 core" in front. GL-free, so a test can hand every program to glslangValidator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Shader sources and their prefixes.
class ShaderLibrary {
public:
    enum class Target : std::uint8_t {
        Desktop,  // OpenGL 3.3 core
        Es,       // OpenGL ES 3.0
    };
    enum class Stage : std::uint8_t { Vertex, Fragment };

    // One program: a vertex and a fragment body, and the #define lines both stages get before it (one body
    // can make several programs).
    struct Program {
        std::string_view name;
        std::string_view vertexBody;
        std::string_view fragmentBody;
        std::string_view defines = {};
    };

    // The full source a driver compiles from a body.
    static std::string Compose(std::string_view body, Stage stage, Target target);
    // The full source of one stage of a program: its defines, then its body.
    static std::string Source(const Program& p, Stage stage, Target target);

    // Every program the renderer builds (the three mesh programs, sky, blob shadow, sprite, UI).
    static const std::vector<Program>& Programs();
    static const Program& Get(std::string_view name);
};

}  // namespace eng
