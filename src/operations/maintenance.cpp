#include "operations/maintenance.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "operations/folder_store.h"
#include "operations/maintenance_texts.h"
#include "operations/recovery.h"
#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "store/store_update.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

namespace texts = maintenance_texts;

Message Error(std::string text) {
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), std::move(text)};
}

Message CopyFailed(std::string_view what, const FileError& failure, std::string_view after) {
  return Error(std::string(what) + "\n\n" + FileErrorText(failure) + "\n\n" + std::string(after));
}

Message StoreRefused(std::string_view what, const FolderStoreProblem& problem,
                     std::string_view unchanged) {
  return Error(std::string(what) + "\n\n" + std::string(texts::kReason) + problem.what() + ".\n\n" +
               std::string(unchanged));
}

/// True for an entry of `root`'s tree that is one of `store`'s files.
bool InStore(const FolderStore& store, const fs::path& root, const fs::path& entry) {
  return store.contains(GenericUtf8OfPath(entry.lexically_relative(root)));
}

/// Asks whether to go on when `incoming` would bring back keys already used; true when
/// nothing would come back or the user answered Yes.
bool AcceptRollback(Dialogs& dialogs, const FolderStore& current, const FolderStore& incoming) {
  const std::vector<std::string> rollbacks = StoreRollbacks(current, incoming);
  if (rollbacks.empty()) {
    return true;
  }
  std::string text = std::string(texts::kRollbackIntro) + "\n\n";
  for (const std::string& rollback : rollbacks) {
    text += "- " + rollback + "\n";
  }
  text += "\n" + std::string(texts::kRollbackWarning);
  return dialogs.messageBox({Icon::Exclamation, Buttons::YesNoDefaultNo,
                             std::string(texts::kQuestionTitle), text}) == Answer::Yes;
}

CodeLabel MissingCode() {
  return {std::string(texts::kCodeMissing), std::string(texts::kCodeMissingHover)};
}

}  // namespace

Outcome SaveWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                          const WindowState& state) {
  const fs::path chosen = dialogs.browseForFolder(std::string(texts::kSaveBrowseTitle));
  if (chosen.empty()) {
    return Outcome::Cancelled;
  }
  if (IsSameOrInside(CopyTarget(workspace.lavoro(), chosen), workspace.lavoro())) {
    dialogs.messageBox(Error(std::string(texts::kSaveIntoItself)));
    return Outcome::Refused;
  }
  const Answer answer = dialogs.messageBox(
      {Icon::Question, Buttons::YesNo, std::string(texts::kQuestionTitle),
       std::string(texts::kSaveQuestion) + "\n\n" + state.currentFolderCode + " ?"});
  if (answer == Answer::No) {
    return Outcome::Cancelled;
  }
  // An update of the store still pending would otherwise be saved half made.
  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }
  FolderStore store;
  try {
    store = ReadFolderStore(files, workspace.lavoro(), false);
  } catch (const FolderStoreProblem& problem) {
    dialogs.messageBox(StoreRefused(texts::kSaveFailed, problem, texts::kSaveDestinationUnchanged));
    return Outcome::Failed;
  } catch (const FileError& failure) {
    dialogs.messageBox(CopyFailed(texts::kSaveFailed, failure, texts::kSaveDestinationUnchanged));
    return Outcome::Failed;
  }
  const fs::path destination = CopyTarget(workspace.lavoro(), chosen);
  // A save cut short while writing a file leaves its temporary file; this one clears it.
  RemoveLeftoverTemporaryFiles(files, destination);
  try {
    // Everything but the store is copied file by file; the store files follow as one change,
    // so that the destination never holds key files of two different saves.
    CopyFolder(files, workspace.lavoro(), chosen, [&](const fs::path& entry) {
      return NeverCopied(entry) || InStore(store, workspace.lavoro(), entry);
    });
    SaveFolderStore(files, store, destination);
  } catch (const FileError& failure) {
    dialogs.messageBox(CopyFailed(texts::kSaveFailed, failure, texts::kSavedBefore));
    return Outcome::Failed;
  }
  dialogs.messageBox({Icon::Information, Buttons::Ok, std::string(texts::kSavedTitle),
                      std::string(texts::kSaved) + "\n\n" + Utf8OfPath(chosen)});
  return Outcome::Done;
}

