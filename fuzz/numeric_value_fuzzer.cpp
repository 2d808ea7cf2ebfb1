// The numeric value of a text, as counters, positions, key lines, message numbers and counts
// are read. It never fails, blanks anywhere in the number change nothing, and the number is
// the correctly rounded double that the C library's strtod gives for the same digits.
//
// Input: the text.

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store/number.h"

namespace {

using tobrel::fuzz::Check;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

/// The same bits: 0 and -0 differ, an infinity equals itself.
bool Same(double a, double b) {
  return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

/// The number a text without blanks begins with, as strtod reads it: [+-] digits [. digits],
/// at least one digit; empty when there is none.
std::string LeadingDecimal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    ++at;
  }
  bool digits = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      digits = true;
    } else if (text[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return digits ? std::string(text.substr(0, at)) : std::string();
}

double StrtodInTheCLocale(const std::string& decimal) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
  char* end = nullptr;
  const double value = ::strtod_l(decimal.c_str(), &end, c);
  Check(end == decimal.c_str() + decimal.size(), "strtod reads the whole decimal");
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<double> leading = tobrel::LeadingNumber(text);
  const double value = tobrel::NumericValue(text);
  Check(Same(value, leading.value_or(0.0)), "NumericValue is LeadingNumber or 0");
  Check(!std::isnan(value), "a text never reads as NaN");

  // Blanks are skipped wherever they stand.
  std::string packed = text;
  std::erase_if(packed, IsBlank);
  const std::optional<double> packedLeading = tobrel::LeadingNumber(packed);
  Check(leading.has_value() == packedLeading.has_value() &&
            (!leading || Same(*leading, *packedLeading)),
        "blanks change nothing");

  // Correctly rounded, the same bits as strtod in the C locale (a text of digits alone
  // among them).
  const std::string decimal = LeadingDecimal(packed);
  Check(leading.has_value() == !decimal.empty(), "a number exactly when the text begins with one");
  if (leading) {
    Check(Same(*leading, StrtodInTheCLocale(decimal)), "the value is strtod's");
  }

  // A whole number is one only when it counts exactly.
  if (const std::optional<std::uint64_t> whole = tobrel::WholeNumber(value)) {
    Check(*whole < (std::uint64_t{1} << 53U) && static_cast<double>(*whole) == value,
          "WholeNumber gives the value itself");
  }
  return 0;
}
