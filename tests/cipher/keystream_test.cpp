/*
 * Checks the keystream against seeds and key bytes listed in a test-data file, and checks that
 * seeds of equal numeric value give equal bytes.
 */
#include "cipher/keystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/number.h"

namespace tobrel {
namespace {

TEST(Keystream, MatchesTheKnownKeyBytes) {
  std::ifstream vectors(TOBREL_TESTDATA "/keystream_vectors.txt");
  ASSERT_TRUE(vectors) << "keystream_vectors.txt not found";
  int checked = 0;
  for (std::string line; std::getline(vectors, line);) {
    // Every other line holds a seed followed by the key bytes it must produce, in order.
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::string seedText;
    fields >> seedText;
    SCOPED_TRACE(seedText.substr(0, 20));
    Keystream keystream(NumericValue(seedText));
    for (int expected = 0; fields >> expected;) {
      EXPECT_EQ(keystream.nextKeyByte(), expected);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

TEST(Keystream, KeysOfTheSameValueGiveTheSameBytes) {
  Keystream a(NumericValue(std::string(250, '7')));
  Keystream b(NumericValue(std::string(250, '7') + " "));
  // b adds only a trailing space and c adds one more digit. So b must match a on every byte, and c
  // must differ on more than 900 of 1000.
  Keystream c(NumericValue(std::string(250, '7') + "1"));
  std::vector<int> differ;
  for (int i = 0; i < 1000; ++i) {
    const int byte = a.nextKeyByte();
    EXPECT_EQ(b.nextKeyByte(), byte);
    differ.push_back(byte != c.nextKeyByte());
  }
  EXPECT_GT(std::count(differ.begin(), differ.end(), 1), 900);
}

}  // namespace
}  // namespace tobrel