Outcome ReplaceWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                             WindowState& state) {
  const fs::path chosen = dialogs.browseForFolder(std::string(texts::kReplaceBrowseTitle));
  if (chosen.empty()) {
    return Outcome::Cancelled;
  }
  if (IsSameOrInside(chosen, workspace.lavoro()) || IsSameOrInside(workspace.lavoro(), chosen)) {
    dialogs.messageBox(Error(std::string(texts::kReplaceFromItself)));
    return Outcome::Refused;
  }
  const Answer answer =
      dialogs.messageBox({Icon::Question, Buttons::YesNo, std::string(texts::kQuestionTitle),
                          std::string(texts::kReplaceQuestion)});
  if (answer == Answer::No) {
    return Outcome::Cancelled;
  }
  // An update of the old store still pending would otherwise land on the imported one.
  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }
  // Every check comes before the first change: the folder is read whole and must agree.
  FolderStore current;
  FolderStore incoming;
  try {
    current = ReadFolderStore(files, workspace.lavoro(), false);
    incoming = ReadFolderStore(files, chosen, true);
  } catch (const FolderStoreProblem& problem) {
    dialogs.messageBox(StoreRefused(texts::kReplaceFailed, problem, texts::kLavoroUnchanged));
    return Outcome::Refused;
  } catch (const FileError& failure) {
    dialogs.messageBox(CopyFailed(texts::kReplaceFailed, failure, texts::kLavoroUnchanged));
    return Outcome::Failed;
  }
  if (const std::optional<std::string> why = StoreDisagreement(incoming)) {
    dialogs.messageBox(Error(std::string(texts::kBackupDisagrees) + "\n\n" + *why + ".\n\n" +
                             std::string(texts::kLavoroUnchanged)));
    return Outcome::Refused;
  }
  if (!AcceptRollback(dialogs, current, incoming)) {
    return Outcome::Cancelled;
  }
  // The archive texts, INFO.txt and the key store come in as one key store update, so that
  // no interruption can leave a position of one folder beside an archive text or a key list
  // of the other. The rest of the chosen folder (messages) is copied first.
  KeyStoreUpdate update(workspace);
  try {
    if (DecryptionListChanges(current, incoming)) {
      update.emptyUsedKeys(files);  // the used keys kept now belong to another list
    }
    for (const auto& [relative, bytes] : incoming) {
      update.write(workspace.lavoro() / PathFromUtf8(relative), bytes);
    }
    update.check(files);
  } catch (const FileError& failure) {
    dialogs.messageBox(CopyFailed(texts::kReplaceFailed, failure, texts::kLavoroUnchanged));
    return Outcome::Failed;
  }
  try {
    CopyFolder(files, chosen, workspace.lavoro(), [&](const fs::path& entry) {
      return NeverCopied(entry) || InStore(incoming, chosen, entry);
    });
    update.commit(files);
  } catch (const FileError& failure) {
    dialogs.messageBox(CopyFailed(texts::kReplaceFailed, failure,
                                  PathExists(files, JournalFile(workspace))
                                      ? texts::kReplacePending
                                      : texts::kReplacedBefore));
    return Outcome::Failed;
  }
  std::string code;
  try {
    code = ReadFolderCode(workspace, files);
  } catch (const FileError& failure) {
    dialogs.messageBox(FolderEntryError(failure, false));
    return Outcome::Failed;
  }
  const std::string previous = std::exchange(state.lastImportedCode, code);
  if (!IsValidFolderCode(code)) {
    dialogs.showCodeLabel(MissingCode());
  } else if (code == state.startupFolderCode) {
    dialogs.showCodeLabel(
        {std::string(texts::kCodeUnchanged) + code, std::string(texts::kCodeAsAtStartupHover)});
  } else if (code == previous) {
    dialogs.showCodeLabel(
        {std::string(texts::kCodeUnchanged) + code, std::string(texts::kCodeAsBeforeHover)});
  } else {
    dialogs.showCodeLabel(
        {std::string(texts::kCodeUpdated) + code, std::string(texts::kCodeUpdatedHover)});
  }
  return Outcome::Done;
}

Outcome VerifyFolderCode(const Workspace& workspace, Dialogs& dialogs, Files& files,
                         WindowState& state) {
  try {
    // A status the system refuses is told, never taken as a missing INFO.txt to replace.
    if (KindAt(files, workspace.infoFile()) == EntryKind::Missing) {
      WriteInfoTemplate(workspace, files);  // its code "..." ends below as a missing code
    }
    state.currentFolderCode = ReadFolderCode(workspace, files);
  } catch (const FileError& failure) {
    dialogs.messageBox(FolderEntryError(failure, false));
    return Outcome::Failed;
  }
  if (!IsValidFolderCode(state.currentFolderCode)) {
    dialogs.showCodeLabel(MissingCode());
    return Outcome::Refused;
  }
  dialogs.showCodeLabel({std::string(texts::kCodeVerified) + state.currentFolderCode,
                         std::string(texts::kCodeVerifiedHover)});
  return Outcome::Done;
}

}  // namespace tobrel
