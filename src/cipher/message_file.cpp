#include "cipher/message_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cipher/helpers.h"
#include "platform/utf8_path.h"
#include "store/number.h"

namespace tobrel {

std::string NumberText(double number) {
  char buffer[400];
  // Whole finite numbers print with %.0f, so 1e20 gives 100000000000000000000 where to_chars would
  // give 1e+20; 400 bytes hold the largest double's 309 digits.
  if (std::isfinite(number) && number == std::floor(number)) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", number);
    return {buffer, static_cast<size_t>(length)};
  }
  // Every other value, NaN and infinities included, takes to_chars' shortest round-trip form.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return {buffer, result.ptr};
}

std::optional<MessageName> SplitMessageFileName(std::string_view path) {
  // A path with no © at all is rejected before TailFromLastMark, which would throw on it.
  if (path.find(kFieldMark) == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string name = FileNameOfPath(path);
  const std::string tail = TailFromLastMark(path);
  if (tail.size() > name.size()) {
    return std::nullopt;  // the last mark stands in a folder's name, not in the file's
  }
  const std::optional<std::string> number = WithoutLastCharacters(TextAfterLastMark(path), 7);
  if (!number) {
    return std::nullopt;
  }
  // Example: for "dir/A©12cfr.txt" the name is "A©12cfr.txt", the tail "©12cfr.txt", the number
  // "12" once seven characters are cut, and BaseName "A".
  return MessageName{name.substr(0, name.size() - tail.size()), NumericValue(*number)};
}

std::optional<std::string> BaseNameOf(const std::filesystem::path& chosen) {
  // The last four are counted as UTF-8 characters, not bytes.
  return WithoutLastCharacters(FileNameOfPath(Utf8OfPath(chosen)), 4);
}

std::string DecryptedFileName(std::string_view baseName, double messageNumber) {
  return std::string(baseName) + "\u00F7" + NumberText(messageNumber) + ".txt";
}

std::string VerificationCopyName(std::string_view baseName) {
  return std::string(baseName) + "_VER.txt";
}

std::string MessageFileName(std::string_view baseName, double messageNumber) {
  return std::string(baseName) + std::string(kFieldMark) + NumberText(messageNumber) + "cfr.txt";
}

MessageFileReader::MessageFileReader(Files& files, const std::filesystem::path& file) {
  RequireFile(files, file, "il file non si apre");
  bytes_ = files.readStart(file, kReadLimit);
}

std::optional<std::string_view> MessageFileReader::readLine() {
  if (at_ == bytes_.size()) {
    return std::nullopt;
  }
  const std::string_view rest = std::string_view(bytes_).substr(at_);
  // On a last line with no line end find_first_of gives npos, so min caps the length at what is
  // left.
  const std::size_t length = std::min(rest.find_first_of("\r\n"), rest.size());
  at_ += length;
  if (at_ < bytes_.size()) {
    const bool carriageReturn = bytes_[at_] == '\r';
    ++at_;
    // CR LF counts as one line end; a lone CR or a lone LF counts as one too.
    if (carriageReturn && at_ < bytes_.size() && bytes_[at_] == '\n') {
      ++at_;
    }
  }
  return rest.substr(0, length);
}

std::optional<double> MessageFileReader::readCount() {
  const std::optional<std::string_view> line = readLine();
  if (!line) {
    return std::nullopt;
  }
  return NumericValue(line->substr(0, kMaxLine));
}

std::optional<int> MessageFileReader::readOtherValue() {
  std::optional<std::string_view> line = readLine();
  if (!line || line->size() > kMaxLine) {
    return std::nullopt;
  }
  std::string_view text = *line;
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading minus, so value < 0 rejects it; an empty line or trailing
  // non-digits also give nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tobrel
