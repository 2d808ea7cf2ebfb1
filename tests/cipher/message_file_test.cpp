#include "cipher/message_file.h"

#include <gtest/gtest.h>

#include "platform/utf8_path.h"
#include "support/temp_folder.h"

namespace tobrel {
namespace {

using testing::TempFolder;
using testing::writeBytes;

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

TEST(MessageFile, WritesTheCountThenOneValuePerLine) {
  EXPECT_EQ(MessageFileBytes({}), "0\r\n");
  EXPECT_EQ(MessageFileBytes({10, 13, 0, 255}), "4\r\n10\r\n13\r\n0\r\n255\r\n");
}

TEST(MessageFile, ReadsBackWhatItWrote) {
  TempFolder dir;
  const std::vector<int> values = {0, 10, 13, 169, 255, 7};
  writeBytes(dir.path() / "m.txt", MessageFileBytes(values));
  MessageFileReader reader(dir.path() / "m.txt");
  EXPECT_EQ(reader.readCount(), 6.0);
  for (const int value : values) {
    EXPECT_EQ(reader.readValue(), value);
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
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    writeBytes(dir.path() / "m.txt", c.bytes);
    MessageFileReader reader(dir.path() / "m.txt");
    EXPECT_EQ(reader.readCount(), c.count);
    for (const std::optional<int>& value : c.values) {
      EXPECT_EQ(reader.readValue(), value);
    }
  }
  EXPECT_THROW(MessageFileReader(dir.path() / "missing.txt"), FileError);
  EXPECT_THROW(MessageFileReader{dir.path()}, FileError);
}

}  // namespace
}  // namespace tobrel
