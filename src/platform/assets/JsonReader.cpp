#include "platform/assets/JsonReader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace eng {

FieldReader::Kind JsonReader::GetKind() const {
    switch (value_.type()) {
        case nlohmann::json::value_t::boolean:
            return Kind::Bool;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return Kind::Number;
        case nlohmann::json::value_t::string:
            return Kind::String;
        case nlohmann::json::value_t::array:
            return Kind::Array;
        case nlohmann::json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;
    }
}

bool JsonReader::IsInteger() const {
    if (value_.is_number_integer()) return true;
    if (!value_.is_number_float()) return false;
    const double d = value_.get<double>();
    return std::isfinite(d) && std::floor(d) == d;
}

std::unique_ptr<FieldReader> JsonReader::At(std::size_t index) const {
    return std::make_unique<JsonReader>(value_.at(index), path_ + "/" + std::to_string(index), context_);
}

std::vector<std::string> JsonReader::Keys() const {
    std::vector<std::string> keys;
    if (!value_.is_object()) return keys;
    for (auto it = value_.begin(); it != value_.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::unique_ptr<FieldReader> JsonReader::Member(std::string_view name) const {
    if (!value_.is_object()) return nullptr;
    auto it = value_.find(name);
    if (it == value_.end()) return nullptr;
    return std::make_unique<JsonReader>(*it, path_ + "/" + std::string(name), context_);
}

void JsonReader::Fail(std::string_view expected) const {
    std::string got = value_.dump();
    if (got.size() > 60) got = got.substr(0, 57) + "...";
    throw AssetError(context_.File() + ": at " + Path() + ": expected " + std::string(expected) + ", found " +
                     got);
}

nlohmann::json JsonReader::ParseFile(const std::string& fullPath, const std::string& displayName) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw AssetError(displayName + ": cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(displayName + ": not valid JSON (" + e.what() + ")");
    }
}

void FieldSet::ReadObject(void* object, const FieldReader& value,
                          std::initializer_list<std::string_view> skip) const {
    if (!value.Is(FieldReader::Kind::Object)) value.Fail("an object");
    for (const std::string& key : value.Keys()) {
        bool skipped = false;
        for (std::string_view s : skip) skipped = skipped || s == key;
        if (skipped) continue;
        const Entry* entry = Find(key);
        auto member = value.Member(key);
        if (entry == nullptr) {
            std::string known;
            for (const Entry& e : entries_) known += (known.empty() ? "" : ", ") + e.name;
            throw AssetError(value.Context().File() + ": at " + member->Path() + ": unknown field '" + key +
                             "' (fields: " + (known.empty() ? "none" : known) + ")");
        }
        if (object == nullptr) {
            entry->check(*member);
        } else {
            entry->read(object, *member);
        }
    }
}

}  // namespace eng
