#include "store/store_update.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/crypto.h"
#include "platform/file_names.h"
#include "platform/utf8_path.h"
#include "store/layout.h"
#include "store/store_files.h"

namespace tobrel {

namespace {

constexpr std::string_view kMagic = "TOBREL-PROVV-1\n";
constexpr std::string_view kTrailerStart = "END ";
constexpr size_t kHexDigits = size_t{2} * std::tuple_size_v<Blake2b256>;
constexpr size_t kTrailerSize = kTrailerStart.size() + kHexDigits + 1;

/// A journal is never larger than this: it holds a few store files, each refused above
/// kMaxStoreFileBytes, and the names of the used keys.
constexpr std::uintmax_t kMaxJournalBytes = 64U << 20U;

/// The longest line of kind and counts that begins a change: kind, blank, two counts of up to
/// 21 characters with a blank between, line end.
constexpr std::size_t kMaxRecordHead = 2 + 2 * 21 + 1;

/// The longest count the journal's format accepts, in digits; more cannot be a real one.
constexpr size_t kMaxCountDigits = 12;

/// The journal's closing checksum: BLAKE2b-256 of its body, in hexadecimal.
std::string Checksum(std::string_view body) {
  return HashBlake2b256Hex(body);
}

/// Reads a decimal count ending at `end`, taking it off the front of `rest`.
std::optional<size_t> TakeCount(std::string_view& rest, char end) {
  const size_t stop = rest.find(end);
  if (stop == 0 || stop == std::string_view::npos || stop > kMaxCountDigits) {
    return std::nullopt;
  }
  size_t count = 0;
  const auto [ptr, error] = std::from_chars(rest.data(), rest.data() + stop, count);
  if (error != std::errc() || ptr != rest.data() + stop) {
    return std::nullopt;
  }
  rest.remove_prefix(stop + 1);
  return count;
}

/// The longest name of a folder entry that file systems take, in bytes. A journal naming a
/// longer one could never be applied.
constexpr size_t kMaxNameBytes = 255;

/// True when `name` names one entry of a folder and nothing beyond it.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == ".." ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
#ifdef _WIN32
  if (name.find(':') != std::string_view::npos) {
    return false;
  }
#endif
  const std::filesystem::path path{std::string(name)};
  if (path.has_root_name() || path.has_root_directory()) {
    return false;
  }
  return std::distance(path.begin(), path.end()) == 1 && path.filename() == path;
}

using Targets = std::vector<std::filesystem::path>;

std::optional<Targets> ResolveAll(const Workspace& workspace,
                                  const std::vector<JournalRecord>& records) {
  Targets targets;
  targets.reserve(records.size());
  for (const JournalRecord& record : records) {
    std::optional<std::filesystem::path> target = JournalTarget(workspace, record);
    if (!target) {
      return std::nullopt;
    }
    targets.push_back(std::move(*target));
  }
  return targets;
}

/// Makes every change of a journal. Each change is safe to repeat, so a journal can be
/// applied any number of times.
///
/// Durability: until the journal's deletion reaches the disk, a power cut brings the journal
/// back and the next RecoverKeyStore makes every change again, so no change needs a flush of
/// its own. The changes in the journal's folder reach the disk together with its deletion,
/// through the same folder's flush. Those in other folders would not: each such folder is
/// flushed once, after the last change, before the journal can be deleted.
void Apply(Files& files, const std::vector<JournalRecord>& records, const Targets& targets,
           const std::filesystem::path& journalFolder) {
  std::vector<std::filesystem::path> otherFolders;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::filesystem::path& target = targets[i];
    switch (records[i].kind) {
      case JournalRecord::Kind::Write:
        files.writeFile(target, records[i].bytes);
        break;
      case JournalRecord::Kind::Remove:
        if (files.status(target).kind != EntryKind::Missing) {
          files.removeFile(target);
        }
        break;
      case JournalRecord::Kind::MakeFolder:
        if (files.status(target).kind != EntryKind::Folder) {
          files.makeFolder(target);
        }
        break;
    }
    // Even when this run found nothing to do: an earlier run, stopped before its flush, may
    // have made the change and left it unflushed.
    const std::filesystem::path folder = target.parent_path();
    if (folder != journalFolder &&
        std::find(otherFolders.begin(), otherFolders.end(), folder) == otherFolders.end()) {
      otherFolders.push_back(folder);
    }
  }
  for (const std::filesystem::path& folder : otherFolders) {
    // The changes in USATE, ARCHIVIO or LAVORO, which the journal's durable deletion would lose.
    files.flushFolder(folder);
  }
}

