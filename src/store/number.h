#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tobrel {

/// A blank inside a line of the store's files: a space or a tab. Line ends are not blanks.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

/// The number a text begins with: optional blanks, an optional sign ('+' or '-'), decimal
/// digits and an optional fraction after a '.', as in " 510 ", "-3", "12.5", ".5" or "7abc".
/// Blanks (IsBlank) and line feeds are skipped wherever they stand, also between the digits,
/// so "1 2" reads 12. There is no exponent: "1e5" reads 1.
///
/// The conversion to double is correctly rounded (nearest, ties to even) and never depends
/// on the locale, so every installation turns the same digits into the same bits; a text of
/// hundreds of digits works. A value beyond the range of double is an infinity, one too
/// small for it a zero, each with its sign.
///
/// Nothing when the text does not begin with a number (empty, "abc", "-", ".").
std::optional<double> LeadingNumber(std::string_view text);

/// The numeric value of a text: LeadingNumber, or 0 when the text does not begin with a
/// number. This is how counters, positions, key lines, message numbers and counts are read.
double NumericValue(std::string_view text);

/// `value` as a whole number when it is one, finite, not negative and small enough to be
/// counted exactly (below 2^53); nothing otherwise. -0 counts as 0.
std::optional<std::uint64_t> WholeNumber(double value);

}  // namespace tobrel
