#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "store/layout.h"
#include "store/number.h"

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

/// BaseName + ÷ + number + ".txt": the decrypted text of message `messageNumber`.
std::string DecryptedFileName(std::string_view baseName, double messageNumber);

/// BaseName + "_VER.txt": the verification copy of a text.
std::string VerificationCopyName(std::string_view baseName);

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

/// The bytes of the message file of `text`: line 1 its length, then for each character its
/// code XOR `mask()`, one value per line, in decimal, every line ended by CR LF. `mask` is
/// called once per character in text order (the keystream's next key byte, or a constant),
/// so the values are formatted as they are enciphered, straight into the one buffer that is
/// returned. Every value must be below 1000 (three digits); a larger one throws
/// std::length_error, since the buffer holds no more.
template <typename Mask>
std::string MessageFileBytes(std::string_view text, Mask&& mask) {
  constexpr std::size_t kCountLine = 20 + kLineEnd.size();  // up to 20 digits
  constexpr std::size_t kValueLine = 3 + kLineEnd.size();   // up to three digits
  std::string bytes(kCountLine + kValueLine * text.size(), '\0');
  char* out = bytes.data();
  const auto line = [&out](std::uint64_t value, std::size_t room) {
    out = std::to_chars(out, out + room, value).ptr;  // always fits, as the room says
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
  };
  line(text.size(), kCountLine - kLineEnd.size());
  for (const char c : text) {
    const unsigned value = static_cast<unsigned char>(c) ^ static_cast<unsigned>(mask());
    if (value > 999) {
      throw std::length_error("a message file value has more than three digits");
    }
    line(value, kValueLine - kLineEnd.size());
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

/// A message file read whole in one piece and parsed where it lies, line by line, each value
/// used as it is read. Only the first kReadLimit bytes are read: the longest text's values
/// take about a quarter of that, so a bigger file is damaged or hostile and costs no more
/// memory than this; whatever lies beyond the limit counts as missing. The count on line 1
/// is trusted only as far as the values go.
class MessageFileReader {
 public:
  static constexpr std::size_t kReadLimit = std::size_t{4} << 20U;

  /// Reads `file` through `files`; throws FileError when it cannot be opened or read.
  MessageFileReader(Files& files, const std::filesystem::path& file);

  /// The numeric value of line 1 (0 for a line that does not begin with a number); nothing
  /// when the file has no line at all.
  std::optional<double> readCount();

  /// The next line as a whole decimal number (blanks around it allowed); nothing at the end
  /// of the file or for a line that is not such a number.
  std::optional<int> readValue() {
    int value = 0;
    const char* const end = bytes_.data() + bytes_.size();
    const char* const next = ReadShortValue(bytes_.data() + at_, end, value);
    if (next == nullptr) {
      return readOtherValue();
    }
    at_ = static_cast<std::size_t>(next - bytes_.data());
    return value;
  }

  /// Reads up to `count` values as readValue() does, handing each to `take(value)`, which
  /// returns false to stop. True when `count` values were read and taken. The read position
  /// stays in a register across `take`, so a long message costs a few instructions a value.
  template <typename Take>
  bool readValues(std::uint64_t count, Take&& take) {
    const char* at = bytes_.data() + at_;
    const char* const end = bytes_.data() + bytes_.size();
    for (std::uint64_t i = 0; i < count; ++i) {
      int value = 0;
      if (const char* const next = ReadShortValue(at, end, value)) {
        at = next;
      } else {
        at_ = static_cast<std::size_t>(at - bytes_.data());
        const std::optional<int> other = readOtherValue();
        if (!other) {
          return false;
        }
        value = *other;
        at = bytes_.data() + at_;
      }
      if (!take(value)) {
        at_ = static_cast<std::size_t>(at - bytes_.data());
        return false;
      }
    }
    at_ = static_cast<std::size_t>(at - bytes_.data());
    return true;
  }

 private:
  /// The next line without its line end (CR LF, LF or CR); nothing at the end of the file.
  std::optional<std::string_view> readLine();
  std::optional<int> readOtherValue();

  /// The lines that encryption writes, one to three digits and CR LF, read at `at`: their
  /// value in `value` and the start of the next line, or nullptr for any other line, which
  /// readOtherValue() then reads the general way.
  static const char* ReadShortValue(const char* at, const char* end, int& value) {
    if (end - at < 3) {
      return nullptr;
    }
    const auto digit = [](char c) { return static_cast<unsigned>(c) - unsigned{'0'}; };
    unsigned number = digit(at[0]);
    if (number > 9) {
      return nullptr;
    }
    std::ptrdiff_t length = 1;
    for (; length < 3 && at + length != end && digit(at[length]) <= 9; ++length) {
      number = number * 10 + digit(at[length]);
    }
    if (end - at - length < 2 || at[length] != '\r' || at[length + 1] != '\n') {
      return nullptr;
    }
    value = static_cast<int>(number);
    return at + length + 2;
  }

  /// Only this much of a line counts; a longer value is no value.
  static constexpr std::size_t kMaxLine = 64;

  std::string bytes_;
  std::size_t at_ = 0;
};

/// The bytes of a decrypted text file, as decryption and the verification copy both write
/// them: `count` values read from `reader`, each XOR `mask()` (called once per value, in
/// order, after the value is read) giving one byte, then a line end. Nothing when `count`
/// is not a whole number up to kMaxTextLength, or a value is missing or gives no byte.
template <typename Mask>
std::optional<std::string> DecryptedTextBytes(MessageFileReader& reader, double count,
                                              Mask&& mask) {
  const std::optional<std::uint64_t> length = WholeNumber(count);
  if (!length || *length > kMaxTextLength) {
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(*length) + kLineEnd.size());
  const bool whole = reader.readValues(*length, [&text, &mask](int value) {
    const int byte = value ^ mask();
    if (byte > 255) {
      return false;
    }
    text.push_back(static_cast<char>(byte));
    return true;
  });
  if (!whole) {
    return std::nullopt;
  }
  text += kLineEnd;
  return text;
}

}  // namespace tobrel
