#include "cipher/key_list_drawing.h"

#include <algorithm>

#include "platform/random.h"
#include "store/layout.h"

namespace tobrel {

namespace {

/// The digit of each letter from 'a' to 'z'.
constexpr std::string_view kLetterDigits = "68225442798134013983898499";
static_assert(kLetterDigits.size() == 26);

/// A generator digit: the character whose code is floor(r * 10 + 48), in double precision.
/// With r = u / 2^24 every step of that is exact, so it is 48 + floor(10 u / 2^24), which
/// the integers give without a call to floor.
char DrawDigit(Random& random) {
  return static_cast<char>('0' + ((random.nextInteger() * 10U) >> 24U));
}

/// The longest key line: 200 + 10 * 9 + 9 digits, then the line end.
constexpr std::size_t kMaxKeyLine = 299 + kLineEnd.size();

}  // namespace

std::string DigitStringOf(std::string_view window) {
  std::string digits;
  digits.reserve(window.size());
  for (const char c : window) {
    if (c >= 'a' && c <= 'z') {
      digits.push_back(kLetterDigits[static_cast<std::size_t>(c - 'a')]);
    }
  }
  return digits;
}

SeedStretch SeedStretchOf(std::string_view digitString) {
  const auto digitAt = [&](std::size_t place) {
    return place <= digitString.size() ? digitString.substr(place - 1, 1) : std::string_view();
  };
  const auto valueOf = [](std::string_view digits) {
    std::size_t value = 0;
    for (const char c : digits) {
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
  };
  const std::string_view d5 = digitAt(5);
  const std::string_view d8 = digitAt(8);
  const std::size_t a = std::min<std::size_t>(valueOf(d5) + 1, 9);
  const std::size_t b = std::min<std::size_t>(valueOf(d8) + 1, 9);

  SeedStretch stretch;
  stretch.start = a + b;
  const std::string lengthDigits = "2" + std::string(stretch.start % 2 == 1 ? d8 : d5) +
                                   std::string(stretch.start % 2 == 1 ? d5 : d8);
  stretch.length = valueOf(lengthDigits);
  if (stretch.start <= digitString.size()) {
    stretch.digits = digitString.substr(stretch.start - 1, stretch.length);
  }
  return stretch;
}

std::string DrawKeyList(double listSeed) {
  Random random;
  random.reset();
  random.seed(listSeed);
  // Written through a pointer into room for the longest keys, then cut to what was drawn.
  std::string list(static_cast<std::size_t>(kKeysPerList) * kMaxKeyLine, '\0');
  char* out = list.data();
  for (int key = 0; key < kKeysPerList; ++key) {
    const int c1 = DrawDigit(random) - '0';
    const int c2 = DrawDigit(random) - '0';
    const int length = 200 + 10 * c1 + c2;
    for (int i = 0; i < length; ++i) {
      *out++ = DrawDigit(random);
    }
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
  }
  list.resize(static_cast<std::size_t>(out - list.data()));
  return list;
}

}  // namespace tobrel
