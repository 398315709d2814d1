/*
 * Keeps one template file as a parsed JSON tree, edits parts of its root node in memory and writes
 * the whole tree back on request. The constructor refuses a root that is not an object, and the
 * other methods rely on that when they look up keys. Edits reach the disk only through Save, so a
 * tool can stop before it and leave the file unchanged.
 */
#include "platform/assets/TemplateWriter.h"

#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonReader.h"

namespace eng {

using nlohmann::json;

// The JSON library's destructor keeps a stack of its own to tear down deep documents without recursing,
// so it can in principle run out of memory inside a noexcept destructor; that ends the program either way.
struct TemplateWriter::Document {  // NOLINT(bugprone-exception-escape)
    json root;
    // The root's last component of `type`, or null.
    json* Component(std::string_view type) {
        // The contains test goes first because operator[] on a non-const json inserts a null under
        // a missing key, and Save would then write that out.
        if (!root.contains("components") || !root["components"].is_array()) return nullptr;
        json* found = nullptr;
        for (json& c : root["components"]) {
            if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                c["type"].get_ref<const std::string&>() == type) {
                found = &c;
            }
        }
        return found;
    }
};

TemplateWriter::TemplateWriter(AssetDatabase& assets, std::string assetPath)
    : assets_(assets), path_(std::move(assetPath)), doc_(std::make_unique<Document>()) {
    doc_->root = JsonReader::ParseFile(assets_.Resolve(path_).string(), path_);
    if (!doc_->root.is_object()) throw AssetError(path_ + ": expected a template node object");
}

TemplateWriter::~TemplateWriter() = default;

bool TemplateWriter::HasRootComponent(std::string_view type) const {
    return doc_->Component(type) != nullptr;
}

void TemplateWriter::ReadRootComponent(std::string_view type, const FieldSet& fields, void* object) const {
    const json* component = doc_->Component(type);
    if (component == nullptr)
        throw AssetError(path_ + ": the root node has no " + std::string(type) + " component");
    LoadContext ctx(path_, &assets_, true);
    JsonReader reader(*component, "/components/" + std::string(type), ctx);
    fields.ReadObject(object, reader, {"type"});
}

void TemplateWriter::SetRootComponentStrings(std::string_view type, std::string_view field,
                                             const std::vector<std::string>& values) {
    json* component = doc_->Component(type);
    // Unlike ReadRootComponent, this does nothing and reports nothing when the component is
    // missing; HasRootComponent tells the cases apart.
    if (component == nullptr) return;
    (*component)[std::string(field)] = values;
}

void TemplateWriter::RemoveRootChildren(const std::function<bool(const std::string& name)>& drop) {
    // Children that are not objects or have no string name are kept without asking drop. The root
    // ends up with a children array even if it had none.
    json kept = json::array();
    if (doc_->root.contains("children") && doc_->root["children"].is_array()) {
        for (const json& child : doc_->root["children"]) {
            const bool named = child.is_object() && child.contains("name") && child["name"].is_string();
            if (named && drop(child["name"].get<std::string>())) continue;
            kept.push_back(child);
        }
    }
    doc_->root["children"] = std::move(kept);
}

void TemplateWriter::AddRootChild(const std::string& name, glm::vec3 position) {
    if (!doc_->root.contains("children") || !doc_->root["children"].is_array())
        doc_->root["children"] = json::array();
    // Each inner pair starts with a string, so the library builds an object, while the plain
    // numbers become an array: (1, 2, 0) gives "position": [1.0, 2.0, 0.0].
    doc_->root["children"].push_back({{"name", name}, {"position", {position.x, position.y, position.z}}});
}

std::string TemplateWriter::Save() const {
    std::filesystem::path file;
    try {
        file = assets_.Resolve(path_);
    } catch (const AssetError& e) {
        return e.what();
    }
    std::ofstream out(file, std::ios::trunc);
    if (!out) return path_ + ": cannot be written";
    out << doc_->root.dump(2) << "\n";
    // Flushing first brings out errors of buffered writes, which the stream test below would
    // otherwise miss.
    out.flush();
    if (!out) return path_ + ": writing failed";
    return "";
}

}  // namespace eng
