/*
 * Turns JSON into a clip in two stages. The record structs first take the fields as written, with
 * defaults for the rest; Read then checks each track against its property, copies the keys into
 * curves and works out the duration. Load (for a file) and LoadClipField (for an inline object)
 * both end in Read, so the same checks apply to both. A finished clip is handed out as const, and
 * ClipTime maps playing time onto it.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonReader.h"
#include "platform/base/MathUtil.h"

namespace eng {
namespace {

// A key's value as written: one number (blend shapes) or three (transform properties). Which one a track
// needs is checked once the track's property is known.
struct KeyValue {
    // A single number sits in x, with y and z at 0.
    glm::vec3 value{0.0f};
    bool isNumber = false;
};

}  // namespace

// Stands in eng itself because a specialisation cannot be declared inside the unnamed namespace,
// and comes before KeyRecord, whose value field needs it.
template <>
struct FieldCodec<KeyValue> {
    static void Read(KeyValue& out, const FieldReader& v) {
        if (v.Is(FieldReader::Kind::Number)) {
            out.isNumber = true;
            out.value = glm::vec3(static_cast<float>(v.GetNumber()), 0.0f, 0.0f);
            return;
        }
        if (!v.Is(FieldReader::Kind::Array)) v.Fail("a number or an array of 3 numbers");
        FieldCodec<glm::vec3>::Read(out.value, v);
        out.isNumber = false;
    }
};

namespace {

struct KeyRecord {
    float time = 0.0f;
    KeyValue value;
    static void DeclareFields(Fields<KeyRecord>& f) {
        f.Add("time", &KeyRecord::time).Add("value", &KeyRecord::value);
    }
};

struct TrackRecord {
    std::string node;
    AnimationClip::Property property = AnimationClip::Property::LocalPosition;
    int index = 0;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<KeyRecord> keys;
    static void DeclareFields(Fields<TrackRecord>& f) {
        f.Add("node", &TrackRecord::node)
            .Add("property", &TrackRecord::property)
            .Add("index", &TrackRecord::index)
            .Add("interpolation", &TrackRecord::interpolation)
            .Add("keys", &TrackRecord::keys);
    }
};

struct ClipRecord {
    float duration = -1.0f;  // not given
    bool loop = false;
    std::vector<TrackRecord> tracks;
    static void DeclareFields(Fields<ClipRecord>& f) {
        f.Add("duration", &ClipRecord::duration)
            .Range(0, 3600)
            .Add("loop", &ClipRecord::loop)
            .Add("tracks", &ClipRecord::tracks);
    }
};

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Read(const FieldReader& value, std::string name) {
    ClipRecord record;
    FieldsOf<ClipRecord>().ReadObject(&record, value);

    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = std::move(name);
    clip->loop_ = record.loop;
    float lastKey = 0.0f;
    for (std::size_t t = 0; t < record.tracks.size(); ++t) {
        TrackRecord& tr = record.tracks[t];
        // The reader of the same track is kept beside the record so that a failure is reported at
        // its place in the data.
        auto trackReader = value.Member("tracks")->At(t);
        if (tr.keys.empty()) {
            // Points at the empty list if one was written, else at the track that lacks it.
            auto keys = trackReader->Member("keys");
            (keys ? *keys : *trackReader).Fail("a track with at least one key");
        }
        const bool wantsNumber = tr.property == Property::BlendShape;
        std::vector<KeyframeTrack<glm::vec3>::Key> keys;
        for (std::size_t k = 0; k < tr.keys.size(); ++k) {
            const KeyRecord& key = tr.keys[k];
            auto keyReader = trackReader->Member("keys")->At(k);
            // Without this check a missing value would pass as 0, 0, 0 on a transform track,
            // because isNumber starts as false.
            if (!keyReader->Member("value")) keyReader->Fail("a key with a \"value\"");
            if (!std::isfinite(key.time) || key.time < 0.0f) {
                // The default time of 0 passes the check, so the member is present whenever this
                // line runs.
                keyReader->Member("time")->Fail("a time of 0 seconds or more");
            }
            if (key.value.isNumber != wantsNumber) {
                keyReader->Member("value")->Fail(wantsNumber ? "one blend-shape weight (a number 0..100)"
                                                             : "an array of 3 numbers");
            }
            if (wantsNumber && (key.value.value.x < 0.0f || key.value.value.x > 100.0f)) {
                keyReader->Member("value")->Fail("a blend-shape weight from 0 to 100");
            }
            keys.push_back({key.time, key.value.value});
            lastKey = std::max(lastKey, key.time);
        }
        if (tr.property == Property::BlendShape && tr.index < 0) {
            trackReader->Member("index")->Fail("a blend-shape index of 0 or more");
        }
        clip->tracks_.push_back(
            Track{tr.node, tr.property, tr.index, KeyframeTrack<glm::vec3>(keys, tr.interpolation)});
    }
    // A written duration wins even when keys lie beyond it, and ClipTime then stops short of them.
    // Without one, keys at 0 and 0.4 give a length of 0.4 seconds.
    if (value.Member("duration")) {
        if (!std::isfinite(record.duration) || record.duration <= 0.0f) {
            value.Member("duration")->Fail("a duration above 0 seconds");
        }
        clip->duration_ = record.duration;
    } else {
        // A pose (every key at 0) still needs a length so normalised time and exit times mean something.
        clip->duration_ = lastKey > 0.0f ? lastKey : 1.0f;
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(AssetDatabase& assets,
                                                         const std::string& assetPath) {
    const nlohmann::json doc = JsonReader::ParseFile(assets.Resolve(assetPath).string(), assetPath);
    LoadContext context(assetPath, &assets);
    JsonReader reader(doc, "", context);
    return Read(reader, assetPath);
}

// With a duration of 0.8, a time of 2.0 gives 0.4 when looping and 0.8 when not. The loop argument
// decides, not loop_, so a controller state can override the clip.
float AnimationClip::ClipTime(float time, bool loop) const {
    if (loop) return Math::Repeat(time, duration_);
    return std::clamp(time, 0.0f, duration_);
}

// The kind of JSON value picks the route, and other kinds fail. An inline object is read afresh on
// each call, so two equal inline clips are separate objects.
std::shared_ptr<const AnimationClip> LoadClipField(const FieldReader& value) {
    if (value.Is(FieldReader::Kind::Null)) return nullptr;
    if (value.Is(FieldReader::Kind::Object)) {
        return AnimationClip::Read(value, value.Context().File() + " at " + value.Path());
    }
    if (!value.Is(FieldReader::Kind::String)) value.Fail("a clip asset path, an inline clip object, or null");
    return LoadAssetField<AnimationClip>(value, "a clip");
}

}  // namespace eng
