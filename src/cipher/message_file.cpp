#include "cipher/message_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "folder/helpers.h"
#include "keys/number.h"

namespace tobrel {

namespace {

/// Lines longer than this are no number of a message file; only their start is kept.
constexpr size_t kMaxLine = 64;

/// The number of bytes that the last `count` UTF-8 characters of `text` take.
std::optional<size_t> bytesOfLastCharacters(std::string_view text, size_t count) {
  size_t bytes = 0;
  for (size_t seen = 0; seen < count; ++seen) {
    do {
      if (bytes == text.size()) {
        return std::nullopt;
      }
      ++bytes;
    } while ((static_cast<unsigned char>(text[text.size() - bytes]) & 0xC0U) == 0x80U);
  }
  return bytes;
}

}  // namespace

std::string NumberText(double number) {
  char buffer[400];
  const int length = std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(number));
  return {buffer, static_cast<size_t>(length)};
}

std::optional<std::string> BaseNameOf(const std::filesystem::path& chosen) {
  const std::string name = FileNameOfPath(chosen.string());
  const std::optional<size_t> extension = bytesOfLastCharacters(name, 4);
  if (!extension) {
    return std::nullopt;
  }
  return name.substr(0, name.size() - *extension);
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

MessageFileReader::MessageFileReader(const std::filesystem::path& file)
    : in_(file, std::ios::binary) {
  std::error_code error;
  if (!in_ || std::filesystem::is_directory(file, error)) {
    throw FileError("leggere il file", file, "il file non si apre");
  }
}

std::optional<std::string> MessageFileReader::readLine() {
  std::string line;
  lineTooLong_ = false;
  std::streambuf& buffer = *in_.rdbuf();
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      if (line.empty() && !lineTooLong_) {
        return std::nullopt;
      }
      return line;
    }
    if (c == '\n') {
      return line;
    }
    if (c == '\r') {
      if (buffer.sgetc() == '\n') {
        buffer.sbumpc();
      }
      return line;
    }
    if (line.size() < kMaxLine) {
      line.push_back(static_cast<char>(c));
    } else {
      lineTooLong_ = true;
    }
  }
}

std::optional<double> MessageFileReader::readCount() {
  const std::optional<std::string> line = readLine();
  if (!line) {
    return std::nullopt;
  }
  return NumericValue(*line);
}

std::optional<int> MessageFileReader::readValue() {
  const std::optional<std::string> line = readLine();
  if (!line || lineTooLong_) {
    return std::nullopt;
  }
  const std::string text = TrimSpaces(*line);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tobrel
