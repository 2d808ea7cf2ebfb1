#include "platform/random.h"

#include <sodium.h>

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace tobrel {

namespace {

constexpr std::string_view kDomain = "TOBREL-RND-1";

}  // namespace

Random::Random() {
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium could not be initialised");
  }
  reset();
}

Random::~Random() {
  sodium_memzero(key_.data(), key_.size());
  sodium_memzero(buffer_.data(), buffer_.size());
}

void Random::reset() {
  seed(0.0);
}

void Random::seed(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
  std::array<unsigned char, kDomain.size() + 8> input{};
  std::memcpy(input.data(), kDomain.data(), kDomain.size());
  for (std::size_t i = 0; i < 8; ++i) {
    input[kDomain.size() + i] = static_cast<unsigned char>(bits >> (8 * i));
  }
  crypto_generichash(key_.data(), key_.size(), input.data(), input.size(), nullptr, 0);
  nextBlock_ = 0;
  used_ = buffer_.size();  // the first draw makes the first blocks
}

void Random::refill() {
  // 2^32 blocks are 256 GiB of stream, far beyond any key list or message.
  if (nextBlock_ > std::numeric_limits<std::uint32_t>::max() - kBlocksPerRefill) {
    throw std::length_error("the generator's stream is exhausted");
  }
  static constexpr std::array<unsigned char, crypto_stream_chacha20_ietf_NONCEBYTES> kNonce{};
  // The keystream itself is the XOR of the stream with zeros.
  std::memset(buffer_.data(), 0, buffer_.size());
  crypto_stream_chacha20_ietf_xor_ic(buffer_.data(), buffer_.data(), buffer_.size(), kNonce.data(),
                                     nextBlock_, key_.data());
  nextBlock_ += kBlocksPerRefill;
  used_ = 0;
}

}  // namespace tobrel
