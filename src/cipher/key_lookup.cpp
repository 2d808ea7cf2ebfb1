#include "cipher/key_lookup.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "store/number.h"
#include "store/store_files.h"
#include "store/store_update.h"

namespace tobrel {

std::variant<DecryptionKey, KeyLookupFailure> FindDecryptionKey(const Workspace& workspace,
                                                                Files& files,
                                                                double messageNumber) {
  const StoreSide side = DecryptionSide(workspace);
  std::optional<std::uint64_t> counter;
  try {
    const NumberItem item = ReadNumberFile(files, side.counter);
    if (item.value) {
      // A counter that is not a whole number would send the lookup to the wrong keys and
      // make it overwrite archived ones, so it counts as unreadable.
      counter = WholeNumber(*item.value);
    }
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      throw;
    }
    // A counter file that is missing or not a file is unreadable like a damaged one.
  }
  if (!counter) {
    return KeyLookupFailure::CounterUnreadable;
  }
  const std::optional<std::uint64_t> n = WholeNumber(messageNumber);
  if (!n || *n == 0) {
    return KeyLookupFailure::KeyMissing;
  }
  DecryptionKey key;
  key.counter = *counter;
  try {
    // An archived key is the first line of its file; a key of the list is line n - h.
    const bool archived = *n <= *counter;
    key.offset = archived ? 0 : *n - *counter;
    std::string bytes = ReadStoreFile(files, archived ? UsedKeyFile(workspace, *n) : side.keyList);
    const std::uint64_t line = archived ? 1 : key.offset;
    const std::vector<std::string_view> lines = FirstLines(bytes, line);
    if (lines.size() < line) {
      return KeyLookupFailure::KeyMissing;  // also a file with no line at all
    }
    key.keyLine = lines.back();
    if (!archived) {
      key.listFile = std::move(bytes);
    }
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      throw;
    }
    return KeyLookupFailure::KeyMissing;
  }
  return key;
}

void TakeDecryptionKeys(const Workspace& workspace, Files& files, std::uint64_t messageNumber,
                        const DecryptionKey& key) {
  const StoreSide side = DecryptionSide(workspace);
  const std::vector<std::string_view> skipped = FirstLines(key.listFile, key.offset - 1);
  KeyStoreUpdate update(workspace);
  update.write(side.counter, NumberLine(messageNumber));
  for (std::uint64_t k = 1; k < key.offset; ++k) {
    update.write(UsedKeyFile(workspace, key.counter + k), TextLine(skipped.at(k - 1)));
  }
  update.write(UsedKeyFile(workspace, messageNumber), TextLine(key.keyLine));
  update.write(side.keyList, KeyListFileAfterTaking(key.listFile, key.offset));
  update.commit(files);
}

}  // namespace tobrel
