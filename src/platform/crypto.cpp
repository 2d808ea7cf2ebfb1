/*
 * Wraps libsodium for unkeyed BLAKE2b-256 hashing, as raw bytes or hexadecimal, for the IETF
 * ChaCha20 keystream under a fixed all-zero nonce, and for zeroing memory. The hash and stream
 * functions first call StartSodium, whose static flag runs sodium_init only once and throws when
 * it failed.
 */
#include "platform/crypto.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace tobrel {

namespace {

// A change to either array type or to libsodium's sizes breaks the build instead of overrunning a
// buffer.
static_assert(std::tuple_size_v<Blake2b256> == crypto_generichash_BYTES);
static_assert(std::tuple_size_v<ChaCha20Key> == crypto_stream_chacha20_ietf_KEYBYTES);

/// Starts libsodium once; sodium_init is safe to call again, this only saves the calls.
void StartSodium() {
  // A failed start is remembered too, so every later call throws again.
  static const bool started = sodium_init() >= 0;
  if (!started) {
    throw std::runtime_error("libsodium could not be initialised");
  }
}

}  // namespace

Blake2b256 HashBlake2b256(std::span<const unsigned char> bytes) {
  StartSodium();
  Blake2b256 hash{};
  crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
  return hash;
}

std::string HashBlake2b256Hex(std::string_view bytes) {
  const Blake2b256 hash =
      HashBlake2b256({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
  // 32 bytes give 64 digits, plus the terminator sodium_bin2hex writes.
  std::array<char, 2 * std::tuple_size_v<Blake2b256> + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  // The terminator is dropped, leaving exactly 64 characters.
  return {hex.data(), hex.size() - 1};
}

void ChaCha20Stream(std::span<unsigned char> out, const ChaCha20Key& key,
                    std::uint32_t firstBlock) {
  StartSodium();
  // With the nonce fixed, only the key and firstBlock choose the stream.
  static constexpr std::array<unsigned char, crypto_stream_chacha20_ietf_NONCEBYTES> kNonce{};
  // The stream itself is the XOR of the stream with zeros.
  std::memset(out.data(), 0, out.size());
  crypto_stream_chacha20_ietf_xor_ic(out.data(), out.data(), out.size(), kNonce.data(), firstBlock,
                                     key.data());
}

void Wipe(std::span<unsigned char> bytes) {
  sodium_memzero(bytes.data(), bytes.size());
}

}  // namespace tobrel
