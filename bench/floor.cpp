// The floor: the least work that an encryption, a decryption and a key list build need, written
// plainly with libsodium and the C++ library alone, so that scripts/bench-report.py can time
// tobrel-cli's whole processes against it. It shares no code with the program on purpose: its
// output is compared byte for byte with tobrel-cli's, which proves that both did the same work.
//
//   floor cifra KEYFILE SOURCE MESSAGE    the message file of SOURCE, keyed by KEYFILE's line 1
//   floor decifra KEYFILE MESSAGE TEXT    the text of MESSAGE, with a line break after it
//   floor lista POSITIONFILE ARCHIVE LIST the 500-key list of the archive window after POSITION
//
// What each does and no more: read its inputs once each, derive the seed from the key's digits
// (or from the archive window), draw from the generator (BLAKE2b of the seed gives a ChaCha20
// key; three stream bytes per draw; five draws per character, two plus one per digit of a key),
// format the output into one buffer and write it once, durably: a temporary file, fsync, rename,
// fsync of its folder. It keeps no journal, no counter and no list of used keys, and checks its
// input only as far as needed not to crash. Exit status 0 when done, 1 otherwise.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

/// The seeded generator: BLAKE2b-256 of "TOBREL-RND-1" and the seed's eight bytes (least
/// significant first) keys ChaCha20 (RFC 8439, zero nonce, block counter from 0); each draw is
/// the integer u of the next three stream bytes, standing for u / 2^24.
class Generator {
 public:
  explicit Generator(double seed) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(seed == 0.0 ? 0.0 : seed);
    std::array<unsigned char, 20> input{};
    std::memcpy(input.data(), "TOBREL-RND-1", 12);
    for (int i = 0; i < 8; ++i) {
      input[static_cast<std::size_t>(12 + i)] = static_cast<unsigned char>(bits >> (8 * i));
    }
    crypto_generichash(key_.data(), key_.size(), input.data(), input.size(), nullptr, 0);
  }

  std::uint32_t next() {
    if (used_ == stream_.size()) {
      // A whole number of 64-byte blocks, and of 3-byte draws.
      stream_.fill(0);
      crypto_stream_chacha20_ietf_xor_ic(stream_.data(), stream_.data(), stream_.size(),
                                         kNonce.data(), block_, key_.data());
      block_ += static_cast<std::uint32_t>(stream_.size() / 64);
      used_ = 0;
    }
    const std::uint32_t u = stream_[used_] | std::uint32_t{stream_[used_ + 1]} << 8U |
                            std::uint32_t{stream_[used_ + 2]} << 16U;
    used_ += 3;
    return u;
  }

 private:
  static constexpr std::array<unsigned char, 12> kNonce{};
  std::array<unsigned char, 32> key_{};
  std::array<unsigned char, 64 * 3 * 64> stream_{};
  std::size_t used_ = stream_.size();
  std::uint32_t block_ = 0;
};

/// The key byte of the next character: four part values floor(r * 255) + 1 XORed, and a fifth
/// draw (the pairing selector) that changes nothing but is drawn all the same.
unsigned KeyByte(Generator& generator) {
  unsigned byte = 0;
  for (int i = 0; i < 4; ++i) {
    byte ^= ((generator.next() * 255U) >> 24U) + 1U;
  }
  (void)generator.next();
  return byte;
}

/// A digit of a key: floor(r * 10), exact in integers.
char KeyDigit(Generator& generator) {
  return static_cast<char>('0' + ((generator.next() * 10U) >> 24U));
}

bool ReadAll(const char* path, std::string& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) {
    return false;
  }
  bytes.resize(static_cast<std::size_t>(status.st_size));
  const ssize_t got = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  return got == static_cast<ssize_t>(bytes.size());
}

/// Writes `bytes` as `path`, durably: temporary file, fsync, rename, fsync of the folder.
bool WriteDurably(const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string temporary = folder + ".floor-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    return false;
  }
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
      ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) {
    ::close(dir);
  }
  return synced;
}

