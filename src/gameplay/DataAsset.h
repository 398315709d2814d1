#pragma once
// Designer data assets other than settings (level records, the level list): one JSON file each, read
// through the field tables into a const object, cached by the asset database, referenced from other
// files by asset path.

#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/RecordFile.h"

namespace brawl {

// Reading and referencing data assets of type T (T has a field table; T::SetAssetName and
// T::SetAssetPath are optional).
template <class T>
class DataAsset {
public:
    // Reads the file; throws eng::AssetError naming the file and field.
    static std::shared_ptr<const T> Read(eng::AssetDatabase& db, const std::string& path) {
        auto asset = eng::ReadRecordFile<T>(db, path);
        if constexpr (requires { asset->SetAssetName(std::string()); }) asset->SetAssetName(NameOf(path));
        if constexpr (requires { asset->SetAssetPath(std::string()); })
            asset->SetAssetPath(eng::AssetDatabase::Normalise(path));
        return asset;
    }
    static void RegisterAssetKind() {
        eng::AssetDatabase::RegisterKind<T>(
            [](eng::AssetDatabase& db, const std::string& path) { return Read(db, path); });
    }
    // A field holding an asset path (or null) of a T.
    static std::shared_ptr<const T> LoadField(const eng::FieldReader& value) {
        RegisterAssetKind();
        return eng::LoadAssetField<T>(value, "a data");
    }
    // "levels/Level_03.json" -> "Level_03".
    static std::string NameOf(const std::string& path) {
        std::string name = path;
        if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
        if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
        return name;
    }
};

}  // namespace brawl
