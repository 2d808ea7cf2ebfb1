#include "cipher/key_list_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "store/layout.h"

namespace tobrel {

namespace {

/// The digit of each letter from 'a' to 'z'.
constexpr std::string_view kLetterDigits = "68225442798134013983898499";
static_assert(kLetterDigits.size() == 26);

/// A generator digit: the character whose code is floor(r * 10 + 48), in double precision.
char DrawDigit(Random& random) {
  return static_cast<char>(std::floor(static_cast<double>(random.next()) * 10.0 + 48.0));
}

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
  std::string list;
  list.reserve(static_cast<std::size_t>(kKeysPerList) * 302);
  for (int key = 0; key < kKeysPerList; ++key) {
    const int c1 = DrawDigit(random) - '0';
    const int c2 = DrawDigit(random) - '0';
    const int length = 200 + 10 * c1 + c2;
    for (int i = 0; i < length; ++i) {
      list.push_back(DrawDigit(random));
    }
    list += kLineEnd;
  }
  return list;
}

}  // namespace tobrel