/// KindAt(`path`), looked at before `action` on `target`: a status the system refuses is told
/// as that step's failure with the system's cause, before anything is written.
EntryKind KindBefore(Files& files, const std::filesystem::path& path, const std::string& action,
                     const std::filesystem::path& target) {
  try {
    return KindAt(files, path);
  } catch (const FileError& error) {
    throw FileError(action, target, error.cause());
  }
}

/// Refuses, before anything is written, an update whose changes could not all be made:
/// one that would leave the journal pending for good.
void CheckTargets(const Workspace& workspace, const std::vector<JournalRecord>& records,
                  const Targets& targets, Files& files) {
  bool usedKeysFolderMade = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::filesystem::path& target = targets[i];
    if (records[i].kind == JournalRecord::Kind::MakeFolder) {
      const EntryKind found = KindBefore(files, target, "creare la cartella", target);
      if (found != EntryKind::Folder && found != EntryKind::Missing) {
        throw FileError("creare la cartella", target, "esiste un file con lo stesso nome");
      }
      usedKeysFolderMade = true;
      continue;
    }
    const std::string action =
        records[i].kind == JournalRecord::Kind::Write ? "scrivere il file" : "cancellare il file";
    if (KindBefore(files, target, action, target) == EntryKind::Folder) {
      throw FileError(action, target, "al suo posto c'è una cartella");
    }
    const std::filesystem::path folder = target.parent_path();
    if (KindBefore(files, folder, action, target) != EntryKind::Folder &&
        !(usedKeysFolderMade && folder == workspace.usate())) {
      throw FileError(action, target, "la cartella non esiste");
    }
  }
}

}  // namespace

KeyStoreUpdate::KeyStoreUpdate(const Workspace& workspace) : workspace_(workspace) {}

void KeyStoreUpdate::add(JournalRecord::Kind kind, const std::filesystem::path& file,
                         std::string bytes) {
  JournalRecord record{kind, GenericUtf8OfPath(file.lexically_relative(workspace_.lavoro())),
                       std::move(bytes)};
  if (!JournalTarget(workspace_, record)) {
    throw std::invalid_argument("not a key store file: " + Utf8OfPath(file));
  }
  records_.push_back(std::move(record));
}

void KeyStoreUpdate::write(const std::filesystem::path& file, std::string bytes) {
  add(JournalRecord::Kind::Write, file, std::move(bytes));
}

void KeyStoreUpdate::remove(const std::filesystem::path& file) {
  add(JournalRecord::Kind::Remove, file, {});
}

void KeyStoreUpdate::emptyUsedKeys(Files& files) {
  const std::filesystem::path folder = workspace_.usate();
  // A status the system refuses is thrown with its cause: USATE taken for missing would be
  // made again and fail as "esiste già".
  if (KindAt(files, folder) == EntryKind::Missing) {
    add(JournalRecord::Kind::MakeFolder, folder, {});
    return;
  }
  std::vector<std::filesystem::path> doomed;
  for (const FolderEntry& entry : files.listFolder(folder)) {
    // A link that leads nowhere, or an entry of unknown kind, is a file to delete.
    if (entry.status.kind != EntryKind::Folder) {
      doomed.push_back(entry.path);
    }
  }
  for (const std::filesystem::path& file : doomed) {
    if (!IsPlainName(Utf8OfPath(file.filename()))) {
      throw FileError("cancellare il file", file, "nome non valido");
    }
    remove(file);
  }
}

