/*
 * Converts between filesystem paths and UTF-8 text in std::string by copying bytes through
 * std::u8string, so the text is read and produced as UTF-8.
 */
#include "platform/utf8_path.h"

namespace tobrel {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  // The char8_t bytes are copied one for one into chars, unchanged.
  return {utf8.begin(), utf8.end()};
}

std::string GenericUtf8OfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return {utf8.begin(), utf8.end()};
}

}  // namespace tobrel
