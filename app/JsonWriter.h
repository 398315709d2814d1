#pragma once
// A small streaming JSON writer for what the game writes out itself (the run report). It puts commas
// and escapes where they belong, so callers only say what comes next; a key is only written inside an
// object and every value inside an object needs a key first (asserted).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brawl {

// Builds one JSON text in memory (see the top of this file).
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& String(std::string_view value);
    JsonWriter& Int(std::int64_t value);
    // Shortest text that reads back as the same double; NaN and infinities (not JSON) are written as null.
    JsonWriter& Number(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The text so far; complete once every object and array begun has been ended.
    const std::string& Text() const { return text_; }
    bool IsComplete() const { return stack_.empty() && !text_.empty(); }

    // value as a JSON string literal, quotes included (control characters as \u00XX, UTF-8 kept).
    static std::string Quote(std::string_view value);

private:
    struct Level {
        bool isObject = false;
        bool empty = true;
        bool keyPending = false;
    };
    void BeforeValue();

    std::string text_;
    std::vector<Level> stack_;
};

}  // namespace brawl
