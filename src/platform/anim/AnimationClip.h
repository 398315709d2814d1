#pragma once
// A designer-made animation of a node tree: keyed local position, rotation (Euler degrees) and scale of
// nodes below an animator's node, and blend-shape weights of their BlendShapeMesh. Art here is built from
// primitives in templates, so a clip moves named child nodes rather than skeleton bones.
//
// File form (assets/animations/<Name>.json, or the same object inline in a controller state):
//   { "duration": 0.8,        seconds; default: time of the last key (1 when every key is at 0)
//     "loop": true,           default false; a controller state may override it
//     "tracks": [
//       { "node": "Body/ArmL", "property": "LocalRotation", "interpolation": "Linear",
//         "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.4, "value": [60, 0, 0] } ] },
//       { "node": "Board", "property": "BlendShape", "index": 2,
//         "keys": [ { "time": 0, "value": 0 }, { "time": 0.35, "value": 100 } ] } ] }
// "node" is a path of child names from the animator's node ("" is that node itself). Properties:
// LocalPosition, LocalScale ([x, y, z]), LocalRotation ([x, y, z] Euler degrees, interpolated per angle so
// 0 -> 360 is a full turn), BlendShape (one number 0..100, "index" picks the shape). Interpolation is
// Linear (default) or Step.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/KeyframeTrack.h"
#include "platform/assets/FieldCodec.h"

namespace eng {

class AnimationClip {
public:
    // What a track animates on its node.
    BRAWL_NESTED_ENUM(Property, LocalPosition, LocalRotation, LocalScale, BlendShape);

    // One animated property of one node.
    struct Track {
        std::string node;  // path from the animator's node
        Property property = Property::LocalPosition;
        int index = 0;                   // blend-shape index (BlendShape only)
        KeyframeTrack<glm::vec3> curve;  // blend-shape weights are kept in x
    };

    // Loads assets/<path> (the asset database's loader for this kind); throws AssetError naming the file
    // and the field.
    static std::shared_ptr<const AnimationClip> Load(AssetDatabase& assets, const std::string& assetPath);
    // Reads a clip object (a whole clip file, or one written inline in another file).
    static std::shared_ptr<const AnimationClip> Read(const FieldReader& value, std::string name);

    const std::string& Name() const { return name_; }  // asset path, or where it was written inline
    float Duration() const { return duration_; }       // seconds, always > 0
    bool Loop() const { return loop_; }
    const std::vector<Track>& Tracks() const { return tracks_; }

    // Clip time for a state that has been playing `time` seconds: wrapped when looping, else held at the
    // ends.
    float ClipTime(float time, bool loop) const;

private:
    std::string name_;
    float duration_ = 1.0f;
    bool loop_ = false;
    std::vector<Track> tracks_;
};

// A clip field: an asset path ("animations/HeroRun") or an inline clip object; null for none.
std::shared_ptr<const AnimationClip> LoadClipField(const FieldReader& value);

template <>
struct FieldCodec<std::shared_ptr<const AnimationClip>> {
    static void Read(std::shared_ptr<const AnimationClip>& out, const FieldReader& v) {
        out = LoadClipField(v);
    }
};

}  // namespace eng
