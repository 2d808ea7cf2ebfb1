/*
 * Tests the message file format: a count line, then one decimal value per CR LF line, each value
 * being a character XORed with the next mask. MessageFileBytes writes it. MessageFileReader reads
 * the count with readCount, then values one at a time with readValue or in bulk with readValues.
 * DecryptedTextBytes combines a reader with a mask source to recover the text.
 */
#include "cipher/message_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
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
  // The base name drops the last extension, counted in characters; a name with no dot, or no name
  // at all, gives nullopt.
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
  // Each call returns the next mask, and at() throws if more masks are drawn than were listed.
  return [masks = std::move(masks), next = std::size_t{0}]() mutable { return masks.at(next++); };
}

TEST(MessageFile, WritesTheCountThenEachCharacterXorItsMaskOnePerLine) {
  EXPECT_EQ(MessageFileBytes("", MasksInOrder({})), "0\r\n");
  EXPECT_EQ(MessageFileBytes(std::string_view("\n\r\0\xFF", 4), MasksInOrder({0, 0, 0, 0})),
            "4\r\n10\r\n13\r\n0\r\n255\r\n");
  // Each character takes the next mask; the verification copy's 312 gives values above 255.
  EXPECT_EQ(MessageFileBytes("AAA", MasksInOrder({1, 0x41, 255})), "3\r\n64\r\n0\r\n190\r\n");
  // 0 ^ 312 = 312 and 255 ^ 312 = 455. A mask of 1000 is refused with length_error instead.
  EXPECT_EQ(MessageFileBytes(std::string_view("\0\xFF", 2), [] { return 312; }),
            "2\r\n312\r\n455\r\n");
  EXPECT_THROW(MessageFileBytes(std::string_view("\0", 1), [] { return 1000; }), std::length_error);
}

TEST(MessageFile, ReadsBackWhatItWrote) {
  TempFolder dir;
  const std::string text("\0\n\r\xA9\xFF\x07", 6);
  // Mask 0 writes each byte as its own value, so reading back must give the raw bytes, NUL, CR, LF
  // and 0xFF included.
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
  // Each case gives what readCount returns, then the results of successive readValue calls. A bad
  // line gives nullopt, but reading goes on with the next line, as the "x" between 1 and 2 shows.
  // The count never limits how many values are read.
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
  // The 65th character of a line is dropped, so the zeros followed by "5" read as count 0. In the
  // last case the "7" is byte kReadLimit, so the "8" after it is never read.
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
  // A missing file, or a folder, fails at construction with FileError.
  EXPECT_THROW(MessageFileReader(files, dir.path() / "missing.txt"), FileError);
  EXPECT_THROW(MessageFileReader(files, dir.path()), FileError);
}

TEST(MessageFile, ReadsValuesInBulkExactlyAsOneByOne) {
  // Lines of one to three digits and CR LF take the short way, every other line the general
  // one; a bulk read must agree with single reads on both, and leave the reader where a
  // single read would have left it.
  struct Case {
    std::string bytes;
    std::uint64_t count;
    int stopAt;  // the value that `take` refuses; -1 for none
    std::vector<int> taken;
    bool whole;
    std::optional<int> next;  // what a single read gives afterwards
  };
  // In the first case 1, 22 and 333 take the short way, and " 4 " and "0007" take the general one.
  // A bad line, too few values for the count, or a refused value each make the read return false.
  const Case cases[] = {
      {"5\r\n1\r\n22\r\n333\r\n 4 \r\n0007\r\n9\r\n", 5, -1, {1, 22, 333, 4, 7}, true, 9},
      {"3\r\n1\r\nx\r\n2\r\n", 3, -1, {1}, false, 2},
      {"2\n12\n7", 2, -1, {12, 7}, true, std::nullopt},
      {"2\r\n9\r\n8", 2, -1, {9, 8}, true, std::nullopt},
      {"9\r\n1\r\n2\r\n", 9, -1, {1, 2}, false, std::nullopt},
      {"3\r\n1\r\n2\r\n3\r\n", 3, 2, {1, 2}, false, 3},
      {"3\r\n12\r\r\n3\r\n", 3, -1, {12}, false, 3},
  };
  TempFolder dir;
  RealFiles files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(dir.path() / "m.txt", c.bytes);
    MessageFileReader reader(files, dir.path() / "m.txt");
    ASSERT_TRUE(reader.readCount());
    std::vector<int> taken;
    const bool whole = reader.readValues(c.count, [&](int value) {
      taken.push_back(value);
      // A refused value still reaches take, so stopAt 2 records 1 and 2 and leaves 3 for the next
      // single read.
      return value != c.stopAt;
    });
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(reader.readValue(), c.next);
  }
}

TEST(MessageFile, DecryptedTextTakesOneMaskPerValueAndRefusesWhatGivesNoByte) {
  TempFolder dir;
  RealFiles files;
  const auto decrypt = [&](const std::string& bytes, double count) {
    WriteBytes(dir.path() / "m.txt", bytes);
    MessageFileReader reader(files, dir.path() / "m.txt");
    reader.readCount();
    int masks = 0;
    std::optional<std::string> text = DecryptedTextBytes(reader, count, [&masks] {
      ++masks;
      return 1;
    });
    return std::pair(text, masks);
  };
  // With mask 1: 65 ^ 1 = 64 "@", 67 ^ 1 = 66 "B" and 255 ^ 1 = 254, and the text ends with CR LF.
  EXPECT_EQ(decrypt("3\r\n65\r\n 67 \r\n255\r\n", 3),
            std::pair(std::optional<std::string>("@B\xFE\r\n"), 3));
  // 300 ^ 1 = 301 is not a byte, so the text is refused after two masks. A value missing after 65
  // stops it after one mask.
  EXPECT_EQ(decrypt("2\r\n65\r\n300\r\n", 2), std::pair(std::optional<std::string>(), 2));
  EXPECT_EQ(decrypt("3\r\n65\r\n", 3), std::pair(std::optional<std::string>(), 1));
  // A count of 0 gives only the line end, while a count of 0.5 is refused before any mask is
  // drawn.
  EXPECT_EQ(decrypt("0\r\n", 0), std::pair(std::optional<std::string>("\r\n"), 0));
  EXPECT_EQ(decrypt("1\r\n65\r\n", 0.5), std::pair(std::optional<std::string>(), 0));
}

}  // namespace
}  // namespace tobrel
