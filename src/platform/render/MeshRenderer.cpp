/*
 * Ties the fields of mesh shapes, materials and renderers to the names that records use, and sets
 * up loading of shared materials. The field lists decide what a record can set and within which
 * limits. RegisterAssetKind gives the asset database its loader for materials, and
 * LoadMaterialField is the way a material reference inside a record becomes a shared, read-only
 * asset.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/RecordFile.h"

namespace eng {

// A Range applies to the field added just before it, so `size` has no limit here. `segments`
// starts at 3 because a ring with fewer sides encloses nothing.
void MeshShape::DeclareFields(Fields<MeshShape>& f) {
    f.Add("kind", &MeshShape::kind)
        .Add("size", &MeshShape::size)
        .Add("radius", &MeshShape::radius)
        .Range(0, 1000)
        .Add("height", &MeshShape::height)
        .Range(0, 1000)
        .Add("minorRadius", &MeshShape::minorRadius)
        .Range(0, 1000)
        .Add("cornerRadius", &MeshShape::cornerRadius)
        .Range(0, 1000)
        .Add("segments", &MeshShape::segments)
        .Range(3, 256)  // a mesh of more would cost more vertices than a whole level
        .Add("smooth", &MeshShape::smooth);
}

void MaterialSettings::DeclareFields(Fields<MaterialSettings>& f) {
    f.Add("colour", &MaterialSettings::colour)
        .Add("transparent", &MaterialSettings::transparent)
        .Add("smooth", &MaterialSettings::smooth)
        .Add("unlit", &MaterialSettings::unlit)
        .Add("emission", &MaterialSettings::emission)
        .Add("doubleSided", &MaterialSettings::doubleSided);
}

void Material::RegisterAssetKind() {
    AssetDatabase::RegisterKind<Material>([](AssetDatabase& db, const std::string& path) {
        auto material = std::make_shared<Material>();
        material->assetPath = path;
        material->settings = *ReadRecordFile<MaterialSettings>(db, path);
        return std::shared_ptr<const Material>(material);
    });
    // The loaded pointer is dropped, since the check only needs the load to run.
    AssetDatabase::RegisterFolderCheck(
        "materials", [](AssetDatabase& db, const std::string& path) { db.Load<Material>(path); });
}

std::shared_ptr<const Material> LoadMaterialField(const FieldReader& value) {
    return LoadAssetField<Material>(value, "a material");
}

// The named float parameters are not listed, so a record cannot set them and they come only from
// SetFloat.
void MeshRenderer::DeclareFields(Fields<MeshRenderer>& f) {
    f.Add("mesh", &MeshRenderer::mesh)
        .Add("material", &MeshRenderer::material)
        .Add("sharedMaterial", &MeshRenderer::sharedMaterial)
        .Add("offset", &MeshRenderer::offset)
        .Add("rotation", &MeshRenderer::rotation)
        .Add("blobShadow", &MeshRenderer::blobShadow);
}

}  // namespace eng
