#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/crypto.h"

namespace tobrel {

/// The seeded generator behind every key list and every keystream. Two installations that
/// seed it with the same double draw the same values, so its format is fixed for good
/// (format v1):
///
/// - seed(x): the key is BLAKE2b with a 32-byte output, no key, of the 12 ASCII bytes
///   "TOBREL-RND-1" followed by the 8 bytes of x's IEEE-754 binary64 encoding, least
///   significant byte first (-0.0 is taken as +0.0). The stream is ChaCha20 as in RFC 8439
///   with that key, a nonce of 12 zero bytes and the block counter from 0.
/// - next(): the next 3 stream bytes s0, s1, s2 give u = s0 + 256 s1 + 65536 s2, and the
///   draw is u / 2^24 as a float: exact, 0 <= r < 1.
///
/// Callers reset, then seed, then draw in a fixed order.
class Random {
 public:
  /// A generator in the state of reset().
  Random();
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;
  /// Wipes the key and the unread stream.
  ~Random();

  /// The fixed starting state: that of seed(0.0).
  void reset();

  /// Starts the stream that belongs to `value`, a finite double.
  void seed(double value);

  /// The next draw as the integer u, 0 <= u < 2^24.
  std::uint32_t nextInteger() {
    if (used_ == buffer_.size()) {
      refill();
    }
    const std::uint32_t u = std::uint32_t{buffer_[used_]} |
                            std::uint32_t{buffer_[used_ + 1]} << 8U |
                            std::uint32_t{buffer_[used_ + 2]} << 16U;
    used_ += 3;
    return u;
  }

  /// The next draw r = u / 2^24, with 0 <= r < 1.
  float next() { return DrawOf(nextInteger()); }

  /// The draw that the integer u stands for.
  static float DrawOf(std::uint32_t u) { return static_cast<float>(u) * 0x1p-24F; }

 private:
  void refill();

  // The stream is made 48 ChaCha20 blocks at a time. The buffer holds a whole number of
  // draws, so a draw never straddles two refills.
  static constexpr std::size_t kBlockBytes = 64;
  static constexpr std::size_t kBlocksPerRefill = 48;
  static_assert(kBlockBytes * kBlocksPerRefill % 3 == 0);

  ChaCha20Key key_{};
  std::array<unsigned char, kBlockBytes * kBlocksPerRefill> buffer_{};
  std::size_t used_ = 0;
  std::uint32_t nextBlock_ = 0;
};

}  // namespace tobrel
