/*
 * Checks the conversions between Windows-1252 bytes and UTF-8. Every one of the 256 bytes must
 * survive a round trip, and text holding a letter with no Windows-1252 byte, or malformed UTF-8,
 * gives std::nullopt.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace tobrel {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  const std::string text = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(text), all);
}

TEST(Cp1252, MapsTheMarksOfTheProgram) {
  EXPECT_EQ(Cp1252ToUtf8("\xA9\xF7\xAB\xBB\xC8\xA4\x80"), "©÷«»È¤€");
  EXPECT_EQ(Utf8ToCp1252("Lunedì"), "Luned\xEC");
  EXPECT_EQ(Utf8ToCp1252("日本"), std::nullopt);  // no Windows-1252 byte
  EXPECT_EQ(Utf8ToCp1252("\xC3"), std::nullopt);  // malformed UTF-8
}

}  // namespace
}  // namespace tobrel
