#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tobrel {

/// The path named by UTF-8 text. Every path built from a `std::string` goes through here:
/// a plain `std::string` would be read in the ANSI code page on Windows.
std::filesystem::path PathFromUtf8(std::string_view utf8);

/// The path as UTF-8 text, the form every name and message of the program uses.
std::string Utf8OfPath(const std::filesystem::path& path);

/// The path as UTF-8 text with '/' between its parts on every platform.
std::string GenericUtf8OfPath(const std::filesystem::path& path);

}  // namespace tobrel
