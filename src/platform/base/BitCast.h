#pragma once
// A value's bytes read as another type of the same size (std::bit_cast, which older standard libraries
// lack).

#include <cstring>
#include <type_traits>

namespace eng {

template <typename To, typename From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs two types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace eng
