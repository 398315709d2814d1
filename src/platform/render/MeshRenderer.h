#pragma once
// What a scene object looks like: a mesh made from a primitive shape and a material, drawn by the
// render system every frame while the object is active. Materials are inline records or shared assets
// (assets/materials/*.json); the game swaps them to show states and greys them out by parameter.

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"
#include "platform/scene/GameObject.h"

namespace eng {

class AssetDatabase;

// A primitive mesh as designer data gives it; equal records share one GPU mesh.
struct MeshShape {
    BRAWL_NESTED_ENUM(Kind, Box, Sphere, Capsule, Cylinder, Cone, Plane, Torus, RoundedBox, Quad);
    Kind kind = Kind::Box;
    glm::vec3 size{1.0f};       // box, rounded box, plane (x, z), quad (x, y): units, default 1
    float radius = 0.5f;        // sphere, capsule, cylinder, cone; torus: major radius. Default 0.5
    float height = 1.0f;        // capsule (caps included), cylinder, cone. Default 1
    float minorRadius = 0.15f;  // torus tube, default 0.15
    float cornerRadius = 0.1f;  // rounded box, default 0.1
    int segments = 16;          // round shapes, default 16
    bool smooth = true;         // smooth normals on round shapes; boxes are always faceted

    static void DeclareFields(Fields<MeshShape>& f);
};

// Surface of a mesh.
struct MaterialSettings {
    glm::vec4 colour{1.0f};    // RGBA, default white
    bool transparent = false;  // alpha-blended after the opaque scene
    bool smooth = false;       // smooth shading (default flat: the low-poly look)
    bool unlit = false;        // colour as is, no light
    glm::vec3 emission{0.0f};  // RGB added after lighting
    bool doubleSided = false;

    static void DeclareFields(Fields<MaterialSettings>& f);
};

// A shared material asset: assets/materials/<Name>.json holding a MaterialSettings record.
struct Material {
    std::string assetPath;
    MaterialSettings settings;
    static void RegisterAssetKind();
};

struct MaterialRef {
    std::shared_ptr<const Material> asset;
    explicit operator bool() const { return asset != nullptr; }
};

std::shared_ptr<const Material> LoadMaterialField(const FieldReader& value);

template <>
struct FieldCodec<MaterialRef> {
    static void Read(MaterialRef& out, const FieldReader& v) { out.asset = LoadMaterialField(v); }
};

class MeshRenderer : public Component {
public:
    MeshShape mesh;
    MaterialSettings material;   // used when no shared material is set
    MaterialRef sharedMaterial;  // wins over `material` when set
    glm::vec3 offset{0.0f};      // local offset of the mesh from the node, default 0
    glm::vec3 rotation{0.0f};    // local rotation of the mesh, Euler degrees, default 0
    float blobShadow = 0.0f;     // radius of a soft shadow under the node, 0 = none (default)

    // The material in use now (the shared one, or the inline record).
    const MaterialSettings& CurrentMaterial() const {
        return sharedMaterial ? sharedMaterial.asset->settings : material;
    }
    void SetSharedMaterial(MaterialRef ref) { sharedMaterial = std::move(ref); }
    void SetMaterial(const MaterialSettings& settings) {
        sharedMaterial = {};
        material = settings;
    }
    void SetColour(glm::vec4 colour) {
        material = CurrentMaterial();
        sharedMaterial = {};
        material.colour = colour;
    }
    // Named float parameters of this renderer's own copy of its material ("_GrayscaleAmount").
    void SetFloat(const std::string& name, float value) { params_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const {
        auto it = params_.find(name);
        return it == params_.end() ? fallback : it->second;
    }
    const std::map<std::string, float>& Params() const { return params_; }

    static void DeclareFields(Fields<MeshRenderer>& f);

private:
    std::map<std::string, float> params_;
};

}  // namespace eng
