#pragma once
// A small writer for one JSON object on one line, keys in the order they are added. The event log needs
// nothing more, and the JSON library stays private to the assets module.

#include <string>
#include <string_view>

namespace eng {

class JsonLine {
public:
    JsonLine& Add(std::string_view key, std::string_view value);
    JsonLine& Add(std::string_view key, int value);
    // `json` must already be valid JSON (a nested object made by another JsonLine).
    JsonLine& AddRaw(std::string_view key, std::string_view json);
    // The object, without a line end.
    std::string Text() const { return "{" + body_ + "}"; }

    // `text` as a quoted JSON string: quotes, backslashes and control characters escaped; bytes that are
    // not valid UTF-8 become U+FFFD so the line always parses.
    static std::string Quote(std::string_view text);

private:
    void Key(std::string_view key);
    std::string body_;
};

}  // namespace eng
