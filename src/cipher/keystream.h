#pragma once

#include <cstdint>

#include "platform/random.h"

namespace tobrel {

/// The key bytes of one message: the generator reset and seeded with the message's
/// KeySeed, five draws per character. Encryption and decryption take exactly one key byte
/// per character in text order, so both sides get the same byte for the same position.
class Keystream {
 public:
  explicit Keystream(double keySeed);

  /// The key byte of the next character. Inline, since it runs once per character inside
  /// the loops that format and parse message files.
  std::uint8_t nextKeyByte() {
    const unsigned v1 = PartValue(random_.nextInteger());
    const unsigned v2 = PartValue(random_.nextInteger());
    const unsigned v3 = PartValue(random_.nextInteger());
    const unsigned v4 = PartValue(random_.nextInteger());
    // The fifth draw chooses how the four values are paired before the pairs are combined.
    // Every pairing uses each value once, so the byte is the same for all of them; the draw
    // is still taken, since leaving it out would shift every later key byte.
    (void)random_.nextInteger();
    return static_cast<std::uint8_t>(v1 ^ v2 ^ v3 ^ v4);
  }

 private:
  /// floor(r * 255) + 1, from 1 to 255, for the draw r = u / 2^24. The single-precision draw
  /// times 255 is exact in double precision, so the floor is the integer (u * 255) >> 24;
  /// a draw just below 1 still gives 255.
  static unsigned PartValue(std::uint32_t u) { return ((u * 255U) >> 24U) + 1U; }

  Random random_;
};

}  // namespace tobrel
