#include "cipher/message_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "folder/helpers.h"
#include "keys/number.h"

namespace tobrel {

std::string NumberText(double number) {
  char buffer[400];
  if (std::isfinite(number) && number == std::floor(number)) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", number);
    return {buffer, static_cast<size_t>(length)};
  }
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return {buffer, result.ptr};
}

std::optional<MessageName> SplitMessageFileName(std::string_view path) {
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
  return MessageName{name.substr(0, name.size() - tail.size()), NumericValue(*number)};
}

std::optional<std::string> BaseNameOf(const std::filesystem::path& chosen) {
  return WithoutLastCharacters(FileNameOfPath(chosen.string()), 4);
}

std::string MessageFileName(std::string_view baseName, double messageNumber) {
  return std::string(baseName) + std::string(kFieldMark) + NumberText(messageNumber) + "cfr.txt";
}

std::string MessageFileBytes(const std::vector<int>& values) {
  std::string bytes;
  bytes.reserve(values.size() * 5 + 12);
  bytes += std::to_string(values.size());
  bytes += "\r\n";
  for (const int value : values) {
    bytes += std::to_string(value);
    bytes += "\r\n";
  }
  return bytes;
}

MessageFileReader::MessageFileReader(const std::filesystem::path& file) {
  errno = 0;
  in_.open(file, std::ios::binary);
  std::error_code error;
  if (!in_ || std::filesystem::is_directory(file, error)) {
    throw ReadFailure(file, "il file non si apre");
  }
}

bool MessageFileReader::readLine() {
  lineLength_ = 0;
  lineTooLong_ = false;
  std::streambuf& buffer = *in_.rdbuf();
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      return lineLength_ > 0 || lineTooLong_;
    }
    if (c == '\n') {
      return true;
    }
    if (c == '\r') {
      if (buffer.sgetc() == '\n') {
        buffer.sbumpc();
      }
      return true;
    }
    if (lineLength_ < line_.size()) {
      line_[lineLength_++] = static_cast<char>(c);
    } else {
      lineTooLong_ = true;
    }
  }
}

std::optional<double> MessageFileReader::readCount() {
  if (!readLine()) {
    return std::nullopt;
  }
  return NumericValue(std::string_view(line_.data(), lineLength_));
}

std::optional<int> MessageFileReader::readValue() {
  if (!readLine() || lineTooLong_) {
    return std::nullopt;
  }
  std::string_view text(line_.data(), lineLength_);
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tobrel
