#include "platform/assets/JsonReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetLimits.h"
#include "platform/base/RegularFile.h"

namespace eng {
namespace {

// A short, human-sized picture of a value for an error message. Bounded in depth and length however
// large or deep the value is: the error path must never cost more than the value it complains about.
void Quote(const nlohmann::json& value, int depth, std::string& out, std::size_t budget) {
    // The budget is tested between pieces, so the text may run a little past it; ShortQuote cuts
    // off the excess.
    if (out.size() >= budget) return;
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        // Containers two levels down are not opened: {"a":{"b":{"c":1}}} is quoted as
        // {"a":{"b":{...}}}.
        if (depth >= 2 || value.empty()) {
            out += object ? (value.empty() ? "{}" : "{...}") : (value.empty() ? "[]" : "[...]");
            return;
        }
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it) {
            if (!first) out += ',';
            first = false;
            if (object) out += nlohmann::json(it.key()).dump() + ":";
            Quote(*it, depth + 1, out, budget);
        }
        out += object ? '}' : ']';
        return;
    }
    std::string scalar = value.dump();
    // The test at the top guarantees out.size() < budget, so the subtraction cannot wrap. The
    // extra character lets a cut scalar reach 61 characters, which is how ShortQuote tells it from
    // one that fits in exactly 60.
    out += scalar.substr(0, budget - out.size() + 1);
}

std::string ShortQuote(const nlohmann::json& value) {
    constexpr std::size_t kLimit = 60;
    std::string text;
    Quote(value, 0, text, kLimit);
    if (text.size() > kLimit) text = text.substr(0, kLimit - 3) + "...";
    return text;
}

// The deepest nesting of arrays and objects in JSON text, found without parsing it, so a file that
// would only be refused for its depth is never handed to the parser.
int NestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [{"a":"]"}] the count reaches 2, since the bracket in the string is passed over.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stray closers can take the count below zero. That does no harm to the result, as the
            // parser refuses such text anyway.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

FieldReader::Kind JsonReader::GetKind() const {
    switch (value_.type()) {
        case nlohmann::json::value_t::boolean:
            return Kind::Bool;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return Kind::Number;
        case nlohmann::json::value_t::string:
            return Kind::String;
        case nlohmann::json::value_t::array:
            return Kind::Array;
        case nlohmann::json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;
    }
}

bool JsonReader::IsInteger() const {
    if (value_.is_number_integer()) return true;
    if (!value_.is_number_float()) return false;
    // A float without a fraction counts as whole, so 3.0 and 1e3 pass and 3.5 does not. The finite
    // test is needed because floor of infinity equals infinity.
    const double d = value_.get<double>();
    return std::isfinite(d) && std::floor(d) == d;
}

std::unique_ptr<FieldReader> JsonReader::At(std::size_t index) const {
    // The new reader refers to the element in place, with no copy. Element 2 of /children gets the
    // path /children/2; an index past the end throws the JSON library's exception, not an
    // AssetError.
    return std::make_unique<JsonReader>(value_.at(index), path_ + "/" + std::to_string(index), context_);
}

