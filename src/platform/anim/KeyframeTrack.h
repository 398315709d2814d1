#pragma once
// One animated value of a clip over time: keys (time, value) kept sorted, read with linear or step
// interpolation. Clips only need these two; eased curves belong to the tween library.

#include <algorithm>
#include <vector>

#include "platform/base/EnumNames.h"

namespace eng {

// How a track moves between two keys.
BRAWL_ENUM(KeyInterpolation, Linear, Step);

// A keyframed value of type V (float or a glm vector).
template <class V>
class KeyframeTrack {
public:
    struct Key {
        float time = 0.0f;  // seconds from the start of the clip
        V value{};
    };

    KeyframeTrack() = default;
    // Keys may come in any order; equal times keep their order (a jump at that time).
    KeyframeTrack(std::vector<Key> keys, KeyInterpolation interpolation)
        : keys_(std::move(keys)), interpolation_(interpolation) {
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    const std::vector<Key>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    KeyInterpolation Interpolation() const { return interpolation_; }
    float LastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // Before the first key: the first value; after the last: the last value; no keys: V{}.
    V Evaluate(float time) const {
        if (keys_.empty()) return V{};
        if (time <= keys_.front().time) return keys_.front().value;
        if (time >= keys_.back().time) return keys_.back().value;
        // First key strictly after `time`; the one before it starts the segment.
        auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const Key& k) { return t < k.time; });
        const Key& b = *after;
        const Key& a = *(after - 1);
        if (interpolation_ == KeyInterpolation::Step) return a.value;
        const float span = b.time - a.time;
        const float u = span > 0.0f ? (time - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * u;
    }

private:
    std::vector<Key> keys_;
    KeyInterpolation interpolation_ = KeyInterpolation::Linear;
};

}  // namespace eng
