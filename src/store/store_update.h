#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// One change of a key store update, as the journal records it.
struct JournalRecord {
  enum class Kind : char {
    Write = 'W',       ///< replace (or create) the file with `bytes`
    Remove = 'D',      ///< delete the file when it exists
    MakeFolder = 'M',  ///< create the folder USATE when it is missing
  };
  Kind kind = Kind::Write;
  /// Relative to LAVORO, with '/' between the parts: "CHIAVI/CodiceCfr.txt".
  std::string path;
  std::string bytes;

  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

/// Changes to several key store files that take effect together: after an interruption at
/// any point the store is wholly as before or wholly as after, once RecoverKeyStore has run.
///
/// The whole new content of every file it writes, and every file it deletes, is first
/// written to the journal (CHIAVI/Provv.txt) under a checksum; then the changes are made;
/// then the journal is deleted. Only files directly in CHIAVI, CHIAVI/USATE or ARCHIVIO,
/// and INFO.txt, can be changed. Every operation that reads the store runs RecoverKeyStore
/// first.
///
///   KeyStoreUpdate update(workspace);
///   update.write(side.keyList, LinesFile(keys));
///   update.write(side.counter, NumberLine(n));
///   update.commit(files);
class KeyStoreUpdate {
 public:
  explicit KeyStoreUpdate(const Workspace& workspace);

  // write and remove take only files directly in CHIAVI (the journal excepted), in USATE or
  // in ARCHIVIO, and INFO.txt; any other path is a mistake of the caller and throws
  // std::invalid_argument.

  /// Replaces `file` (or creates it) with `bytes`.
  void write(const std::filesystem::path& file, std::string bytes);

  /// Deletes `file` when it exists.
  void remove(const std::filesystem::path& file);

  /// Creates USATE when it is missing; otherwise deletes every file in it, as it stands now.
  /// Throws FileError when USATE cannot be listed (or is no folder).
  void emptyUsedKeys(Files& files);

  /// Throws FileError, changing nothing, when commit would refuse the update before writing
  /// its journal: an update already pending, a file where a folder belongs, a missing
  /// folder, an update too large for the journal. Lets a caller check before its own writes.
  void check(Files& files) const;

  /// Makes the changes, in the order they were given.
  ///
  /// Throws FileError only when nothing has changed: an update already pending, a file
  /// where a folder belongs, a journal that cannot be written. Once the journal is written
  /// the update is durable and counts as done: a change that fails is tried once more with
  /// the whole journal, and when it fails again the journal stays for the next
  /// RecoverKeyStore, which every operation runs first. A journal that cannot be deleted
  /// after every change is made only rewrites the same contents when replayed.
  void commit(Files& files);

  [[nodiscard]] const std::vector<JournalRecord>& records() const { return records_; }

 private:
  void add(JournalRecord::Kind kind, const std::filesystem::path& file, std::string bytes);
  [[nodiscard]] std::uintmax_t journalBytes() const;

  Workspace workspace_;
  std::vector<JournalRecord> records_;
};

/// What RecoverKeyStore found.
enum class Recovery {
  NothingPending,  ///< no journal
  Completed,       ///< a complete journal was applied again and deleted
  Discarded,       ///< an incomplete, damaged or foreign journal was deleted unapplied
};

/// Finishes or discards an update left behind by an interruption. A journal is applied only
/// when it is complete, its checksum holds and every path in it names a file directly in
/// CHIAVI or in CHIAVI/USATE (or USATE itself, to create it); anything else is deleted
/// unapplied. Throws FileError when the journal cannot be read, applied or deleted; the
/// journal then stays for the next attempt.
Recovery RecoverKeyStore(const Workspace& workspace, Files& files);

/// RecoverKeyStore that also hands back, when it completes a journal, the changes it made.
Recovery RecoverKeyStore(const Workspace& workspace, Files& files,
                         std::vector<JournalRecord>* applied);

/// The same, with the journal's status as the caller has just looked at it (`journal`), so
/// that it is not looked at twice.
Recovery RecoverKeyStore(const Workspace& workspace, Files& files,
                         std::vector<JournalRecord>* applied, const EntryStatus& journal);

// ---- The journal's format, for the transaction and its tests.
//
//   "TOBREL-PROVV-1\n"
//   per change: kind, ' ', path length, ' ', byte count, '\n', path, bytes, '\n'
//   "END ", the BLAKE2b-256 of everything before it in lower-case hex, '\n'

/// The journal of `records`.
std::string EncodeJournal(const std::vector<JournalRecord>& records);

/// The records of a journal, or nothing when it is incomplete, damaged or foreign.
std::optional<std::vector<JournalRecord>> DecodeJournal(std::string_view bytes);

/// Where a record may act: the absolute path of a file directly in CHIAVI (not the journal,
/// not USATE), in CHIAVI/USATE or in ARCHIVIO, or of INFO.txt, for writes and deletes;
/// USATE itself for MakeFolder; nothing for every other path.
std::optional<std::filesystem::path> JournalTarget(const Workspace& workspace,
                                                   const JournalRecord& record);

}  // namespace tobrel
