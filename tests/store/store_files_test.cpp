/*
 * Checks the text helpers and readers of the store files. SplitLines, FirstLine and FirstLines
 * must agree on where lines end. NumberLine, TextLine and LinesFile write CR LF lines that read
 * back unchanged. KeyListAfterTaking and its byte form must drop keys the same way.
 * ParseNumberItem and the Read functions are checked on real files in a temporary folder,
 * including missing, folder and oversized targets.
 */
#include "store/store_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::TempFolder;
using support::WriteBytes;
using Lines = std::vector<std::string>;

TEST(StoreFiles, LinesEndAtCrLfLfOrCr) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},  // an empty line counts, a last line without an end too
      {"a\n\rb", {"a", "", "b"}},      // LF then CR are two ends
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(SplitLines(c.bytes), c.lines);
    // FirstLine must equal the first split line, or an empty string when the bytes hold no line at
    // all.
    EXPECT_EQ(FirstLine(c.bytes), c.lines.empty() ? "" : c.lines.front());
    // Counts run one past the number of lines, so asking for more lines than exist must give all
    // of them and no more.
    for (size_t count = 0; count <= c.lines.size() + 1; ++count) {
      const std::vector<std::string_view> first = FirstLines(c.bytes, count);
      const Lines expected(c.lines.begin(), c.lines.begin() + static_cast<std::ptrdiff_t>(
                                                                  std::min(count, c.lines.size())));
      EXPECT_EQ(Lines(first.begin(), first.end()), expected);
    }
  }
}

TEST(StoreFiles, WrittenLinesEndWithCrLfAndReadBack) {
  EXPECT_EQ(NumberLine(510), " 510 \r\n");
  EXPECT_EQ(NumberLine(0), " 0 \r\n");
  EXPECT_EQ(TextLine("0"), "0\r\n");
  EXPECT_EQ(LinesFile({"123", "", "45"}), "123\r\n\r\n45\r\n");
  EXPECT_EQ(LinesFile({}), "");

  // Keys of 200 and 299 digits and an empty line must survive writing and splitting unchanged.
  const Lines keys = {std::string(200, '7'), std::string(299, '0'), ""};
  EXPECT_EQ(SplitLines(LinesFile(keys)), keys);
  // 2^53 - 1, the largest whole number WholeNumber accepts, must pass through NumberLine and
  // ParseNumberItem exactly.
  EXPECT_EQ(ParseNumberItem(NumberLine(9007199254740991)).value, 9007199254740991.0);
}

TEST(StoreFiles, TakingKeysDropsThemFromTheTopAndAddsOneEmptyLine) {
  struct Case {
    Lines before;
    size_t taken;
    Lines after;
  };
  // Exactly one empty line is added however many keys are taken; taking at least as many as there
  // are lines leaves that empty line alone.
  const Case cases[] = {
      {{"k1", "k2", "k3"}, 1, {"k2", "k3", ""}},
      {{"k1", "k2", "k3", "k4", "", ""}, 3, {"k4", "", "", ""}},  // empty lines move up
      {{"k1", "k2"}, 2, {""}},                                    // a list of exactly D lines
      {{"k1"}, 5, {""}},
      {{}, 1, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before) + " less " + std::to_string(c.taken));
    EXPECT_EQ(KeyListAfterTaking(c.before, c.taken), c.after);
  }
}

// Taking keys straight from the bytes of a list writes what splitting it into lines, taking
// them and writing the rest would, whatever the line ends: those of a damaged or hand-edited
// list are made CR LF like any written line.
TEST(StoreFiles, TakingKeysFromTheBytesWritesWhatTheLinesWould) {
  const std::string key(230, '5');
  const std::string bytes[] = {
      "",
      "\r\n",
      key + "\r\n" + key + "\r\n\r\n",
      key + "\r\n" + key,  // no end after the last line
      "a\nb\rc\r\nd\n\re\r\r\nf",
      "\n\n\r\r",
      "a\r",
      "\rb\n",
  };
  for (const std::string& list : bytes) {
    // The longest list here splits into eight lines, so counts up to 8 include taking every line.
    for (size_t taken = 0; taken <= 8; ++taken) {
      SCOPED_TRACE(::testing::PrintToString(list) + " less " + std::to_string(taken));
      EXPECT_EQ(KeyListFileAfterTaking(list, taken),
                LinesFile(KeyListAfterTaking(SplitLines(list), taken)));
    }
  }
}

