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

  /// The key byte of the next character.
  std::uint8_t NextKeyByte();

 private:
  Random random_;
};

}  // namespace tobrel
