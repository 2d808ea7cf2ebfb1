#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tobrel {

/// The files of a working folder (LAVORO or a saved copy of it) that only make sense
/// together: INFO.txt, the files directly in ARCHIVIO and in CHIAVI, and the used keys in
/// CHIAVI/USATE. Each is keyed by its path relative to the folder, parts joined by '/'
/// ("CHIAVI/CodiceCfr.txt"), and holds its bytes.
using FolderStore = std::map<std::string, std::string>;

/// A folder whose store cannot be saved or taken: `what()` is the Italian reason, one
/// sentence without a final stop, ready to be shown.
class FolderStoreProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The file a save writes into its destination, complete, before it changes any store file
/// there: the whole new store and the used keys to delete. A saved folder holding it reads
/// as the journal says, so an interrupted save leaves either the previous backup or the new
/// one, never a mix. The next save replaces it; a complete save deletes it.
inline constexpr std::string_view kSaveJournalName = "SalvaProvv.txt";

/// The one rule for what folder copies leave out, wherever the file lies: a key store
/// journal (of any case), the save journal, the lock file and the temporary file of a
/// whole-file write cut short.
bool NeverCopied(const std::filesystem::path& file);

/// The store of the folder `root`, read through `files`. With `honourSaveJournal`, a save journal
/// found there takes effect over the files on disk. Throws FileError for a file that cannot be read
/// and FolderStoreProblem for a file or a whole store too large, or a save journal damaged.
FolderStore ReadFolderStore(Files& files, const std::filesystem::path& root,
                            bool honourSaveJournal);

/// Why the files of `store` cannot belong together (a key list without its counter, a
/// counter that does not match its list, ...), in Italian; nothing when they can.
std::optional<std::string> StoreDisagreement(const FolderStore& store);

/// What taking `incoming` over `current` would bring back, one Italian line per side: the
/// same archive text (by content) with an earlier position, or the same position with a
/// lower counter. A file that `incoming` does not hold stays as in `current`.
std::vector<std::string> StoreRollbacks(const FolderStore& current, const FolderStore& incoming);

/// True when the key store update of `incoming` builds the decryption list from another
/// archive text or position than `current`: the used keys kept now belong to another list.
bool DecryptionListChanges(const FolderStore& current, const FolderStore& incoming);

/// Writes `store` over the store files of the saved folder `destination` as one change:
/// first the save journal, then each file, then the used keys that `store` lacks are
/// deleted, then the journal. The folders ARCHIVIO, CHIAVI and CHIAVI/USATE must exist.
/// Throws FileError; once the journal is written, the folder reads as `store`.
void SaveFolderStore(Files& files, const FolderStore& store,
                     const std::filesystem::path& destination);

}  // namespace tobrel
