#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tobrel {

// Drawing a key list from a window of an archive text: pure functions, no files. The list
// build of the operations layer reads the window and writes the list.

/// The characters of an archive text that one list is drawn from, and the keys in a list.
inline constexpr std::size_t kArchiveWindowLength = 500;
inline constexpr int kKeysPerList = 500;

/// The digits that the letters 'a' to 'z' of `window` stand for, in order; every other byte
/// (capitals, accented letters, digits, blanks, line ends) gives none.
std::string DigitStringOf(std::string_view window);

/// The stretch of the digit string whose value seeds the list: it starts at the place
/// chosen by the 5th and 8th digits and is 200 to 299 digits long (shorter when the digit
/// string ends earlier, empty when it starts beyond its end).
struct SeedStretch {
  std::size_t start = 0;   ///< s, counted from 1
  std::size_t length = 0;  ///< m, the length asked for
  std::string digits;

  friend bool operator==(const SeedStretch&, const SeedStretch&) = default;
};
SeedStretch SeedStretchOf(std::string_view digitString);

/// The key list file that the generator, reset and seeded with `listSeed`, gives: 500 lines
/// of 200 to 299 digits, each length drawn just before its digits.
std::string DrawKeyList(double listSeed);

}  // namespace tobrel
