#pragma once
// FieldReader over a parsed JSON document (the only code besides the asset loaders that sees JSON).

#include <nlohmann/json.hpp>

#include "platform/assets/FieldReader.h"

namespace eng {

class JsonReader final : public FieldReader {
public:
    JsonReader(const nlohmann::json& value, std::string path, LoadContext& context)
        : value_(value), path_(std::move(path)), context_(context) {}

    Kind GetKind() const override;
    bool GetBool() const override { return value_.get<bool>(); }
    double GetNumber() const override { return value_.get<double>(); }
    bool IsInteger() const override;
    std::string GetString() const override { return value_.get<std::string>(); }
    std::size_t Size() const override { return value_.is_array() ? value_.size() : 0; }
    std::unique_ptr<FieldReader> At(std::size_t index) const override;
    std::vector<std::string> Keys() const override;
    std::unique_ptr<FieldReader> Member(std::string_view name) const override;
    [[noreturn]] void Fail(std::string_view expected) const override;
    std::string Path() const override { return path_.empty() ? "/" : path_; }
    LoadContext& Context() const override { return context_; }

    const nlohmann::json& Json() const { return value_; }

    // Reads and parses a whole file; a syntax error names the file, line and column.
    // Refuses files beyond the limits of AssetLimits.h with an AssetError naming the file.
    static nlohmann::json ParseFile(const std::string& fullPath, const std::string& displayName);
    // Same for text already in memory; `displayName` names it in errors.
    static nlohmann::json ParseText(const std::string& text, const std::string& displayName);

private:
    const nlohmann::json& value_;
    std::string path_;
    LoadContext& context_;
};

}  // namespace eng
