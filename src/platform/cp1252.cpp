/*
 * Converts text between Windows-1252 bytes and UTF-8. Decoding maps each byte to a code point,
 * through kHigh for 0x80 to 0x9F and as the same value for any other byte, and writes it as UTF-8.
 * Encoding decodes UTF-8 one character at a time and maps it back: directly where the value fits,
 * by a search of kHigh otherwise. Malformed UTF-8, or a character with no byte, makes the whole
 * conversion fail instead of being replaced.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>

namespace tobrel {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined map
// to the C1 control of the same value, as Windows itself converts them.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  // For example, 0x80 gives kHigh[0] = 0x20AC, and 0xE9 gives 0xE9.
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t{byte};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

/// Decodes one UTF-8 character at `i`, advancing `i`; nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 1;
  char32_t c = lead;
  if (lead >= 0xF0) {
    length = 4;
    c = lead & 0x07U;
  } else if (lead >= 0xE0) {
    length = 3;
    c = lead & 0x0FU;
  } else if (lead >= 0xC0) {
    length = 2;
    c = lead & 0x1FU;
  } else if (lead >= 0x80) {
    // A continuation byte where a character should start is malformed.
    return std::nullopt;
  }
  if (i + length > text.size()) {
    // A sequence cut off by the end of the text is malformed.
    return std::nullopt;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto follow = static_cast<unsigned char>(text[i + k]);
    if ((follow & 0xC0U) != 0x80U) {
      return std::nullopt;
    }
    c = (c << 6) | (follow & 0x3FU);
  }
  // `i` moves only on success. The caller stops at the first failure, so its loop cannot stall.
  i += length;
  return c;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    AppendUtf8(out, CodePointOf(static_cast<unsigned char>(byte)));
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const std::optional<char32_t> c = NextCodePoint(text, i);
    if (!c) {
      return std::nullopt;
    }
    // Below 0x80 and from 0xA0 to 0xFF the code point equals its byte.
    if (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF)) {
      out.push_back(static_cast<char>(*c));
      continue;
    }
    bool found = false;
    for (unsigned k = 0; k < kHigh.size(); ++k) {
      if (kHigh[k] == *c) {
        // Index k in kHigh stands for byte 0x80 + k, so 0x20AC at index 0 gives 0x80.
        out.push_back(static_cast<char>(0x80 + k));
        found = true;
        break;
      }
    }
    if (!found) {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace tobrel
