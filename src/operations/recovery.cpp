/*
 * Checks that the working folder's entries, the journal and each side's key store files are not
 * symbolic links, then finishes an interrupted key store update and tells the user how it went.
 * RefuseLinksOnce always runs before RecoverKeyStore. At start-up it reuses the statuses that
 * folder completion already read, and it passes the journal's status on so the journal is not
 * looked at again. A link or a failed recovery becomes a critical message and a false return. A
 * completed recovery becomes an information message built from the journal's write records.
 */
#include "operations/recovery.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "operations/key_store_texts.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"

namespace tobrel {

namespace texts = key_store_texts;

namespace {

/// RefuseLinks that takes the status of an entry from `seen` when it is there. Hands back
/// the journal's status when it could be read.
std::optional<EntryStatus> RefuseLinksOnce(const Workspace& workspace, Files& files,
                                           const std::vector<SeenEntry>& seen) {
  const std::filesystem::path journal = JournalFile(workspace);
  // The order of this list decides which link is reported: the shared folders and the journal
  // first, then for each side its key list, counter, position and archive.
  std::vector<std::filesystem::path> entries = {workspace.archivio(), workspace.chiavi(),
                                                workspace.usate(), workspace.messaggi(), journal};
  for (const StoreSide& side : {EncryptionSide(workspace), DecryptionSide(workspace)}) {
    entries.insert(entries.end(), {side.keyList, side.counter, side.position, side.archive});
  }
  std::optional<EntryStatus> journalStatus;
  for (const std::filesystem::path& entry : entries) {
    // The paths are built alike everywhere, so their text alone tells the same entry.
    const auto found = std::find_if(seen.begin(), seen.end(), [&entry](const SeenEntry& s) {
      return s.path.native() == entry.native();
    });
    EntryStatus status;
    if (found != seen.end()) {
      status = found->status;
    } else {
      try {
        // Only entries missing from `seen` cost a new look at the disk.
        status = files.status(entry);
      } catch (const FileError&) {
        // A path whose status cannot be read is not known to be a link: the reads of the
        // recovery that follows meet the same refusal and report it with its cause.
        continue;
      }
    }
    if (status.isLink) {
      // The first link found ends the loop, so later entries are not checked.
      throw FileError("usare", entry, std::string(texts::kLinkCause));
    }
    // The journal's status is kept so that RecoverKeyStore can skip reading it again.
    if (entry.native() == journal.native()) {
      journalStatus = status;
    }
  }
  // Empty only when the journal's status could not be read, since the journal is always in the
  // list.
  return journalStatus;
}

}  // namespace

void RefuseLinks(const Workspace& workspace, Files& files) {
  // With nothing seen, every entry is looked at. The journal status is not needed here.
  RefuseLinksOnce(workspace, files, {});
}

std::string RecoveryReport(const Workspace& workspace, const std::vector<JournalRecord>& records) {
  const auto written = [&](const std::filesystem::path& file) -> const JournalRecord* {
    // Records hold paths relative to LAVORO with forward slashes, so a file at LAVORO/a/b is
    // matched as "a/b". The first matching Write record wins.
    const std::string path = GenericUtf8OfPath(file.lexically_relative(workspace.lavoro()));
    for (const JournalRecord& record : records) {
      if (record.kind == JournalRecord::Kind::Write && record.path == path) {
        return &record;
      }
    }
    return nullptr;
  };
  const auto number = [](const JournalRecord& record) {
    // Only spaces are trimmed, so a first line of "  42 " reports "42".
    std::string_view line = FirstLine(record.bytes);
    while (!line.empty() && line.front() == ' ') {
      line.remove_prefix(1);
    }
    while (!line.empty() && line.back() == ' ') {
      line.remove_suffix(1);
    }
    return std::string(line);
  };
  std::string text(texts::kRecovered);
  for (const StoreSide& side : {EncryptionSide(workspace), DecryptionSide(workspace)}) {
    const std::string list = Utf8OfPath(side.keyList.filename());
    // A written position takes precedence: the report then names the rebuilt list. A counter is
    // reported only when no position was written. A side with neither adds no paragraph.
    if (const JournalRecord* position = written(side.position)) {
      text += "\n\n" + std::string(texts::kRecoveredBuild) + list +
              std::string(texts::kRecoveredPosition) + number(*position) +
              std::string(texts::kRecoveredBuildEnd);
    } else if (const JournalRecord* counter = written(side.counter)) {
      text += "\n\n" + std::string(texts::kRecoveredCounter) + Utf8OfPath(side.counter.filename()) +
              std::string(texts::kRecoveredCounterIs) + number(*counter) +
              std::string(texts::kRecoveredCounterEnd) + list + "».";
    }
  }
  return text;
}

Message LinkRefusal(const FileError& error, bool programEnds) {
  std::string text = std::string(texts::kLinkRefused) + "\n\n" + Utf8OfPath(error.path()) + "\n\n" +
                     std::string(texts::kLinkRefusedEnd);
  if (programEnds) {
    text += "\n\n" + std::string(texts::kProgramEnds);
  }
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), text};
}

bool RecoverKeyStoreAndTell(const Workspace& workspace, Dialogs& dialogs, Files& files,
                            bool programEnds) {
  return RecoverKeyStoreAndTell(workspace, dialogs, files, programEnds, {});
}

bool RecoverKeyStoreAndTell(const Workspace& workspace, Dialogs& dialogs, Files& files,
                            bool programEnds, const std::vector<SeenEntry>& seen) {
  std::optional<EntryStatus> journal;
  try {
    journal = RefuseLinksOnce(workspace, files, seen);
  } catch (const FileError& error) {
    dialogs.messageBox(LinkRefusal(error, programEnds));
    // A link stops everything before any recovery writes through it.
    return false;
  }
  std::vector<JournalRecord> applied;
  try {
    // A journal whose status could not be read is looked at once more, and that refusal
    // is reported with its cause.
    const Recovery recovery = journal ? RecoverKeyStore(workspace, files, &applied, *journal)
                                      : RecoverKeyStore(workspace, files, &applied);
    if (recovery != Recovery::Completed) {
      // Anything short of a completed recovery goes on without a message.
      return true;
    }
  } catch (const FileError& error) {
    dialogs.messageBox(KeyStoreRecoveryError(error, programEnds));
    return false;
  }
  dialogs.messageBox({Icon::Information, Buttons::Ok, std::string(texts::kRecoveredTitle),
                      RecoveryReport(workspace, applied)});
  return true;
}

Message KeyStoreRecoveryError(const FileError& error, bool programEnds) {
  std::string text = std::string(texts::kRecoveryFailed) + "\n\n" + FileErrorText(error);
  if (programEnds) {
    text += "\n\n" + std::string(texts::kProgramEnds);
  }
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), text};
}

bool RecoverKeyStoreBeforeUse(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  // Here the messages do not add that the program closes.
  return RecoverKeyStoreAndTell(workspace, dialogs, files, false);
}

}  // namespace tobrel
