#pragma once
// Printable names for enumerations. C++ has no reflection, yet log lines and error texts name states and
// triggers by member name, and designer JSON spells enum values by member name. An enumeration declared
// with BRAWL_ENUM (namespace scope) or BRAWL_NESTED_ENUM (inside a class body) carries its member names:
//
//     BRAWL_ENUM(Fruit, Apple, Pear);
//     class GameRoot {
//     public:
//         BRAWL_NESTED_ENUM(States, Init, Game);
//     };
//
//     eng::EnumName(GameRoot::States::Game)            -> "Game"
//     eng::EnumFromName<GameRoot::States>("Init")      -> GameRoot::States::Init
//
// Members are numbered from 0 in order; explicit values are refused at compile time because the name
// table is indexed by value.

#include <array>
#include <concepts>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

// The names and values of one enumeration's members, in declaration order (value i is member i).
template <typename E, std::size_t N>
struct EnumMemberTable {
    std::array<std::string_view, N> names;
    std::array<E, N> values;
};

namespace detail {

constexpr bool IsEnumSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::string_view TrimEnumName(std::string_view s) {
    while (!s.empty() && IsEnumSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsEnumSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Number of members in the stringified member list "A, B, C" (a trailing comma adds none).
constexpr std::size_t CountEnumMembers(std::string_view list) {
    std::size_t count = 0;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        if (!TrimEnumName(list.substr(0, comma)).empty()) ++count;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return count;
}

constexpr bool EnumListHasNoValues(std::string_view list) {
    return list.find('=') == std::string_view::npos;
}

template <typename E, std::size_t N>
constexpr EnumMemberTable<E, N> MakeEnumMembers(std::string_view list) {
    EnumMemberTable<E, N> table{};
    std::size_t i = 0;
    while (!list.empty() && i < N) {
        std::size_t comma = list.find(',');
        std::string_view name = TrimEnumName(list.substr(0, comma));
        if (!name.empty()) {
            table.names[i] = name;
            table.values[i] = static_cast<E>(i);
            ++i;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return table;
}

}  // namespace detail

// True for enumerations declared with BRAWL_ENUM or BRAWL_NESTED_ENUM (found through their ADL function).
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumMembersOf(e).names.size() } -> std::convertible_to<std::size_t>;
};

namespace detail {

template <NamedEnum E>
inline constexpr auto kEnumMembers = EnumMembersOf(E{});

// Digits of a value that names no member, kept for the whole run so the returned view never dangles.
// Only reached by corrupt or hand-cast values, so the table stays tiny.
inline std::string_view UnnamedEnumValueText(long long value) {
    static std::mutex mutex;
    static std::map<long long, std::string> texts;
    std::lock_guard lock(mutex);
    auto it = texts.try_emplace(value, std::to_string(value)).first;
    return it->second;
}

}  // namespace detail

template <NamedEnum E>
constexpr std::size_t EnumCount() {
    return detail::kEnumMembers<E>.names.size();
}

// Member names in declaration order, e.g. to list the valid spellings in a load error.
template <NamedEnum E>
constexpr std::span<const std::string_view> EnumMemberNames() {
    return detail::kEnumMembers<E>.names;
}

// The member's name; a value that is no member (a cast from bad data) prints as its number, e.g. "7".
template <NamedEnum E>
std::string_view EnumName(E value) {
    auto index = static_cast<long long>(static_cast<std::underlying_type_t<E>>(value));
    if (index >= 0 && static_cast<unsigned long long>(index) < EnumCount<E>()) {
        return detail::kEnumMembers<E>.names[static_cast<std::size_t>(index)];
    }
    return detail::UnnamedEnumValueText(index);
}

// The member spelled exactly (case-sensitive) as `name`, or nothing.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    const auto& table = detail::kEnumMembers<E>;
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (table.names[i] == name) return table.values[i];
    }
    return std::nullopt;
}

}  // namespace eng

#define BRAWL_ENUM_TABLE_(Name, ...) \
    ::eng::detail::MakeEnumMembers<Name, ::eng::detail::CountEnumMembers(#__VA_ARGS__)>(#__VA_ARGS__)

#define BRAWL_ENUM_CHECK_(Name, ...)                                \
    static_assert(::eng::detail::EnumListHasNoValues(#__VA_ARGS__), \
                  #Name ": named enums take no explicit values (names are looked up by value)")

// enum class Name { ... } at namespace scope, with its member names. Use with a trailing semicolon.
#define BRAWL_ENUM(Name, ...)                             \
    enum class Name { __VA_ARGS__ };                      \
    [[maybe_unused]] constexpr auto EnumMembersOf(Name) { \
        return BRAWL_ENUM_TABLE_(Name, __VA_ARGS__);      \
    }                                                     \
    BRAWL_ENUM_CHECK_(Name, __VA_ARGS__)

// The same inside a class body: the name table is a hidden friend, so only ADL on Name finds it.
#define BRAWL_NESTED_ENUM(Name, ...)                 \
    enum class Name { __VA_ARGS__ };                 \
    friend constexpr auto EnumMembersOf(Name) {      \
        return BRAWL_ENUM_TABLE_(Name, __VA_ARGS__); \
    }                                                \
    BRAWL_ENUM_CHECK_(Name, __VA_ARGS__)
