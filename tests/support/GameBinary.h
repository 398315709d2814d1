#pragma once
// Running the built game binary from a test, and reading what it leaves behind: its exit status, its
// run report and its files.

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// The binary with these flags, its output discarded; its exit status, or -1 when it did not exit.
inline int RunGame(const std::string& args) {
    const std::string cmd = std::string(BRAWL_GAME_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text after the first "key": of a JSON text, up to the next comma or brace (numbers, quoted words).
inline std::string Field(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = json.find(tag);
    if (at == std::string::npos) return "";
    const std::size_t from = at + tag.size();
    return json.substr(from, json.find_first_of(",}", from) - from);
}

}  // namespace test_support