TEST(StoreFiles, ANumberFileGivesItsFirstItem) {
  struct Case {
    std::string bytes;
    bool present;
    std::optional<double> value;
  };
  // present says whether any non-blank item was found, and value is empty when that item does not
  // start with a number.
  const Case cases[] = {
      {" 510 \r\n", true, 510.0},
      {"0", true, 0.0},  // the bare form of start-up and resets
      {"0\r\n", true, 0.0},
      {" 7 \n", true, 7.0},
      {"\r\n\r\n  12\r\n99\r\n", true, 12.0},  // blank lines before the item are skipped
      {"5 abc\r\n", true, 5.0},
      {"-3\r\n", true, -3.0},
      {"2.5\r\n", true, 2.5},
      {"", false, std::nullopt},
      {" \t\r\n \r\n", false, std::nullopt},
      {"abc\r\n", true, std::nullopt},
      {"x 5\r\n", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const NumberItem item = ParseNumberItem(c.bytes);
    EXPECT_EQ(item.present, c.present);
    EXPECT_EQ(item.value, c.value);
  }
}

TEST(StoreFiles, ReadersReportMissingAndOversizedFiles) {
  TempFolder folder;
  RealFiles files;
  const fs::path file = folder.path() / "CIFRATORE.txt";
  EXPECT_THROW(ReadKeyList(files, file), FileError);
  EXPECT_THROW(ReadNumberFile(files, file), FileError);
  // ReadArchiveWindow must report a missing file too, even though its place and count could be
  // served from no bytes.
  EXPECT_THROW(ReadArchiveWindow(files, file, 5, 500), FileError);
  EXPECT_THROW(ReadKeyList(files, folder.path()), FileError);  // a folder is no file

  WriteBytes(file, "111\r\n222\r\n");
  EXPECT_EQ(ReadKeyList(files, file), (Lines{"111", "222"}));
  EXPECT_EQ(ReadFirstLine(files, file), "111");
  WriteBytes(file, "");
  EXPECT_EQ(ReadFirstLine(files, file), "");

  // One byte over kMaxStoreFileBytes is enough to be refused; the zero bytes added by the resize
  // are never read.
  fs::resize_file(file, kMaxStoreFileBytes + 1);
  EXPECT_THROW(ReadKeyList(files, file), FileError);
}

TEST(StoreFiles, TheArchiveWindowCountsEveryByteLineEndsIncluded) {
  TempFolder folder;
  const fs::path file = folder.path() / "ArchCifra.txt";
  RealFiles files;
  WriteBytes(file, "abcd\r\nef\xE8gh");  // 11 bytes; è is one character
  struct Case {
    std::uint64_t place;
    size_t count;
    std::string window;
  };
  // place counts bytes from 1: place 5 with count 4 gives bytes 5 to 8, CR LF then "ef". A count
  // running past the end is cut at byte 11, and a place past the end gives an empty window.
  const Case cases[] = {
      {1, 4, "abcd"}, {5, 4, "\r\nef"}, {8, 10, "f\xE8gh"}, {11, 1, "h"}, {12, 1, ""}, {99, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const ArchiveWindow read = ReadArchiveWindow(files, file, c.place, c.count);
    // length is the size of the whole file, whatever window was asked for.
    EXPECT_EQ(read.length, 11U);
    EXPECT_EQ(read.window, c.window);
  }
}

}  // namespace
}  // namespace tobrel
