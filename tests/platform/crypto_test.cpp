#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tobrel {
namespace {

// Known answers computed independently (Python's hashlib.blake2b, digest_size=32).
TEST(Crypto, Blake2b256HexKnownAnswers) {
  struct Case {
    std::string input;
    std::string hex;
  };
  const std::vector<Case> cases = {
      {"", "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
      {"abc", "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HashBlake2b256Hex(c.input), c.hex) << '"' << c.input << '"';
  }
}

// A stream started at a later block is the same stream from that block on, whatever the
// output buffer held before.
TEST(Crypto, ChaCha20StreamStartsAtTheGivenBlock) {
  ChaCha20Key key{};
  std::generate(key.begin(), key.end(),
                [n = 0]() mutable { return static_cast<unsigned char>(n++); });
  std::vector<unsigned char> whole(64 * 4, 0xAA);
  ChaCha20Stream(whole, key, 0);
  std::vector<unsigned char> tail(64 * 2, 0x55);
  ChaCha20Stream(tail, key, 2);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.begin() + 64 * 2));
  EXPECT_NE(std::vector<unsigned char>(whole.begin(), whole.begin() + 64),
            std::vector<unsigned char>(whole.begin() + 64, whole.begin() + 128));
}

}  // namespace
}  // namespace tobrel