std::vector<std::string> JsonReader::Keys() const {
    std::vector<std::string> keys;
    if (!value_.is_object()) return keys;
    for (auto it = value_.begin(); it != value_.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::unique_ptr<FieldReader> JsonReader::Member(std::string_view name) const {
    if (!value_.is_object()) return nullptr;
    auto it = value_.find(name);
    // Null means the member is absent. A member written as null still gets a reader, of
    // Kind::Null, and ReadObject relies on the difference.
    if (it == value_.end()) return nullptr;
    return std::make_unique<JsonReader>(*it, path_ + "/" + std::string(name), context_);
}

void JsonReader::Fail(std::string_view expected) const {
    // A string where a number belongs gives, for example: ball.json: at /radius: expected a
    // number, found "big".
    const std::string got = ShortQuote(value_);
    throw AssetError(context_.File() + ": at " + Path() + ": expected " + std::string(expected) + ", found " +
                     got);
}

nlohmann::json JsonReader::ParseFile(const std::string& fullPath, const std::string& displayName) {
    // Regular files only: a FIFO dropped into the folder would otherwise hold the loader for good.
    std::string why;
    const FileHandle in = regular_file::OpenForReading(fullPath, &why);
    if (!in.IsOpen()) {
        // A missing file keeps its short message; a file of the wrong kind says what it is.
        throw AssetError(displayName + ": " +
                         (why.rfind("cannot be opened", 0) == 0 ? "cannot be opened" : why));
    }
    // Read in pieces, so a file costs the memory of its own size rather than of the limit. One byte past
    // the limit is enough to know the file is too large; the rest is never read.
    std::string text;
    constexpr std::size_t kPiece = 64 * 1024;
    for (bool more = true; more && text.size() <= AssetLimits::MaxFileBytes;) {
        const std::size_t had = text.size();
        const std::size_t want = std::min(kPiece, AssetLimits::MaxFileBytes + 1 - had);
        text.resize(had + want);
        const ssize_t got = ::read(in.Fd(), text.data() + had, want);
        if (got < 0 && errno == EINTR) {
            text.resize(had);
            continue;
        }
        if (got < 0) throw AssetError(displayName + ": cannot be read: " + std::strerror(errno));
        text.resize(had + static_cast<std::size_t>(got));
        more = got > 0;
    }
    if (text.size() > AssetLimits::MaxFileBytes) {
        throw AssetError(displayName + ": larger than " + std::to_string(AssetLimits::MaxFileBytes) +
                         " bytes; refused");
    }
    return ParseText(text, displayName);
}

nlohmann::json JsonReader::ParseText(const std::string& text, const std::string& displayName) {
    if (NestingDepth(text) > AssetLimits::MaxJsonDepth) {
        throw AssetError(displayName + ": arrays and objects nested deeper than " +
                         std::to_string(AssetLimits::MaxJsonDepth) + " levels; refused");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(displayName + ": not valid JSON (" + e.what() + ")");
    } catch (const nlohmann::json::exception& e) {
        // Numbers that do not fit a double (1e309) and the like: still this file's fault.
        throw AssetError(displayName + ": not valid JSON (" + e.what() + ")");
    }
}

namespace {

std::string Number(double d) {
    // to_string prints six decimals, so 0.5 comes out as 0.500000 and is trimmed to 0.5, and
    // 100.000000 becomes 100. The test for a '.' keeps the loop from eating the zeros of a whole
    // number.
    std::string text = std::to_string(d);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// Every number of a value (the value itself, or the numbers of an array) inside the declared range.
void CheckRange(const FieldSet::Entry& entry, const FieldReader& value) {
    const bool bounded = std::isfinite(entry.min) || std::isfinite(entry.max);
    if (!bounded) return;
    auto inRange = [&](const FieldReader& v) {
        if (!v.Is(FieldReader::Kind::Number)) return;  // the field's codec says what it expected
        const double d = v.GetNumber();
        if (d >= entry.min && d <= entry.max) return;
        if (!std::isfinite(entry.max)) v.Fail("a number of at least " + Number(entry.min));
        if (!std::isfinite(entry.min)) v.Fail("a number of at most " + Number(entry.max));
        v.Fail("a number from " + Number(entry.min) + " to " + Number(entry.max));
    };
    if (value.Is(FieldReader::Kind::Array)) {
        for (std::size_t i = 0; i < value.Size(); ++i) {
            const auto item = value.At(i);
            // A curve is a list of keys: the range is that of each key's value.
            if (item->Is(FieldReader::Kind::Object)) {
                if (auto keyValue = item->Member("value")) inRange(*keyValue);
            } else {
                inRange(*item);
            }
        }
    } else {
        inRange(value);
    }
}

}  // namespace

void FieldSet::ReadObject(void* object, const FieldReader& value,
                          std::initializer_list<std::string_view> skip) const {
    if (!value.Is(FieldReader::Kind::Object)) value.Fail("an object");
    const bool strict = value.Context().Assets() != nullptr && value.Context().Assets()->Strict();
    for (const std::string& key : value.Keys()) {
        bool skipped = false;
        for (std::string_view s : skip) skipped = skipped || s == key;
        if (skipped) continue;
        const Entry* entry = Find(key);
        auto member = value.Member(key);
        if (entry == nullptr) {
            std::string known;
            for (const Entry& e : entries_) known += (known.empty() ? "" : ", ") + e.name;
            throw AssetError(value.Context().File() + ": at " + member->Path() + ": unknown field '" + key +
                             "' (fields: " + (known.empty() ? "none" : known) + ")");
        }
        if (member->Is(FieldReader::Kind::Array) && member->Size() > entry->maxCount) {
            member->Fail("a list of at most " + std::to_string(entry->maxCount) + " entries, not " +
                         std::to_string(member->Size()));
        }
        if (strict && entry->required && member->Is(FieldReader::Kind::Null)) {
            member->Fail("a value (the field '" + key + "' is required)");
        }
        CheckRange(*entry, *member);
        if (strict && entry->minCount > 0 && member->Is(FieldReader::Kind::Array) &&
            member->Size() < entry->minCount) {
            member->Fail("a list of at least " + std::to_string(entry->minCount) +
                         (entry->minCount == 1 ? " entry" : " entries"));
        }
        if (object == nullptr) {
            entry->check(*member);
        } else {
            entry->read(object, *member);
        }
    }
    for (const Entry& entry : entries_) {
        if (strict && entry.required && value.Member(entry.name) == nullptr) {
            throw AssetError(value.Context().File() + ": at " + value.Path() + ": the field '" + entry.name +
                             "' is required");
        }
    }
}

}  // namespace eng
