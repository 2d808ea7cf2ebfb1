#include "cipher/message_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "support/temp_folder.h"

namespace tobrel {
namespace {

using support::TempFolder;
using support::WriteBytes;

TEST(MessageFile, NamesAndBaseNames) {
  EXPECT_EQ(MessageFileName("Lettera", 12), "Lettera©12cfr.txt");
  EXPECT_EQ(MessageFileName("x", 500), "x©500cfr.txt");
  EXPECT_EQ(NumberText(1e20), "100000000000000000000");
  struct Case {
    const char* chosen;
    std::optional<std::string> baseName;
  };
  const Case cases[] = {
      {"/w/Lettera.txt", "Lettera"}, {"/w/caffè.txt", "caffè"},  // characters, not bytes
      {"/w/nota.©xt", "nota"},       {"/w/a.txt", "a"},         {"/w/.txt", ""},
      {"/w/abc", std::nullopt},      {"/w/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(BaseNameOf(PathFromUtf8(c.chosen)), c.baseName);
  }
}

/// A mask that hands out `masks` in order, as the keystream hands out key bytes.
auto MasksInOrder(std::vector<unsigned> masks) {
  return [masks = std::move(masks), next = std::size_t{0}]() mutable { return masks.at(next++); };
}

TEST(MessageFile, WritesTheCountThenEachCharacterXorItsMaskOnePerLine) {
  EXPECT_EQ(MessageFileBytes("", MasksInOrder({})), "0\r\n");
  EXPECT_EQ(MessageFileBytes(std::string_view("\n\r\0\xFF", 4), MasksInOrder({0, 0, 0, 0})),
            "4\r\n10\r\n13\r\n0\r\n255\r\n");
  // Each character takes the next mask; the verification copy's 312 gives values above 255.
  EXPECT_EQ(MessageFileBytes("AAA", MasksInOrder({1, 0x41, 255})), "3\r\n64\r\n0\r\n190\r\n");
  EXPECT_EQ(MessageFileBytes(std::string_view("\0\xFF", 2), [] { return 312; }),
            "2\r\n312\r\n455\r\n");
  EXPECT_THROW(MessageFileBytes(std::string_view("\0", 1), [] { return 1000; }), std::length_error);
}

TEST(MessageFile, ReadsBackWhatItWrote) {
  TempFolder dir;
  const std::string text("\0\n\r\xA9\xFF\x07", 6);
  WriteBytes(dir.path() / "m.txt", MessageFileBytes(text, [] { return 0; }));
  RealFiles files;
  MessageFileReader reader(files, dir.path() / "m.txt");
  EXPECT_EQ(reader.readCount(), 6.0);
  for (const char c : text) {
    EXPECT_EQ(reader.readValue(), static_cast<unsigned char>(c));
  }
  EXPECT_EQ(reader.readValue(), std::nullopt);
}

TEST(MessageFile, ReaderStopsAtTheFirstFaultWithoutTrustingTheCount) {
  struct Case {
    std::string bytes;
    std::optional<double> count;
    std::vector<std::optional<int>> values;
  };
  const Case cases[] = {
      {"", std::nullopt, {}},
      {"Caro Bruno,\r\n", 0.0, {std::nullopt}},
      {"99999999999\r\n5\r\n", 99999999999.0, {5, std::nullopt}},
      {"2\n 7 \r12", 2.0, {7, 12, std::nullopt}},  // any line end; blanks around a value
      {"3\r\n1\r\nx\r\n2\r\n", 3.0, {1, std::nullopt, 2}},
      {"2\r\n-1\r\n1.5\r\n", 2.0, {std::nullopt, std::nullopt}},
      {"1\r\n" + std::string(100000, '1') + "\r\n4\r\n", 1.0, {std::nullopt, 4}},
      {"1\r\n\r\n", 1.0, {std::nullopt, std::nullopt}},
      {"4\r\n007\r\n1234\r\n99999999999\r\n255", 4.0, {7, 1234, std::nullopt, 255, std::nullopt}},
      {"2\r\n12\r\r\n3\n", 2.0, {12, std::nullopt, 3, std::nullopt}},
      // Only the first 64 characters of a line count.
      {std::string(64, '0') + "5\r\n1\r\n", 0.0, {1}},
      {"1\r\n" + std::string(64, ' ') + "1\r\n" + std::string(64, '1') + "\r\n",
       1.0,
       {std::nullopt, std::nullopt, std::nullopt}},
      // Nothing beyond the first kReadLimit bytes is read: the last value there is 7, not 78.
      {"1\r\n" + std::string(MessageFileReader::kReadLimit - 5, ' ') + "\r78\r\n",
       1.0,
       {std::nullopt, 7, std::nullopt}},
  };
  TempFolder dir;
  RealFiles files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    WriteBytes(dir.path() / "m.txt", c.bytes);
    MessageFileReader reader(files, dir.path() / "m.txt");
    EXPECT_EQ(reader.readCount(), c.count);
    for (const std::optional<int>& value : c.values) {
      EXPECT_EQ(reader.readValue(), value);
    }
  }
  EXPECT_THROW(MessageFileReader(files, dir.path() / "missing.txt"), FileError);
  EXPECT_THROW(MessageFileReader(files, dir.path()), FileError);
}

}  // namespace
}  // namespace tobrel
