#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// The key of one received message, and where it came from.
struct DecryptionKey {
  std::string keyLine;
  /// The decryption counter h: the highest message decrypted with the current list.
  std::uint64_t counter = 0;
  /// n - h when the key came from the list (1 for its first line); 0 for an archived key.
  std::uint64_t offset = 0;
  /// The whole key list as it was read to find a key of the list; empty for an archived key.
  /// Taking the keys works on these bytes instead of reading the list again: the working
  /// folder stays locked from the lookup to the taking, so the list cannot change between.
  std::string listFile;
  [[nodiscard]] bool fromList() const { return offset >= 1; }
};

enum class KeyLookupFailure {
  CounterUnreadable,  ///< CodiceDcf.txt missing, empty, or not a whole number
  KeyMissing,         ///< the archived key or the list line does not exist
};

/// Finds the key of message `messageNumber`: its archived key in USATE when the message is
/// not above the counter, otherwise line n - h of Decifratore.txt. A message number that is
/// not a whole number of at least 1 has no key. Writes nothing.
/// Throws FileError when the system refused to read a store file (an input/output error, a
/// permission): no fault of the store, and the user must be told what happened. A missing
/// or damaged file is a KeyLookupFailure.
std::variant<DecryptionKey, KeyLookupFailure> FindDecryptionKey(const Workspace& workspace,
                                                                Files& files, double messageNumber);

/// Records, as one key store update, that the keys up to `messageNumber` are taken: the
/// counter becomes n, every key skipped over and the key itself are archived in USATE, and
/// the list loses its first `offset` lines and gains one empty line. Only for a key found in
/// the list by FindDecryptionKey, whose list it rewrites. Throws FileError.
void TakeDecryptionKeys(const Workspace& workspace, Files& files, std::uint64_t messageNumber,
                        const DecryptionKey& key);

}  // namespace tobrel
