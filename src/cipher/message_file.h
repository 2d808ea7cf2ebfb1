#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tobrel {

/// The most characters a text may have to be encrypted or verified.
inline constexpr std::uintmax_t kMaxTextLength = 200'000;

/// The decimal text of a message number or count: for a whole number its digits alone (no
/// sign for positives, no leading zeros, no exponent), otherwise the shortest exact form.
std::string NumberText(double number);

/// The name of a chosen source file without its folder and without its last four
/// characters (normally ".txt"); nothing when the name is shorter than four characters.
std::optional<std::string> BaseNameOf(const std::filesystem::path& chosen);

/// BaseName + © + number + "cfr.txt".
std::string MessageFileName(std::string_view baseName, double messageNumber);

/// What a message file's name carries: the text before its last © and the number after it.
struct MessageName {
  std::string baseName;
  double messageNumber = 0;

  friend bool operator==(const MessageName&, const MessageName&) = default;
};

/// Splits the chosen path of a message file at its last ©: BaseName is the file name up to
/// that mark, the number is the value of what follows it less its last seven characters
/// ("cfr.txt"). Nothing when the file name holds no © or is too short to split.
std::optional<MessageName> SplitMessageFileName(std::string_view path);

/// The bytes of a message file: the count of values on line 1, then one value per line, in
/// decimal, every line ended by CR LF.
std::string MessageFileBytes(const std::vector<int>& values);

/// Reads a message file line by line, so that a damaged or hostile file costs no more
/// memory than one short line whatever its count claims.
class MessageFileReader {
 public:
  /// Opens `file`; throws FileError when it cannot be opened.
  explicit MessageFileReader(const std::filesystem::path& file);

  /// The numeric value of line 1 (0 for a line that does not begin with a number); nothing
  /// when the file has no line at all.
  std::optional<double> readCount();

  /// The next line as a whole decimal number (blanks around it allowed); nothing at the end
  /// of the file or for a line that is not such a number.
  std::optional<int> readValue();

 private:
  /// The next line without its line end: its first kMaxLine characters, kept in `line_`;
  /// false at the end of the file. Sets `lineTooLong_` for a longer line.
  bool readLine();

  static constexpr std::size_t kMaxLine = 64;

  std::ifstream in_;
  std::array<char, kMaxLine> line_{};
  std::size_t lineLength_ = 0;
  bool lineTooLong_ = false;
};

}  // namespace tobrel
