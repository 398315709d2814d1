#pragma once
// A designer-made curve with its timing, shared by the button press and attention animations:
// assets/curves/<Name>.json { "_curve": [keys], "_duration": seconds, "_delay": seconds }. Not a
// singleton: fields name the asset they use by path.

#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/RecordFile.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace brawl {

class AnimationCurveAsset {
public:
    const eng::AnimationCurve& Curve() const { return _curve; }
    float Duration() const { return _duration; }
    float Delay() const { return _delay; }

    static void DeclareFields(eng::Fields<AnimationCurveAsset>& f) {
        f.Add("_curve", &AnimationCurveAsset::_curve)
            .Add("_duration", &AnimationCurveAsset::_duration)
            .Add("_delay", &AnimationCurveAsset::_delay);
    }

    // Registers the asset kind and the check of the curves/ folder.
    static void RegisterAssetKind() {
        eng::AssetDatabase::RegisterKind<AnimationCurveAsset>(
            [](eng::AssetDatabase& db, const std::string& path) {
                return std::shared_ptr<const AnimationCurveAsset>(
                    eng::ReadRecordFile<AnimationCurveAsset>(db, path));
            });
        eng::AssetDatabase::RegisterFolderCheck(
            "curves",
            [](eng::AssetDatabase& db, const std::string& path) { db.Load<AnimationCurveAsset>(path); });
    }

private:
    eng::AnimationCurve _curve;  // value over normalised time 0..1
    float _duration = 0.3f;      // seconds, default 0.3
    float _delay = 0.0f;         // seconds, default 0
};

// A field that names a curve asset ("curves/ButtonPress").
struct CurveAssetRef {
    std::shared_ptr<const AnimationCurveAsset> asset;
    explicit operator bool() const { return asset != nullptr; }
};

}  // namespace brawl

template <>
struct eng::FieldCodec<brawl::CurveAssetRef> {
    static void Read(brawl::CurveAssetRef& out, const FieldReader& v) {
        out.asset = LoadAssetField<brawl::AnimationCurveAsset>(v, "a curve");
    }
};
