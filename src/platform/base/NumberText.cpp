#include "platform/base/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace eng {

// libc++ before 17 has no float from_chars (and before 14 no double to_chars).
#if defined(_LIBCPP_VERSION)
#define BRAWL_FLOAT_CHARCONV 0
#else
#define BRAWL_FLOAT_CHARCONV 1
#endif

std::optional<float> ParseFloat(std::string_view text) {
#if BRAWL_FLOAT_CHARCONV
    float out = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return out;
#else
    return portable::ParseFloat(text);
#endif
}

std::string FormatShortest(double value) {
#if BRAWL_FLOAT_CHARCONV
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    return portable::FormatShortest(value);
#endif
}

namespace portable {

std::optional<float> ParseFloat(std::string_view text) {
    // strtof reads more than from_chars does: refuse what from_chars would.
    if (text.empty() || text.front() == '+' ||
        text.find_first_of(" \t\n\v\f\rxXpP") != std::string_view::npos)
        return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float out = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // Out of range: an overflow (from_chars' result_out_of_range); a tiny value that reads as a
    // subnormal or zero is a value, as from_chars has it.
    if (errno == ERANGE && std::isinf(out)) return std::nullopt;
    return out;
}

std::string FormatShortest(double value) {
    char buffer[64];
    // A whole number is written whole ("50", not %g's "5e+01"), as to_chars does up to its 17 digits.
    if (std::trunc(value) == value && std::fabs(value) < 1e17) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace portable

}  // namespace eng
