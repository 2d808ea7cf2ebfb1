#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tobrel {

// The only door to libsodium. Each function starts the library on its first use, so a
// caller never has to remember to.

/// A BLAKE2b hash with a 32-byte output and no key.
using Blake2b256 = std::array<unsigned char, 32>;

/// A ChaCha20 key (RFC 8439).
using ChaCha20Key = std::array<unsigned char, 32>;

/// BLAKE2b-256 of `bytes`, no key.
Blake2b256 HashBlake2b256(std::span<const unsigned char> bytes);

/// BLAKE2b-256 of `bytes`, no key, as 64 lower-case hexadecimal digits.
std::string HashBlake2b256Hex(std::string_view bytes);

/// Fills `out` with the ChaCha20 stream of RFC 8439 under `key`, with a nonce of 12 zero
/// bytes, starting at block `firstBlock` (64 bytes a block). The caller keeps
/// firstBlock + out.size() / 64 within 2^32 blocks.
void ChaCha20Stream(std::span<unsigned char> out, const ChaCha20Key& key, std::uint32_t firstBlock);

/// Overwrites `bytes` with zeros in a way the compiler may not leave out.
void Wipe(std::span<unsigned char> bytes);

}  // namespace tobrel
