/*
 * Builds JSON text in one string, with a stack of the objects and arrays still open. The value
 * writers and both Begin methods call BeforeValue first, which reads the top of the stack to
 * decide whether a comma is due. Inside an object, Key writes the comma and colon, and the value
 * that follows uses up the pending key.
 */
#include "JsonWriter.h"

#include <cassert>
#include <cmath>

#include "platform/base/NumberText.h"

namespace brawl {

std::string JsonWriter::Quote(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (const char c : value) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
                    out += kHex[static_cast<unsigned char>(c) & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::BeforeValue() {
    if (stack_.empty()) {
        assert(text_.empty() && "JsonWriter: one top-level value only");
        return;
    }
    Level& level = stack_.back();
    if (level.isObject) {
        assert(level.keyPending && "JsonWriter: a value in an object needs a key first");
        // No comma here, since Key has already written it in front of the key.
        level.keyPending = false;
        return;
    }
    if (!level.empty) text_ += ',';
    level.empty = false;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    assert(!stack_.empty() && stack_.back().isObject && !stack_.back().keyPending);
    Level& level = stack_.back();
    if (!level.empty) text_ += ',';
    level.empty = false;
    level.keyPending = true;
    text_ += Quote(key);
    text_ += ':';
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    // Pushed after BeforeValue, which must see the parent level: it marks the parent as no longer
    // empty, so the next sibling gets its comma.
    stack_.push_back({true, true, false});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // A pending key means a name was written without its value, and closing now would give text
    // like {"a":}.
    assert(!stack_.empty() && stack_.back().isObject && !stack_.back().keyPending);
    stack_.pop_back();
    text_ += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    stack_.push_back({false, true, false});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    assert(!stack_.empty() && !stack_.back().isObject);
    stack_.pop_back();
    text_ += ']';
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    text_ += Quote(value);
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        text_ += "null";
        return *this;
    }
    text_ += eng::FormatShortest(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

}  // namespace brawl