void KeyStoreUpdate::check(Files& files) const {
  const std::filesystem::path journal = JournalFile(workspace_);
  if (KindBefore(files, journal, "scrivere il file", journal) != EntryKind::Missing) {
    throw FileError("scrivere il file", journal,
                    "un aggiornamento precedente non è stato completato");
  }
  const std::optional<Targets> targets = ResolveAll(workspace_, records_);
  CheckTargets(workspace_, records_, *targets, files);  // add() let only valid paths in
  if (journalBytes() > kMaxJournalBytes) {
    throw FileError("scrivere il file", journal, "l'aggiornamento è troppo grande");
  }
}

std::uintmax_t KeyStoreUpdate::journalBytes() const {
  // The journal's size without encoding it: its fixed parts, and per change its line of
  // kind and counts, path, bytes and line end.
  std::uintmax_t size = kMagic.size() + kTrailerSize;
  for (const JournalRecord& record : records_) {
    size += kMaxRecordHead + record.path.size() + record.bytes.size() + 1;
  }
  return size;
}

void KeyStoreUpdate::commit(Files& files) {
  if (records_.empty()) {
    return;
  }
  check(files);
  const std::filesystem::path journal = JournalFile(workspace_);
  const std::optional<Targets> targets = ResolveAll(workspace_, records_);
  const std::string bytes = EncodeJournal(records_);

  files.writeFile(journal, bytes);
  // The journal, durable before any change is: from here a power cut cannot lose the update.
  files.flushFolder(journal.parent_path());
  // From here on the update is decided and durable: the journal completes it whatever
  // happens, so it counts as done. Reporting it as failed would invite the user to repeat
  // it, and a repeated build moves its position twice.
  try {
    Apply(files, records_, *targets, journal.parent_path());
  } catch (const FileError&) {
    try {
      Apply(files, records_, *targets, journal.parent_path());  // once more
    } catch (const FileError&) {
      return;  // the journal stays; the next RecoverKeyStore, run before any use, finishes it
    }
  }
  try {
    files.removeFile(journal);
  } catch (const FileError&) {
    // Every change is made. The journal left behind only rewrites the same contents when
    // the next RecoverKeyStore applies it, and that one deletes it or reports why not.
  }
}

Recovery RecoverKeyStore(const Workspace& workspace, Files& files) {
  return RecoverKeyStore(workspace, files, nullptr);
}

Recovery RecoverKeyStore(const Workspace& workspace, Files& files,
                         std::vector<JournalRecord>* applied) {
  return RecoverKeyStore(workspace, files, applied, files.status(JournalFile(workspace)));
}

Recovery RecoverKeyStore(const Workspace& workspace, Files& files,
                         std::vector<JournalRecord>* applied, const EntryStatus& status) {
  const std::filesystem::path journal = JournalFile(workspace);
  if (status.kind == EntryKind::Missing) {
    return Recovery::NothingPending;
  }
  std::optional<std::vector<JournalRecord>> records;
  std::optional<Targets> targets;
  // Only a regular file can be a journal; a link, a pipe or a folder is not followed.
  if (status.kind == EntryKind::File && !status.isLink && status.size <= kMaxJournalBytes) {
    records = DecodeJournal(files.readFile(journal, kMaxJournalBytes));
  }
  if (records) {
    targets = ResolveAll(workspace, *records);
  }
  if (!targets) {
    files.removeFile(journal);
    return Recovery::Discarded;
  }
  Apply(files, *records, *targets, journal.parent_path());
  files.removeFile(journal);
  if (applied != nullptr) {
    *applied = std::move(*records);
  }
  return Recovery::Completed;
}

