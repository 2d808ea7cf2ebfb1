#include "operations/folder_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "operations/list_build.h"
#include "platform/file_names.h"
#include "platform/folder_lock.h"
#include "platform/utf8_path.h"
#include "store/layout.h"
#include "store/store_files.h"
#include "store/store_update.h"
#include "store/workspace.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

/// A saved store never grows near this: two key lists and two archive texts of a few MiB at
/// most. The bound leaves room within the largest key store journal for the update that
/// brings such a store in.
constexpr std::uintmax_t kMaxFolderStoreBytes = 48U << 20U;
constexpr std::string_view kMaxSizeText = "48 MB";
constexpr std::string_view kMaxFileSizeText = "16 MB";

/// A save journal holds one store, its names and counts: never more than this.
constexpr std::uintmax_t kMaxSaveJournalBytes = 64U << 20U;

/// The four files of one direction of traffic, relative to the folder.
struct SideNames {
  std::string_view direction;
  std::string keyList;
  std::string counter;
  std::string position;
  std::string archive;
};

SideNames SideIn(std::string_view direction, const StoreSideNames& names) {
  return {direction, RelativePath(kChiaviFolderName, names.keyList),
          RelativePath(kChiaviFolderName, names.counter),
          RelativePath(kChiaviFolderName, names.position),
          RelativePath(kArchivioFolderName, names.archive)};
}

/// The encryption side, then the decryption side.
const std::array<SideNames, 2>& Sides() {
  static const std::array<SideNames, 2> sides = {SideIn("cifratura", kEncryptionSideNames),
                                                 SideIn("decifrazione", kDecryptionSideNames)};
  return sides;
}

/// True when `relative` names a file that a key store update may carry.
bool IsStorePath(const std::string& relative) {
  return JournalTarget(Workspace{}, {JournalRecord::Kind::Write, relative, {}}).has_value();
}

std::string FileName(std::string_view relative) {
  return std::string(relative.substr(relative.rfind('/') + 1));
}

const std::string* Find(const FolderStore& store, std::string_view relative) {
  const auto found = store.find(std::string(relative));
  return found == store.end() ? nullptr : &found->second;
}

/// The file as `incoming` brings it, or as `current` keeps it.
const std::string* Effective(const FolderStore& current, const FolderStore& incoming,
                             std::string_view relative) {
  const std::string* brought = Find(incoming, relative);
  return brought != nullptr ? brought : Find(current, relative);
}

double NumberIn(const std::string* bytes) {
  return bytes == nullptr ? 0.0 : ParseNumberItem(*bytes).value.value_or(0.0);
}

bool IsWholeNumber(const std::optional<double>& value, double highest) {
  return value && *value >= 0 && *value <= highest && std::floor(*value) == *value;
}

std::string Shown(double number) {
  std::array<char, 32> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() ? std::string(digits.data(), end) : std::string("?");
}

/// The file or folder `relative` ('/' between its parts) under `root`, with the platform's
/// own separators, so that paths shown to the user read as one.
fs::path Under(const fs::path& root, std::string_view relative) {
  fs::path path = root / PathFromUtf8(relative);
  return path.make_preferred();
}

void ReadFolder(Files& files, FolderStore& store, const fs::path& root, const std::string& prefix,
                std::uintmax_t& total) {
  const fs::path folder = prefix.empty() ? root : Under(root, prefix);
  // A status or a listing the system refuses is thrown with its cause: a store read without
  // that folder's files would be saved or taken in as if it had none.
  if (KindAt(files, folder) != EntryKind::Folder) {
    return;  // a folder without it brings none of its files
  }
  for (const FolderEntry& entry : files.listFolder(folder)) {
    if (entry.status.kind != EntryKind::File) {
      continue;
    }
    const fs::path& file = entry.path;
    const std::string relative = prefix + GenericUtf8OfPath(file.filename());
    if (NeverCopied(file) || !IsStorePath(relative)) {
      continue;
    }
    const std::uintmax_t size = entry.status.size;
    if (size > kMaxStoreFileBytes) {
      throw FolderStoreProblem("il file " + Utf8OfPath(file) + " è più grande di " +
                               std::string(kMaxFileSizeText));
    }
    total += size;
    if (total > kMaxFolderStoreBytes) {
      throw FolderStoreProblem(
          "i file delle chiavi, i testi archivio e INFO.txt sono insieme più grandi di " +
          std::string(kMaxSizeText));
    }
    store[relative] = files.readFile(file, kMaxStoreFileBytes);
  }
}

