#pragma once
// Authoring tools that rewrite a template file (laying out generated points and the like) edit it
// through this, so JSON stays inside the asset layer. Only the root node is edited; everything the
// tool does not touch is written back as it was read.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldReader.h"

namespace eng {

class AssetDatabase;

class TemplateWriter {
public:
    // Reads templates/... inside the assets folder; throws AssetError naming the file when it cannot be
    // read or is not a node object.
    TemplateWriter(AssetDatabase& assets, std::string assetPath);
    ~TemplateWriter();
    TemplateWriter(const TemplateWriter&) = delete;
    TemplateWriter& operator=(const TemplateWriter&) = delete;

    const std::string& AssetPath() const { return path_; }

    // True when the root node has a component of that type name.
    bool HasRootComponent(std::string_view type) const;
    // Fills `object` from the root's (last) component of that type through its field table; the
    // object's own defaults stay for missing fields. Throws AssetError on a bad field.
    void ReadRootComponent(std::string_view type, const FieldSet& fields, void* object) const;
    // Sets one field of that component to a list of strings (for example node names).
    void SetRootComponentStrings(std::string_view type, std::string_view field,
                                 const std::vector<std::string>& values);

    // Drops the root's children whose name passes `drop`, keeping the order of the rest.
    void RemoveRootChildren(const std::function<bool(const std::string& name)>& drop);
    // Adds an empty child node with a name and a local position at the end of the root's children.
    void AddRootChild(const std::string& name, glm::vec3 position);

    // Writes the file back (two-space indented); "" on success, otherwise what went wrong.
    std::string Save() const;

private:
    struct Document;
    AssetDatabase& assets_;
    std::string path_;
    std::unique_ptr<Document> doc_;
};

}  // namespace eng