std::string EncodeJournal(const std::vector<JournalRecord>& records) {
  // Room for the whole journal at once: grown step by step, a list of some hundred KiB was
  // copied several times into ever larger buffers, each new to the process.
  std::size_t size = kMagic.size() + kTrailerSize;
  for (const JournalRecord& record : records) {
    size += kMaxRecordHead + record.path.size() + record.bytes.size() + 1;
  }
  std::string body;
  body.reserve(size);
  body += kMagic;
  for (const JournalRecord& record : records) {
    body += static_cast<char>(record.kind);
    body +=
        ' ' + std::to_string(record.path.size()) + ' ' + std::to_string(record.bytes.size()) + '\n';
    body += record.path;
    body += record.bytes;
    body += '\n';
  }
  const std::string sum = Checksum(body);
  body += kTrailerStart;
  body += sum;
  body += '\n';
  return body;
}

std::optional<std::vector<JournalRecord>> DecodeJournal(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + kTrailerSize) {
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - kTrailerSize);
  const std::string_view trailer = bytes.substr(body.size());
  if (!trailer.starts_with(kTrailerStart) || trailer.back() != '\n' ||
      trailer.substr(kTrailerStart.size(), kHexDigits) != Checksum(body) ||
      !body.starts_with(kMagic)) {
    return std::nullopt;
  }
  std::vector<JournalRecord> records;
  std::string_view rest = body.substr(kMagic.size());
  while (!rest.empty()) {
    if (rest.size() < 2 || rest[1] != ' ') {
      return std::nullopt;
    }
    JournalRecord record;
    switch (rest[0]) {
      case 'W':
        record.kind = JournalRecord::Kind::Write;
        break;
      case 'D':
        record.kind = JournalRecord::Kind::Remove;
        break;
      case 'M':
        record.kind = JournalRecord::Kind::MakeFolder;
        break;
      default:
        return std::nullopt;
    }
    rest.remove_prefix(2);
    const std::optional<size_t> pathSize = TakeCount(rest, ' ');
    const std::optional<size_t> byteCount = pathSize ? TakeCount(rest, '\n') : std::nullopt;
    if (!byteCount || *pathSize > rest.size() || *byteCount >= rest.size() - *pathSize ||
        rest[*pathSize + *byteCount] != '\n' ||
        (record.kind != JournalRecord::Kind::Write && *byteCount != 0)) {
      return std::nullopt;
    }
    record.path = rest.substr(0, *pathSize);
    record.bytes = rest.substr(*pathSize, *byteCount);
    rest.remove_prefix(*pathSize + *byteCount + 1);
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<std::filesystem::path> JournalTarget(const Workspace& workspace,
                                                   const JournalRecord& record) {
  std::string_view path = record.path;
  // Takes "<folder>/" off the front of `path`, when it begins so.
  const auto takeFolder = [&path](std::string_view folder) {
    if (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/') {
      path.remove_prefix(folder.size() + 1);
      return true;
    }
    return false;
  };
  // A replacement of the working folder brings the archive texts and INFO.txt in the same
  // update as the key files they belong with.
  if (record.kind != JournalRecord::Kind::MakeFolder) {
    if (path == kInfoFileName) {
      return workspace.infoFile();
    }
    if (takeFolder(kArchivioFolderName)) {
      return IsPlainName(path) ? std::optional(workspace.archivio() / PathFromUtf8(path))
                               : std::nullopt;
    }
  }
  if (!takeFolder(kChiaviFolderName)) {
    return std::nullopt;
  }
  if (record.kind == JournalRecord::Kind::MakeFolder) {
    return path == kUsateFolderName ? std::optional(workspace.usate()) : std::nullopt;
  }
  if (takeFolder(kUsateFolderName)) {
    return IsPlainName(path) ? std::optional(workspace.usate() / PathFromUtf8(path)) : std::nullopt;
  }
  if (!IsPlainName(path) || SameFileName(path, kUsateFolderName) ||
      SameFileName(path, kJournalFileName)) {
    return std::nullopt;
  }
  return workspace.chiavi() / PathFromUtf8(path);
}

}  // namespace tobrel
