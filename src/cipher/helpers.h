#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tobrel {

/// The separator inside message file names: © (U+00A9), as UTF-8.
inline constexpr std::string_view kFieldMark = "\u00A9";

/// `text` without its leading and trailing spaces (code 32 only; tabs stay).
std::string TrimSpaces(std::string_view text);

/// The trimmed text after the last FieldMark; the whole trimmed text when there is none.
std::string TextAfterLastMark(std::string_view text);

/// The trimmed text from the last FieldMark (included) to the end.
/// Throws std::invalid_argument when `text` holds no FieldMark.
std::string TailFromLastMark(std::string_view text);

/// `text` less its last `count` characters (UTF-8 characters, not bytes); nothing when it
/// has fewer.
std::optional<std::string> WithoutLastCharacters(std::string_view text, std::size_t count);

/// The trimmed text after the last path separator ('/' here; '\' and '/' on Windows);
/// the whole trimmed text when there is none, empty when the path ends with a separator.
std::string FileNameOfPath(std::string_view path);

}  // namespace tobrel
