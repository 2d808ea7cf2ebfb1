/*
 * Compares folder entry names as case-insensitive systems do: trailing dots and spaces are cut
 * first, then bytes compare with only ASCII A-Z folded.
 */
#include "platform/file_names.h"

#include <algorithm>

namespace tobrel {

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view WithoutTrailingDotsAndSpaces(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    name.remove_suffix(1);
  }
  return name;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  a = WithoutTrailingDotsAndSpaces(a);
  b = WithoutTrailingDotsAndSpaces(b);
  // Lengths must match too: "a." equals "A", but "ab" does not equal "a".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace tobrel
