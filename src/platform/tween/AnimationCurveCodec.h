#pragma once
// Designer data for keyframed curves: a curve field is a list of keys
//     [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, ...]
// or null (no keys). A tangent may be the string "Infinity" or "-Infinity" for a step, since JSON has
// no infinite numbers. Missing members of a key keep the key's defaults (0).

#include <limits>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"

namespace eng {

template <>
struct FieldCodec<Keyframe> {
    static void Read(Keyframe& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Object))
            v.Fail("a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
        out = Keyframe{};
        for (const std::string& name : v.Keys()) {
            const auto member = v.Member(name);
            if (name == "time") {
                FieldCodec<float>::Read(out.time, *member);
            } else if (name == "value") {
                FieldCodec<float>::Read(out.value, *member);
            } else if (name == "inTangent") {
                ReadTangent(out.inTangent, *member);
            } else if (name == "outTangent") {
                ReadTangent(out.outTangent, *member);
            } else {
                member->Fail("one of time, value, inTangent, outTangent (not '" + name + "')");
            }
        }
    }
    static void ReadTangent(float& out, const FieldReader& v) {
        if (v.Is(FieldReader::Kind::String)) {
            const std::string text = v.GetString();
            if (text == "Infinity") {
                out = std::numeric_limits<float>::infinity();
            } else if (text == "-Infinity") {
                out = -std::numeric_limits<float>::infinity();
            } else {
                v.Fail("a number, \"Infinity\" or \"-Infinity\"");
            }
            return;
        }
        FieldCodec<float>::Read(out, v);
    }
};

template <>
struct FieldCodec<AnimationCurve> {
    static void Read(AnimationCurve& out, const FieldReader& v) {
        if (v.Is(FieldReader::Kind::Null)) {
            out = AnimationCurve();
            return;
        }
        if (!v.Is(FieldReader::Kind::Array)) v.Fail("a list of curve keys, or null");
        std::vector<Keyframe> keys(v.Size());
        for (std::size_t i = 0; i < v.Size(); ++i) FieldCodec<Keyframe>::Read(keys[i], *v.At(i));
        out = AnimationCurve(std::move(keys));
    }
};

}  // namespace eng
