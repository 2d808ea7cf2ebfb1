#include "store/number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace tobrel {

namespace {

/// Skipped wherever it stands in a number: a blank, or a line feed left on a line.
bool IsSkipped(char c) {
  return IsBlank(c) || c == '\n';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> LeadingNumber(std::string_view text) {
  size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsSkipped(text[at])) {
      ++at;
    }
  };

  skipBlanks();
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }

  // The digits, without the blanks between them, in the one form from_chars reads.
  std::string digits;
  bool integerDigits = false;
  bool fractionDigits = false;
  bool point = false;
  for (skipBlanks(); at < text.size(); ++at, skipBlanks()) {
    const char c = text[at];
    if (IsDigit(c)) {
      digits.push_back(c);
      (point ? fractionDigits : integerDigits) = true;
    } else if (c == '.' && !point) {
      digits.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  if (!integerDigits && !fractionDigits) {
    return std::nullopt;
  }
  if (!integerDigits) {
    digits.insert(digits.begin(), '0');  // from_chars wants a digit before the point
  }

  double value = 0.0;
  const char* const first = digits.data();
  const char* const last = first + digits.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide by whether a digit other than 0 stands
    // before the point.
    const std::string_view whole = std::string_view(digits).substr(0, digits.find('.'));
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != last) {
    return std::nullopt;  // cannot happen for the digits gathered above
  }
  return negative ? -value : value;
}

double NumericValue(std::string_view text) {
  return LeadingNumber(text).value_or(0.0);
}

std::optional<std::uint64_t> WholeNumber(double value) {
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  if (!std::isfinite(value) || value < 0.0 || value >= kLimit || std::floor(value) != value) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(value);
}

}  // namespace tobrel
