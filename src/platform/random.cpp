#include "platform/random.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "platform/crypto.h"

namespace tobrel {

namespace {

constexpr std::string_view kDomain = "TOBREL-RND-1";

}  // namespace

Random::Random() {
  reset();
}

Random::~Random() {
  Wipe(key_);
  Wipe(buffer_);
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
  key_ = HashBlake2b256(input);
  nextBlock_ = 0;
  used_ = buffer_.size();  // the first draw makes the first blocks
}

void Random::refill() {
  // 2^32 blocks are 256 GiB of stream, far beyond any key list or message.
  if (nextBlock_ > std::numeric_limits<std::uint32_t>::max() - kBlocksPerRefill) {
    throw std::length_error("the generator's stream is exhausted");
  }
  ChaCha20Stream(buffer_, key_, nextBlock_);
  nextBlock_ += kBlocksPerRefill;
  used_ = 0;
}

}  // namespace tobrel
