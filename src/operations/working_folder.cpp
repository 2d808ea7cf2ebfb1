#include "operations/working_folder.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "operations/encryption.h"
#include "operations/folder_texts.h"
#include "operations/recovery.h"
#include "operations/verification_copy.h"
#include "platform/cp1252.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "store/store_update.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

namespace texts = folder_texts;

/// The folder code needs only the first line of INFO.txt, and no more of it than this: a
/// file of gigabytes, or one without a line end, costs no more to read.
constexpr size_t kMaxInfoLine = 64 * 1024;

/// The first line of `file` without its end, cut at kMaxInfoLine bytes. Throws FileError.
std::string ReadInfoFirstLine(Files& files, const fs::path& file) {
  RequireFile(files, file, "il file non si apre");
  return files.readFirstLine(file, kMaxInfoLine);
}

/// True when `files` shows a folder at `path`. A status the system refuses throws FileError
/// with its cause: taken for no folder, it would be made again and fail as "esiste già".
bool IsFolder(Files& files, const fs::path& path) {
  return KindAt(files, path) == EntryKind::Folder;
}

struct Entry {
  fs::path path;
  bool isFolder;
  std::string content;  // for a file: what start-up writes into it
};

}  // namespace

bool EnsureWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  std::vector<SeenEntry> seen;
  return EnsureWorkingFolder(workspace, dialogs, files, seen);
}

bool EnsureWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                         std::vector<SeenEntry>& seen) {
  const Workspace& w = workspace;
  const std::string placeholder = TextLine(kPlaceholderLine);
  const std::string zero = TextLine("0");
  const StoreSide encryption = EncryptionSide(w);
  const StoreSide decryption = DecryptionSide(w);
  const std::vector<Entry> entries = {
      {w.lavoro(), true, {}},
      {w.archivio(), true, {}},
      {encryption.archive, false, placeholder},
      {decryption.archive, false, placeholder},
      {w.chiavi(), true, {}},
      {encryption.keyList, false, placeholder},
      {decryption.keyList, false, placeholder},
      {encryption.counter, false, zero},
      {decryption.counter, false, zero},
      {encryption.position, false, zero},
      {decryption.position, false, zero},
      {w.usate(), true, {}},
      {w.messaggi(), true, {}},
  };
  std::vector<fs::path> changed;  // the folders that got a new entry
  const auto made = [&changed](const fs::path& entry) {
    if (std::find(changed.begin(), changed.end(), entry.parent_path()) == changed.end()) {
      changed.push_back(entry.parent_path());
    }
  };
  try {
    for (const Entry& entry : entries) {
      // A status the system refuses is told with its cause, not taken as nothing there.
      const EntryStatus found = StatusAt(files, entry.path);
      if (found.kind != EntryKind::Missing) {
        seen.push_back({entry.path, found});
        continue;
      }
      if (entry.isFolder) {
        files.makeFolder(entry.path);
      } else {
        files.writeFile(entry.path, entry.content);
      }
      made(entry.path);
      if (entry.path == w.chiavi()) {
        dialogs.messageBox({Icon::Information, Buttons::Ok, std::string(texts::kBuildTitle),
                            std::string(texts::kBuild)});
      }
    }
    if (KindAt(files, w.infoFile()) == EntryKind::Missing) {
      WriteInfoTemplate(w, files);
      made(w.infoFile());
      dialogs.messageBox({Icon::Exclamation, Buttons::Ok, std::string(texts::kNoInfoTitle),
                          std::string(texts::kNoInfo)});
    }
    for (const fs::path& folder : changed) {
      // What the start made, on the disk before any update relies on it: a working folder
      // whose own entry a cut loses takes every later change in it along.
      files.flushFolder(folder);
    }
  } catch (const FileError& error) {
    dialogs.messageBox(FolderEntryError(error, true));
    return false;
  }
  return true;
}

