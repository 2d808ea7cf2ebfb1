#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "operations/outcome.h"
#include "operations/recovery.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "store/workspace.h"

namespace tobrel {

/// The line that start-up writes into a missing key list or archive text (x before w).
inline constexpr std::string_view kPlaceholderLine = "abcdefghijklmnopqrstuvxwyz1234567890";

/// The folder code of a template INFO.txt, not yet filled in.
inline constexpr std::string_view kUnsetFolderCode = "...";

/// The outcome of LockWorkingFolder.
struct WorkingFolderLock {
  std::unique_ptr<HeldLock> lock;  ///< held when the program may go on
  bool busy = false;               ///< refused because another program holds it
};

/// Takes the lock that makes this program the only one using LAVORO (created when missing),
/// before anything else touches the folder. When another program holds it, or it cannot be
/// taken, tells the user and returns no lock: the program must end without changing
/// anything. The window holds the lock for its whole life, tobrel-cli for one command.
WorkingFolderLock LockWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// Creates whatever is missing of the working folder, in a fixed order, with placeholder
/// content, and tells the user what they must do next. Existing entries are never opened.
/// When an entry cannot be created, shows a message and returns false: the program must end.
bool EnsureWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// EnsureWorkingFolder that adds to `seen` each entry it found there and what it found.
bool EnsureWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                         std::vector<SeenEntry>& seen);

/// The first field of INFO.txt's first line (spaces around it dropped, a quoted field taken
/// without its quotes), as UTF-8; empty for an empty file. Throws FileError.
std::string ReadFolderCode(const Workspace& workspace, Files& files);

/// A folder code is valid when it is neither empty nor "...".
bool IsValidFolderCode(std::string_view code);

/// Writes the four-line INFO.txt template. Throws FileError.
void WriteInfoTemplate(const Workspace& workspace, Files& files);

/// Start-up's part that any front end runs before its first operation: completes the working
/// folder, finishes (or discards) a key store update that an interruption cut short, and
/// reads the folder code into `state` (current and start-up code). On failure the user
/// has been told and the caller must end the program with a non-zero status.
bool CompleteWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                           WindowState& state);

/// The code line that start-up shows for `code`.
CodeLabel StartupCodeLabel(std::string_view code);

/// Tells the user when the help file is missing; start-up goes on either way.
void CheckHelpFile(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// Reports a working-folder entry that cannot be read or written, naming it.
Message FolderEntryError(const FileError& error, bool programEnds);

}  // namespace tobrel
