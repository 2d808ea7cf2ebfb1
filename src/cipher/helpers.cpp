/*
 * Gives the string helpers that read message file names: trimming spaces, taking the text after or
 * from the last © mark, cutting UTF-8 characters from the end, and taking the last path component.
 * All work on byte views and return new strings.
 */
#include "cipher/helpers.h"

#include <stdexcept>

namespace tobrel {

namespace {

#ifdef _WIN32
constexpr std::string_view kPathSeparators = "\\/";
#else
constexpr std::string_view kPathSeparators = "/";
#endif

}  // namespace

std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Empty or all-space text gives an empty string; past this check a non-space exists, so last is
  // found too.
  if (first == std::string_view::npos) {
    return {};
  }
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string TextAfterLastMark(std::string_view text) {
  const size_t mark = text.rfind(kFieldMark);
  // The mark is two bytes in UTF-8, so skipping kFieldMark.size() steps past both.
  return TrimSpaces(mark == std::string_view::npos ? text : text.substr(mark + kFieldMark.size()));
}

std::string TailFromLastMark(std::string_view text) {
  const size_t mark = text.rfind(kFieldMark);
  if (mark == std::string_view::npos) {
    throw std::invalid_argument("the text holds no field mark");
  }
  return TrimSpaces(text.substr(mark));
}

std::optional<std::string> WithoutLastCharacters(std::string_view text, std::size_t count) {
  std::size_t end = text.size();
  for (std::size_t dropped = 0; dropped < count; ++dropped) {
    if (end == 0) {
      return std::nullopt;
    }
    --end;
    // Example: "aé" is 61 C3 A9; dropping one character moves end from 3 to 2, then past
    // continuation byte A9 to 1, leaving "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
      --end;  // a continuation byte belongs to the character that starts before it
    }
  }
  return std::string(text.substr(0, end));
}

std::string FileNameOfPath(std::string_view path) {
  // Each separator byte counts separately, so on Windows whichever of '\' or '/' comes last wins.
  const size_t separator = path.find_last_of(kPathSeparators);
  return TrimSpaces(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace tobrel