/// Makes every change of a save's journal under `root`, then flushes each folder it changed,
/// once.
void ApplySave(Files& files, const std::vector<JournalRecord>& records, const fs::path& root) {
  std::vector<fs::path> folders;
  for (const JournalRecord& record : records) {
    const fs::path target = Under(root, record.path);
    if (record.kind == JournalRecord::Kind::Write) {
      files.writeFile(target, record.bytes);
    } else if (KindAt(files, target) != EntryKind::Missing) {
      files.removeFile(target);
    }
    if (std::find(folders.begin(), folders.end(), target.parent_path()) == folders.end()) {
      folders.push_back(target.parent_path());
    }
  }
  for (const fs::path& folder : folders) {
    // The saved files on the disk once the save says it is done: the backup may be taken
    // away at once, and a later flush of the destination would make the journal's deletion
    // durable without them.
    files.flushFolder(folder);
  }
}

}  // namespace

bool NeverCopied(const fs::path& file) {
  const std::string name = Utf8OfPath(file.filename());
  return SameFileName(name, kJournalFileName) || name == kSaveJournalName ||
         IsFolderLockFile(file) || IsTemporaryFileName(name);
}

FolderStore ReadFolderStore(Files& files, const fs::path& root, bool honourSaveJournal) {
  FolderStore store;
  std::uintmax_t total = 0;
  const std::string archivio = std::string(kArchivioFolderName) + "/";
  const std::string chiavi = std::string(kChiaviFolderName) + "/";
  const std::string usate = RelativePath(kChiaviFolderName, kUsateFolderName) + "/";
  for (const std::string& prefix : {std::string(), archivio, chiavi, usate}) {
    ReadFolder(files, store, root, prefix, total);
  }
  const fs::path journal = root / kSaveJournalName;
  if (!honourSaveJournal) {
    return store;
  }
  EntryStatus found;
  try {
    found = files.status(journal);
  } catch (const FileError& error) {
    // A refusal of the system is told with its cause: a journal passed over would let a
    // save cut short be taken in as whole.
    if (error.isSystemFault()) {
      throw;
    }
    return store;
  }
  if (found.kind != EntryKind::File) {
    return store;
  }
  const FolderStoreProblem damaged(
      "un salvataggio in questa cartella è stato interrotto e il suo file " +
      std::string(kSaveJournalName) + " è danneggiato");
  if (found.size > kMaxSaveJournalBytes) {
    throw damaged;
  }
  const std::optional<std::vector<JournalRecord>> records =
      DecodeJournal(files.readFile(journal, kMaxSaveJournalBytes));
  if (!records) {
    throw damaged;
  }
  for (const JournalRecord& record : *records) {
    if (record.kind == JournalRecord::Kind::MakeFolder || !IsStorePath(record.path)) {
      throw damaged;
    }
    if (record.kind == JournalRecord::Kind::Write) {
      store[record.path] = record.bytes;
    } else {
      store.erase(record.path);
    }
  }
  return store;
}