/// The value of a run of decimal digits, correctly rounded; 0 for none.
double ValueOfDigits(std::string_view digits) {
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

/// The seed of a key: the value of the digits of its file's first line.
bool ReadKeySeed(const char* keyFile, double& seed) {
  std::string key;
  if (!ReadAll(keyFile, key)) {
    return false;
  }
  seed = ValueOfDigits(std::string_view(key).substr(0, key.find_first_of("\r\n")));
  return seed != 0;
}

char* AppendLine(char* out, std::size_t value) {
  out = std::to_chars(out, out + 20, value).ptr;
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

int Encrypt(const char* keyFile, const char* sourceFile, const std::string& messageFile) {
  double seed = 0;
  std::string text;
  if (!ReadKeySeed(keyFile, seed) || !ReadAll(sourceFile, text)) {
    return 1;
  }
  Generator generator(seed);
  std::string message(22 + 5 * text.size(), '\0');
  char* out = AppendLine(message.data(), text.size());
  for (const char c : text) {
    out = AppendLine(out, static_cast<unsigned char>(c) ^ KeyByte(generator));
  }
  message.resize(static_cast<std::size_t>(out - message.data()));
  return WriteDurably(messageFile, message) ? 0 : 1;
}

int Decrypt(const char* keyFile, const char* messageFile, const std::string& textFile) {
  double seed = 0;
  std::string message;
  if (!ReadKeySeed(keyFile, seed) || !ReadAll(messageFile, message)) {
    return 1;
  }
  const char* at = message.data();
  const char* const end = at + message.size();
  std::size_t count = 0;
  at = std::from_chars(at, end, count).ptr;
  Generator generator(seed);
  std::string text;
  text.reserve(count + 2);
  for (std::size_t i = 0; i < count; ++i) {
    while (at != end && (*at == '\r' || *at == '\n')) {
      ++at;
    }
    unsigned value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || value > 255) {
      return 1;
    }
    at = next;
    text.push_back(static_cast<char>(value ^ KeyByte(generator)));
  }
  text += "\r\n";
  return WriteDurably(textFile, text) ? 0 : 1;
}

int BuildList(const char* positionFile, const char* archiveFile, const std::string& listFile) {
  std::string position;
  if (!ReadAll(positionFile, position)) {
    return 1;
  }
  const std::size_t digits = position.find_first_not_of(' ');
  std::uint64_t previous = 0;
  if (digits == std::string::npos ||
      std::from_chars(position.data() + digits, position.data() + position.size(), previous).ec !=
          std::errc()) {
    return 1;
  }
  const std::uint64_t place = previous == 0 ? 5 : previous + 505;

  // The 500 characters of the archive text from `place` (counted from 1), read alone.
  const int fd = ::open(archiveFile, O_RDONLY | O_CLOEXEC);
  std::array<char, 500> window{};
  const bool read =
      fd >= 0 && ::pread(fd, window.data(), window.size(), static_cast<off_t>(place - 1)) ==
                     static_cast<ssize_t>(window.size());
  if (fd >= 0) {
    ::close(fd);
  }
  if (!read) {
    return 1;
  }
  constexpr std::string_view kLetterDigits = "68225442798134013983898499";
  std::string digitString;
  for (const char c : window) {
    if (c >= 'a' && c <= 'z') {
      digitString.push_back(kLetterDigits[static_cast<std::size_t>(c - 'a')]);
    }
  }
  const auto digitAt = [&](std::size_t at) {
    return at <= digitString.size() ? digitString[at - 1] : '\0';
  };
  const char d5 = digitAt(5);
  const char d8 = digitAt(8);
  const std::size_t a =
      d5 == '\0' ? 1 : std::min<std::size_t>(static_cast<std::size_t>(d5 - '0') + 1, 9);
  const std::size_t b =
      d8 == '\0' ? 1 : std::min<std::size_t>(static_cast<std::size_t>(d8 - '0') + 1, 9);
  const std::size_t start = a + b;
  std::string lengthText = "2";
  for (const char d : start % 2 == 1 ? std::array{d8, d5} : std::array{d5, d8}) {
    if (d != '\0') {
      lengthText.push_back(d);
    }
  }
  std::size_t length = 0;
  std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
  const std::string_view stretch = start <= digitString.size()
                                       ? std::string_view(digitString).substr(start - 1, length)
                                       : std::string_view();

  Generator generator(ValueOfDigits(stretch));
  std::string list(500 * 301, '\0');
  char* out = list.data();
  for (int key = 0; key < 500; ++key) {
    const int c1 = KeyDigit(generator) - '0';
    const int c2 = KeyDigit(generator) - '0';
    for (int i = 0; i < 200 + 10 * c1 + c2; ++i) {
      *out++ = KeyDigit(generator);
    }
    *out++ = '\r';
    *out++ = '\n';
  }
  list.resize(static_cast<std::size_t>(out - list.data()));
  return WriteDurably(listFile, list) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc == 5 ? argv[1] : "";
  if (sodium_init() < 0) {
    return 1;
  }
  if (command == "cifra") {
    return Encrypt(argv[2], argv[3], argv[4]);
  }
  if (command == "decifra") {
    return Decrypt(argv[2], argv[3], argv[4]);
  }
  if (command == "lista") {
    return BuildList(argv[2], argv[3], argv[4]);
  }
  std::fputs(
      "usage: floor cifra KEYFILE SOURCE MESSAGE | decifra KEYFILE MESSAGE TEXT |"
      " lista POSITIONFILE ARCHIVE LIST\n",
      stderr);
  return 2;
}
