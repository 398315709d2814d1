#pragma once
// How designer data reaches C++ objects without game headers seeing JSON: every designer-set field is
// read through a FieldReader (one value of a data file, with its file and path for error messages),
// by the FieldCodec of the field's C++ type. Types with designer-set fields list them once in a static
// DeclareFields(Fields<T>&), which components, settings assets and plain records all use.

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class AssetDatabase;

// A bad data file: the message names the file, the path inside it and what was expected.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds nodes of the template or scene being built, for fields that refer to them by path.
class NodeResolver {
public:
    virtual ~NodeResolver() = default;
    // Path of node names from the root of the template (or a root object of the scene); "" or "." is
    // the root itself. Null when there is no such node.
    virtual GameObject* FindNode(std::string_view path) const = 0;
};

// What readers share while one file is loaded.
class LoadContext {
public:
    explicit LoadContext(std::string file, AssetDatabase* assets = nullptr, bool checking = false)
        : file_(std::move(file)), assets_(assets), checking_(checking) {}
    const std::string& File() const { return file_; }
    AssetDatabase* Assets() const { return assets_; }
    // Checking reads validate a file without making anything (values go to throwaway locals).
    bool Checking() const { return checking_; }

    // References to nodes are resolved once the whole tree exists.
    using Fixup = std::function<void(const NodeResolver&)>;
    void Defer(Fixup fixup) { fixups_.push_back(std::move(fixup)); }
    std::vector<Fixup> TakeFixups() { return std::move(fixups_); }

private:
    std::string file_;
    AssetDatabase* assets_;
    bool checking_;
    std::vector<Fixup> fixups_;
};

class FieldReader {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    virtual ~FieldReader() = default;

    virtual Kind GetKind() const = 0;
    virtual bool GetBool() const = 0;
    virtual double GetNumber() const = 0;
    virtual bool IsInteger() const = 0;
    virtual std::string GetString() const = 0;
    // Arrays.
    virtual std::size_t Size() const = 0;
    virtual std::unique_ptr<FieldReader> At(std::size_t index) const = 0;
    // Objects: member names in file order, and a member (null when absent).
    virtual std::vector<std::string> Keys() const = 0;
    virtual std::unique_ptr<FieldReader> Member(std::string_view name) const = 0;

    // "file: at /path: expected ..." as an AssetError.
    [[noreturn]] virtual void Fail(std::string_view expected) const = 0;
    virtual std::string Path() const = 0;
    virtual LoadContext& Context() const = 0;

    bool Is(Kind kind) const { return GetKind() == kind; }
};

// Type-erased list of a type's fields, in declaration order.
class FieldSet {
public:
    struct Entry {
        std::string name;
        std::function<void(void* object, const FieldReader& value)> read;
        // Reads into a throwaway value: validation without an object.
        std::function<void(const FieldReader& value)> check;
        // The sense of the value, declared once beside the field and enforced by the loader and the
        // checker alike: numbers (and each number of a vector or list of numbers, and the value of each
        // key of a curve) must lie in [min, max]. When the assets are checked, a required field must also be
        // present and a list must hold at least minCount entries; a running game reads what is missing as the
        // C++ default (and reports what then cannot be built).
        double min = -std::numeric_limits<double>::infinity();
        double max = std::numeric_limits<double>::infinity();
        bool required = false;
        std::size_t minCount = 0;
        // A list longer than this is refused by the loader and the checker alike, before its entries
        // are read.
        std::size_t maxCount = std::numeric_limits<std::size_t>::max();
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries_) {
            if (e.name == name) return &e;
        }
        return nullptr;
    }
    // Fills the object from a JSON object: unknown members are an error (a typo must not pass
    // silently), missing ones keep the C++ defaults. `skip` names members the caller reads itself.
    // With a null object every field is only checked.
    void ReadObject(void* object, const FieldReader& value,
                    std::initializer_list<std::string_view> skip = {}) const;

    // Declared sense of the field added last (chained after Add):
    //   f.Add("radius", &Ball::radius).Range(0, 100).Required();
    FieldSet& Range(double min, double max) {
        entries_.back().min = min;
        entries_.back().max = max;
        return *this;
    }
    FieldSet& Min(double min) { return Range(min, entries_.back().max); }
    FieldSet& Required() {
        entries_.back().required = true;
        return *this;
    }
    // A list that must hold at least `count` entries (and so must be present).
    FieldSet& MinCount(std::size_t count) {
        entries_.back().minCount = count;
        entries_.back().required = true;
        return *this;
    }
    // A list that may hold at most `count` entries.
    FieldSet& MaxCount(std::size_t count) {
        entries_.back().maxCount = count;
        return *this;
    }

protected:
    std::vector<Entry> entries_;
};

template <class Owner>
class Fields;

// The field table of T, built once from T::DeclareFields.
template <class T>
const FieldSet& FieldsOf();

template <class T>
concept HasFields = requires(Fields<T>& f) {
    T::DeclareFields(f);
};

}  // namespace eng