std::optional<std::string> StoreDisagreement(const FolderStore& store) {
  for (const SideNames& side : Sides()) {
    for (const auto& [first, second] :
         {std::pair{side.keyList, side.counter}, std::pair{side.archive, side.position}}) {
      const bool hasFirst = Find(store, first) != nullptr;
      if (hasFirst != (Find(store, second) != nullptr)) {
        return "c'è il file " + FileName(hasFirst ? first : second) + " ma manca il file " +
               FileName(hasFirst ? second : first);
      }
    }
    if (const std::string* counter = Find(store, side.counter)) {
      const std::optional<double> used = ParseNumberItem(*counter).value;
      if (!IsWholeNumber(used, kKeysPerList)) {
        return "il file " + FileName(side.counter) + " non contiene un numero intero da 0 a " +
               std::to_string(kKeysPerList);
      }
      const std::vector<std::string> lines = SplitLines(*Find(store, side.keyList));
      const auto keys = static_cast<double>(
          std::count_if(lines.begin(), lines.end(),
                        [](const std::string& line) { return line.size() >= kMinKeyLength; }));
      if (keys > 0 && keys + *used != kKeysPerList) {
        return "il file " + FileName(side.keyList) + " contiene " + Shown(keys) +
               " chiavi, ma il file " + FileName(side.counter) + " dice che ne sono state usate " +
               Shown(*used) + ": insieme dovrebbero fare " + std::to_string(kKeysPerList);
      }
    }
    if (const std::string* position = Find(store, side.position)) {
      const double length = static_cast<double>(Find(store, side.archive)->size());
      if (!IsWholeNumber(ParseNumberItem(*position).value, length)) {
        return "il file " + FileName(side.position) +
               " non contiene una posizione valida nel file " + FileName(side.archive);
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> StoreRollbacks(const FolderStore& current, const FolderStore& incoming) {
  std::vector<std::string> found;
  for (const SideNames& side : Sides()) {
    const std::string* archiveNow = Find(current, side.archive);
    const std::string* archiveThen = Effective(current, incoming, side.archive);
    if (archiveNow == nullptr || archiveThen == nullptr || *archiveNow != *archiveThen) {
      continue;  // a new archive text brings new keys
    }
    const double positionNow = NumberIn(Find(current, side.position));
    const double positionThen = NumberIn(Effective(current, incoming, side.position));
    const double counterNow = NumberIn(Find(current, side.counter));
    const double counterThen = NumberIn(Effective(current, incoming, side.counter));
    if (positionThen < positionNow) {
      found.push_back(std::string(side.direction) + ": stesso testo " + FileName(side.archive) +
                      ", ma la posizione in " + FileName(side.position) + " torna da " +
                      Shown(positionNow) + " a " + Shown(positionThen));
    } else if (positionThen == positionNow && counterThen < counterNow) {
      found.push_back(std::string(side.direction) + ": stessa lista di chiavi, ma il contatore " +
                      FileName(side.counter) + " torna da " + Shown(counterNow) + " a " +
                      Shown(counterThen));
    }
  }
  return found;
}

bool DecryptionListChanges(const FolderStore& current, const FolderStore& incoming) {
  const SideNames& side = Sides()[1];
  const auto differs = [&](std::string_view relative) {
    const std::string* now = Find(current, relative);
    const std::string* then = Effective(current, incoming, relative);
    return (now == nullptr) != (then == nullptr) || (now != nullptr && *now != *then);
  };
  return differs(side.archive) || NumberIn(Find(current, side.position)) !=
                                      NumberIn(Effective(current, incoming, side.position));
}

void SaveFolderStore(Files& files, const FolderStore& store, const fs::path& destination) {
  std::vector<JournalRecord> records;
  records.reserve(store.size());
  for (const auto& [relative, bytes] : store) {
    records.push_back({JournalRecord::Kind::Write, relative, bytes});
  }
  // Used keys of an older list would pair wrong keys with this list's message numbers.
  std::vector<FolderEntry> usedKeys;
  try {
    usedKeys = files.listFolder(destination / kChiaviFolderName / kUsateFolderName);
  } catch (const FileError& error) {
    // A missing USATE lists no used keys for this save to remove; one the system refuses
    // to list could keep used keys of an older list, so that refusal is told.
    if (error.isSystemFault()) {
      throw;
    }
  }
  for (const FolderEntry& entry : usedKeys) {
    const std::string relative = RelativePath(RelativePath(kChiaviFolderName, kUsateFolderName),
                                              Utf8OfPath(entry.path.filename()));
    if (entry.status.kind == EntryKind::File && !store.contains(relative) &&
        IsStorePath(relative)) {
      records.push_back({JournalRecord::Kind::Remove, relative, {}});
    }
  }
  const fs::path journal = destination / kSaveJournalName;
  files.writeFile(journal, EncodeJournal(records));
  // The journal, on the disk before any store file of the previous backup is replaced.
  files.flushFolder(destination);
  // From here on the folder reads as `store`, whatever happens to the steps below.
  try {
    ApplySave(files, records, destination);
  } catch (const FileError&) {
    ApplySave(files, records, destination);  // once more; a second failure is reported
  }
  try {
    files.removeFile(journal);
  } catch (const FileError&) {
    // Every file is written: the journal left behind says the same, and the next save
    // replaces it.
  }
}

}  // namespace tobrel
