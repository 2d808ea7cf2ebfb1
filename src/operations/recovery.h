#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/store_update.h"
#include "store/workspace.h"

namespace tobrel {

/// Throws FileError naming the first of ARCHIVIO, CHIAVI, USATE, MESSAGGI or a key store file
/// that is a symbolic link: the program would read and write through it, outside LAVORO.
void RefuseLinks(const Workspace& workspace, Files& files);

/// What a completed recovery tells the user: which key list was rebuilt and from which
/// position, or which counter moved, so that nobody repeats an update already made.
std::string RecoveryReport(const Workspace& workspace, const std::vector<JournalRecord>& records);

/// The message of a refused link; `programEnds` adds that the program closes.
Message LinkRefusal(const FileError& error, bool programEnds);

/// Refuses links (RefuseLinks), then runs RecoverKeyStore; tells the user what a completed
/// recovery did, or why the program cannot go on. False when the caller must end.
bool RecoverKeyStoreAndTell(const Workspace& workspace, Dialogs& dialogs, Files& files,
                            bool programEnds);

/// A path and what a look at it found a moment ago.
struct SeenEntry {
  std::filesystem::path path;
  EntryStatus status;
};

/// RecoverKeyStoreAndTell right after start-up has looked at the entries in `seen`: those
/// are not looked at again.
bool RecoverKeyStoreAndTell(const Workspace& workspace, Dialogs& dialogs, Files& files,
                            bool programEnds, const std::vector<SeenEntry>& seen);

/// The message of a recovery that failed; `programEnds` adds that the program closes.
Message KeyStoreRecoveryError(const FileError& error, bool programEnds);

/// RecoverKeyStoreAndTell before an operation that reads the store; false when the
/// operation must end.
bool RecoverKeyStoreBeforeUse(const Workspace& workspace, Dialogs& dialogs, Files& files);

}  // namespace tobrel