std::string ReadFolderCode(const Workspace& workspace, Files& files) {
  const std::string firstLine = ReadInfoFirstLine(files, workspace.infoFile());
  const std::string_view first(firstLine);
  const size_t start = first.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return {};
  }
  std::string_view field = first.substr(start);
  if (field.front() == '"') {
    field.remove_prefix(1);
    field = field.substr(0, field.find('"'));
  } else {
    field = field.substr(0, field.find(','));
    const size_t end = field.find_last_not_of(' ');
    field = field.substr(0, end == std::string_view::npos ? 0 : end + 1);
  }
  return Cp1252ToUtf8(field);
}

bool IsValidFolderCode(std::string_view code) {
  return !code.empty() && code != kUnsetFolderCode;
}

void WriteInfoTemplate(const Workspace& workspace, Files& files) {
  // Not flushed here: a template a cut loses is written again at the next start.
  files.writeFile(workspace.infoFile(), TextLine(kUnsetFolderCode) + TextLine("Cognome: ...") +
                                            TextLine("Nome: ...") + TextLine("Creato il: ..."));
}

bool CompleteWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                           WindowState& state) {
  // What the folder's completion finds is what the link check then reads: each entry is
  // looked at once.
  std::vector<SeenEntry> seen;
  if (!EnsureWorkingFolder(workspace, dialogs, files, seen)) {
    return false;
  }
  // An update cut short is finished before any use.
  if (!RecoverKeyStoreAndTell(workspace, dialogs, files, true, seen)) {
    return false;
  }
  // What an interruption left half done: an encryption whose key is taken or not, the
  // number file of a verification copy, and the temporary files of whole-file writes.
  try {
    FinishInterruptedEncryptions(workspace, files);
    if (files.status(VerificationNumberFile(workspace)).kind != EntryKind::Missing) {
      files.removeFile(VerificationNumberFile(workspace));
    }
  } catch (const FileError& error) {
    dialogs.messageBox(FolderEntryError(error, false));
  }
  RemoveLeftoverTemporaryFiles(files, workspace.lavoro());
  try {
    state.currentFolderCode = ReadFolderCode(workspace, files);
  } catch (const FileError& error) {
    dialogs.messageBox(FolderEntryError(error, true));
    return false;
  }
  state.startupFolderCode = state.currentFolderCode;
  return true;
}

CodeLabel StartupCodeLabel(std::string_view code) {
  if (IsValidFolderCode(code)) {
    return {std::string(texts::kCodeLoaded) + std::string(code),
            std::string(texts::kCodeLoadedHover)};
  }
  return {std::string(texts::kCodeMissing), std::string(texts::kCodeMissingHover)};
}

void CheckHelpFile(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  if (!PathExists(files, workspace.helpFile())) {
    dialogs.messageBox({Icon::Exclamation, Buttons::Ok, std::string(texts::kErrorTitle),
                        std::string(texts::kNoHelp)});
  }
}

Message FolderEntryError(const FileError& error, bool programEnds) {
  std::string text = FileErrorText(error);
  if (programEnds) {
    text += "\n\n" + std::string(texts::kProgramEnds);
  }
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), text};
}

}  // namespace tobrel

namespace tobrel {

WorkingFolderLock LockWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  WorkingFolderLock result;
  try {
    if (!IsFolder(files, workspace.lavoro())) {
      try {
        files.makeFolder(workspace.lavoro());
        // LAVORO's entry, which the start then finds and does not make again.
        files.flushFolder(workspace.appFolder);
      } catch (const FileError&) {
        // Another copy starting at the same moment may have made it; a file in its place
        // is reported.
        if (!IsFolder(files, workspace.lavoro())) {
          throw;
        }
      }
    }
    result.lock = files.lockFolder(workspace.lavoro());
  } catch (const FolderBusy&) {
    result.busy = true;
    dialogs.messageBox(
        {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle),
         std::string(texts::kFolderBusy) + "\n\n" + std::string(texts::kProgramEnds)});
  } catch (const FileError& error) {
    dialogs.messageBox(FolderEntryError(error, true));
  }
  return result;
}

}  // namespace tobrel
