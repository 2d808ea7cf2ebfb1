// The message file as the decryption meets it: a chosen path whose name is split at its last
// © into a base name and a message number, and a file read as a count, then value by value.
//
// Input: a path (up to 300 bytes, as FuzzedDataProvider cuts a random-length string), a
// whole number for a name the encryption gives, then the bytes of the message file.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cipher/helpers.h"
#include "cipher/message_file.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

using tobrel::fuzz::Check;

void CheckSplit(const std::string& path) {
  const std::optional<tobrel::MessageName> split = tobrel::SplitMessageFileName(path);
  if (!split) {
    return;
  }
  // The base name is the file name up to its last ©, never part of a folder's name.
  const std::string name = tobrel::FileNameOfPath(path);
  Check(name.starts_with(split->baseName) &&
            name.substr(split->baseName.size()).starts_with(tobrel::kFieldMark),
        "the base name is the file name up to its last mark");
}

void CheckNameRoundTrip(std::string base, std::uint64_t number) {
  // A base name as a chosen source file can give one: no separator, no leading blank.
  std::erase(base, '/');
  base.erase(0, base.find_first_not_of(' '));
  number %= std::uint64_t{1} << 53U;  // counted exactly by a double
  const std::string name = tobrel::MessageFileName(base, static_cast<double>(number));
  const std::optional<tobrel::MessageName> split = tobrel::SplitMessageFileName("/m/" + name);
  Check(split && split->baseName == base && split->messageNumber == static_cast<double>(number),
        "a message file name splits back into its base name and number");
}

void CheckReader(const std::string& bytes) {
  const fs::path file = tobrel::fuzz::ScratchFolder() / "message.txt";
  tobrel::fuzz::WriteBytes(file, bytes);
  tobrel::RealFiles files;
  tobrel::MessageFileReader reader(files, file);
  const std::optional<double> count = reader.readCount();
  Check(count.has_value() == !bytes.empty(), "a file with any byte has a first line");
  // Every value takes at least one byte, so the values end before the bytes do.
  std::size_t values = 0;
  while (const std::optional<int> value = reader.readValue()) {
    Check(*value >= 0, "a value is never negative");
    ++values;
    Check(values <= bytes.size(), "the reader ends with the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string path = input.ConsumeRandomLengthString(300);
  const auto number = input.ConsumeIntegral<std::uint64_t>();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  CheckSplit(path);
  CheckNameRoundTrip(path, number);
  CheckReader(bytes);
  return 0;
}
