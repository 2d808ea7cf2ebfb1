#include "cipher/keystream.h"

namespace tobrel {

namespace {

/// floor(r * 255) + 1, from 1 to 255, for the draw r = u / 2^24. The single-precision draw
/// times 255 is exact in double precision, so the floor is the integer (u * 255) >> 24;
/// a draw just below 1 still gives 255.
unsigned partValue(std::uint32_t u) {
  return ((u * 255U) >> 24U) + 1U;
}

}  // namespace

Keystream::Keystream(double keySeed) {
  random_.reset();
  random_.seed(keySeed);
}

std::uint8_t Keystream::NextKeyByte() {
  const unsigned v1 = partValue(random_.nextInteger());
  const unsigned v2 = partValue(random_.nextInteger());
  const unsigned v3 = partValue(random_.nextInteger());
  const unsigned v4 = partValue(random_.nextInteger());
  // The fifth draw chooses how the four values are paired before the pairs are combined.
  // Every pairing uses each value once, so the byte is the same for all of them; the draw
  // is still taken, since leaving it out would shift every later key byte.
  (void)random_.nextInteger();
  return static_cast<std::uint8_t>(v1 ^ v2 ^ v3 ^ v4);
}

}  // namespace tobrel
