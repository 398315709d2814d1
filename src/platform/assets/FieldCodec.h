#pragma once
// Readers for every kind of designer-set field: numbers, booleans, strings, vectors and colours,
// rotations (Euler degrees), enumerations by member name, lists, nested records, references to nodes
// and components of the same template or scene (by path), and references to other assets (by path).

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/FieldReader.h"
#include "platform/base/EnumNames.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Object.h"
#include "platform/scene/GameObject.h"

namespace eng {

template <class V, class Enable = void>
struct FieldCodec;  // no reader for this field type: add a FieldCodec specialisation

template <class Owner>
class Fields : public FieldSet {
public:
    // The sense of the field added last; see FieldSet::Entry.
    Fields& Range(double min, double max) {
        FieldSet::Range(min, max);
        return *this;
    }
    Fields& Min(double min) {
        FieldSet::Min(min);
        return *this;
    }
    Fields& Required() {
        FieldSet::Required();
        return *this;
    }
    Fields& MinCount(std::size_t count) {
        FieldSet::MinCount(count);
        return *this;
    }
    Fields& MaxCount(std::size_t count) {
        FieldSet::MaxCount(count);
        return *this;
    }
    template <class V>
    Fields& Add(std::string name, V Owner::*member) {
        entries_.push_back(Entry{std::move(name),
                                 [member](void* object, const FieldReader& value) {
                                     FieldCodec<V>::Read(static_cast<Owner*>(object)->*member, value);
                                 },
                                 [](const FieldReader& value) {
                                     V scratch{};
                                     FieldCodec<V>::Read(scratch, value);
                                 }});
        return *this;
    }
    // A field stored elsewhere: read into a V, then handed to a setter.
    template <class V>
    Fields& AddProperty(std::string name, std::function<void(Owner&, V)> set) {
        entries_.push_back(Entry{std::move(name),
                                 [set](void* object, const FieldReader& value) {
                                     V v{};
                                     FieldCodec<V>::Read(v, value);
                                     set(*static_cast<Owner*>(object), std::move(v));
                                 },
                                 [](const FieldReader& value) {
                                     V scratch{};
                                     FieldCodec<V>::Read(scratch, value);
                                 }});
        return *this;
    }
};

template <class T>
const FieldSet& FieldsOf() {
    static const Fields<T> table = [] {
        Fields<T> f;
        if constexpr (HasFields<T>) T::DeclareFields(f);
        return f;
    }();
    return table;
}

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Bool)) v.Fail("true or false");
        out = v.GetBool();
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(V& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Number) || !v.IsInteger()) v.Fail("a whole number");
        const double d = v.GetNumber();
        if (d < static_cast<double>(std::numeric_limits<V>::min()) ||
            d > static_cast<double>(std::numeric_limits<V>::max())) {
            v.Fail("a whole number in range");
        }
        out = static_cast<V>(d);
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void Read(V& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Number)) v.Fail("a number");
        const double d = v.GetNumber();
        // A double beyond the field's type has no value there (converting it is undefined).
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max())) {
            v.Fail("a finite number");
        }
        out = static_cast<V>(d);
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::String)) v.Fail("a string");
        out = v.GetString();
    }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static void Read(glm::vec<N, float, glm::defaultp>& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Array) || v.Size() != static_cast<std::size_t>(N)) {
            v.Fail("an array of " + std::to_string(N) + " numbers");
        }
        for (int i = 0; i < N; ++i) FieldCodec<float>::Read(out[i], *v.At(static_cast<std::size_t>(i)));
    }
};

// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct FieldCodec<glm::quat> {
    static void Read(glm::quat& out, const FieldReader& v) {
        glm::vec3 euler{0.0f};
        FieldCodec<glm::vec3>::Read(euler, v);
        out = Math::EulerToQuat(euler);
    }
};

template <NamedEnum E>
struct FieldCodec<E> {
    static void Read(E& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::String)) v.Fail("a name of " + NameList());
        const std::optional<E> value = EnumFromName<E>(v.GetString());
        if (!value) v.Fail("one of " + NameList() + ", not '" + v.GetString() + "'");
        out = *value;
    }
    static std::string NameList() {
        std::string names;
        for (std::string_view n : EnumMemberNames<E>()) names += (names.empty() ? "" : ", ") + std::string(n);
        return names;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(std::vector<V>& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Array)) v.Fail("a list");
        out.clear();
        out.resize(v.Size());
        for (std::size_t i = 0; i < v.Size(); ++i) FieldCodec<V>::Read(out[i], *v.At(i));
    }
};

// Nested records: any type with a field table that is not a scene object.
template <class V>
struct FieldCodec<V, std::enable_if_t<HasFields<V> && !std::is_base_of_v<Object, V>>> {
    static void Read(V& out, const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Object)) v.Fail("an object with the fields of a record");
        FieldsOf<V>().ReadObject(&out, v);
    }
};

// A node of the same template or scene by path, or a component of type T on it. null stays empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const FieldReader& v) {
        if (v.Is(FieldReader::Kind::Null)) {
            out = nullptr;
            return;
        }
        if (!v.Is(FieldReader::Kind::String)) v.Fail("a path to a node, or null");
        const std::string path = v.GetString();
        const std::string where = v.Path();
        const std::string file = v.Context().File();
        Ref<T>* target = v.Context().Checking() ? nullptr : &out;
        v.Context().Defer([target, path, where, file](const NodeResolver& nodes) {
            GameObject* node = nodes.FindNode(path);
            if (node == nullptr)
                throw AssetError(file + ": at " + where + ": no node at path '" + path + "'");
            if (target == nullptr) return;  // checking: the node exists, its components are made later
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = node;
            } else {
                T* component = node->GetComponent<T>();
                if (component == nullptr) {
                    throw AssetError(file + ": at " + where + ": node '" + path +
                                     "' has no component of the required type");
                }
                *target = component;
            }
        });
    }
};

}  // namespace eng
