#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobrel {

/// File contents are Windows-1252 bytes; texts shown to the user are UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

/// The Windows-1252 bytes of a UTF-8 text, or nothing when a character has no such byte.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

}  // namespace tobrel
