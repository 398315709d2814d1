#pragma once
// The one settings asset of a type (GameSettings::Instance(), ...), read from
// assets/settings/<T::AssetName>.json on first use and kept for the run (each run reads its own
// assets folder). Settings are read only.
//
// A missing or broken file is logged with the file and field and the defaults of the C++ type are
// used, so callers can use the result without a check and the game keeps running.

#include <cassert>
#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/RecordFile.h"
#include "platform/base/Log.h"
#include "platform/base/RunContext.h"

namespace brawl {

template <class T>
class SingletonAsset {
public:
    static const T& Instance() {
        std::shared_ptr<const T>& cached = Cached();
        if (!cached) cached = LoadOrDefaults();
        return *cached;
    }
    // Forgets the cached asset (tests, or after the assets folder changed).
    static void Unload() {
        if (eng::RunContext::Current() != nullptr) Cached().reset();
    }

    static std::string AssetPath() {
        // Appended in place: GCC 12 misreads the inlined move of a temporary's concatenation as an overflow.
        std::string path = "settings/";
        path += T::AssetName;
        path += ".json";
        return path;
    }

    // Reads a settings file; throws eng::AssetError naming the file and field. Used by the loader and by
    // the assets check.
    static std::shared_ptr<const T> Read(eng::AssetDatabase& db, const std::string& path) {
        return eng::ReadRecordFile<T>(db, path);
    }
    static void RegisterAssetKind() {
        eng::AssetDatabase::RegisterKind<T>(
            [](eng::AssetDatabase& db, const std::string& path) { return Read(db, path); });
    }

private:
    static std::shared_ptr<const T> LoadOrDefaults() {
        eng::AssetDatabase* db = eng::AssetDatabase::Current();
        std::shared_ptr<const T> asset;
        if (db == nullptr) {
            eng::Debug::LogError(AssetPath() + ": no assets folder is open; using the built-in defaults");
        } else {
            RegisterAssetKind();
            asset = db->TryLoad<T>(AssetPath());
            if (!asset) eng::Debug::LogError(AssetPath() + ": using the built-in defaults");
        }
        return asset ? asset : std::make_shared<const T>();
    }
    struct Loaded {
        std::shared_ptr<const T> asset;
    };
    static std::shared_ptr<const T>& Cached() {
        eng::RunContext* run = eng::RunContext::Current();
        assert(run != nullptr && "a settings asset is read outside any run");
        return run->State<Loaded>().asset;
    }
};

}  // namespace brawl
