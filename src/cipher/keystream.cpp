#include "cipher/keystream.h"

#include <cmath>

namespace tobrel {

namespace {

/// floor(r * 255) + 1, from 1 to 255: the single-precision draw is scaled in double
/// precision, where the product is exact, so a draw just below 1 still gives 255.
unsigned partValue(float r) {
  return static_cast<unsigned>(std::floor(static_cast<double>(r) * 255.0)) + 1U;
}

}  // namespace

Keystream::Keystream(double keySeed) {
  random_.reset();
  random_.seed(keySeed);
}

std::uint8_t Keystream::NextKeyByte() {
  const unsigned v1 = partValue(random_.next());
  const unsigned v2 = partValue(random_.next());
  const unsigned v3 = partValue(random_.next());
  const unsigned v4 = partValue(random_.next());
  // The fifth draw chooses how the four values are paired before the pairs are combined.
  // Every pairing uses each value once, so the byte is the same for all of them; the draw
  // is still taken, since leaving it out would shift every later key byte.
  (void)random_.next();
  return static_cast<std::uint8_t>(v1 ^ v2 ^ v3 ^ v4);
}

}  // namespace tobrel
