// The key list and counter readers: the lines of a key list (CR LF, LF or CR ends), the item
// of a counter or position file, the readers that take them from disk, and the decryption's
// key lookup that reads both.
//
// Input: the counter file (a random-length string), a message number, then the key list.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cipher/key_lookup.h"
#include "fuzz_support.h"
#include "store/store_files.h"

namespace fs = std::filesystem;

namespace {

using tobrel::fuzz::Check;

/// The lines of a text by a second road: every line end made a LF, then cut at each LF.
std::vector<std::string> LinesByHand(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
    } else {
      text.push_back(bytes[i]);
    }
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void CheckKeyList(const std::string& bytes, const fs::path& file) {
  const std::vector<std::string> lines = tobrel::SplitLines(bytes);
  Check(lines == LinesByHand(bytes), "the lines end at CR LF, LF or CR");
  Check(tobrel::SplitLines(tobrel::LinesFile(lines)) == lines, "written lines read back");
  tobrel::RealFiles files;
  Check(tobrel::ReadKeyList(files, file) == lines, "the file reads as its bytes");
  Check(tobrel::ReadFirstLine(files, file) == (lines.empty() ? std::string() : lines.front()),
        "the first line is the first of the lines");
}

void CheckCounter(const std::string& bytes, const fs::path& file) {
  const tobrel::NumberItem item = tobrel::ParseNumberItem(bytes);
  Check(item.present == (bytes.find_first_not_of(" \t\r\n") != std::string::npos),
        "an item is present unless the file holds only blanks");
  Check(item.present || !item.value, "no value without an item");
  Check(!item.value || !std::isnan(*item.value), "never NaN");
  tobrel::RealFiles files;
  const tobrel::NumberItem read = tobrel::ReadNumberFile(files, file);
  Check(read.present == item.present && read.value == item.value, "the file reads as its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string counter = input.ConsumeRandomLengthString(64);
  const auto messageNumber = static_cast<double>(input.ConsumeIntegralInRange<int>(-2, 1000));
  const std::string keyList = input.ConsumeRemainingBytesAsString();

  const tobrel::Workspace workspace{tobrel::fuzz::ScratchFolder()};
  const tobrel::StoreSide side = tobrel::DecryptionSide(workspace);
  tobrel::fuzz::WriteBytes(side.keyList, keyList);
  tobrel::fuzz::WriteBytes(side.counter, counter);

  CheckKeyList(keyList, side.keyList);
  CheckCounter(counter, side.counter);

  // The lookup: key n of the list is line n - counter; every key before the counter would be
  // archived in USATE, which holds none here.
  tobrel::RealFiles files;
  const auto found = tobrel::FindDecryptionKey(workspace, files, messageNumber);
  if (const auto* key = std::get_if<tobrel::DecryptionKey>(&found)) {
    const std::vector<std::string> lines = tobrel::SplitLines(keyList);
    Check(key->fromList() && key->offset >= 1 && key->offset <= lines.size() &&
              key->keyLine == lines[key->offset - 1] &&
              static_cast<double>(key->counter + key->offset) == messageNumber,
          "the key found is line n - counter of the list");
  }
  return 0;
}
