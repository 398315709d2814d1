#pragma once
// Floating-point numbers to and from text, independent of the locale: the standard's from_chars and
// to_chars where the library has them for floats, an equivalent of each where it does not (older
// libc++, the browser build's).

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The whole of `text` as a float ("1.5", "-2e3", "inf"); nullopt for anything else, including leading
// spaces, a leading '+', hexadecimal, trailing characters and a value out of the float's range.
std::optional<float> ParseFloat(std::string_view text);

// The shortest text that reads back as exactly `value` (finite values only).
std::string FormatShortest(double value);

// The equivalents built on strtof and printf, which every library has: what the two above are where
// the standard forms are missing. Public so that they are tested beside the standard forms.
namespace portable {
std::optional<float> ParseFloat(std::string_view text);
std::string FormatShortest(double value);
}  // namespace portable

}  // namespace eng
