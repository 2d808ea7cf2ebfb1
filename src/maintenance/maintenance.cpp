/*
 * Saves LAVORO to a chosen folder, replaces LAVORO's contents from a chosen folder, and verifies
 * the folder code in INFO.txt. Saving and replacing both ask Dialogs for a folder, refuse a choice
 * that overlaps LAVORO, ask for confirmation, and copy through Files, reporting any FileError and
 * returning an Outcome. Replacing first runs key store recovery. It stages the key store files in
 * one KeyStoreUpdate, copies everything else, and commits the update last. It then reads the new
 * code and compares it with the startup and last imported codes kept in WindowState. Verifying
 * stores the current code there.
 */
#include "maintenance/maintenance.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "folder/working_folder.h"
#include "keys/store_files.h"
#include "keys/store_update.h"
#include "maintenance/maintenance_texts.h"
#include "platform/utf8_path.h"

namespace tobrel {

namespace {

namespace texts = maintenance_texts;

Message error(std::string text) {
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), std::move(text)};
}

// The message reads: what failed, then kInfoUnusable + the failed action + ":", then the path,
// then what was left behind, each part separated by a blank line.
Message copyFailed(std::string_view what, const FileError& failure, std::string_view copiedBefore) {
  return error(std::string(what) + "\n\n" + std::string(texts::kInfoUnusable) + failure.action() +
               ":\n\n" + Utf8OfPath(failure.path()) + "\n\n" + std::string(copiedBefore));
}

/// The regular files directly in `folder`; none when it does not exist.
std::vector<fs::path> regularFilesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  // Any error opening or advancing the iterator ends the listing quietly, so a missing folder
  // gives an empty list. An entry whose type cannot be read counts as not regular.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (it->is_regular_file(kind)) {
      found.push_back(it->path());
    }
  }
  return found;
}

// Compares byte by byte with tolower, so names of different lengths never match, and a multibyte
// UTF-8 letter matches only its exact bytes.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

CodeLabel missingCode() {
  return {std::string(texts::kCodeMissing), std::string(texts::kCodeMissingHover)};
}

}  // namespace

Outcome SaveWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                          const WindowState& state) {
  const fs::path chosen = dialogs.browseForFolder(std::string(texts::kSaveBrowseTitle));
  if (chosen.empty()) {
    return Outcome::Cancelled;
  }
  // Tests the destination that copyTarget derives from LAVORO and the chosen folder, not the
  // chosen folder itself: a copy landing in LAVORO or inside it would copy into itself.
  if (isSameOrInside(copyTarget(workspace.lavoro(), chosen), workspace.lavoro())) {
    dialogs.messageBox(error(std::string(texts::kSaveIntoItself)));
    return Outcome::Refused;
  }
  // The question shows state.currentFolderCode, the code VerifyFolderCode last read.
  const Answer answer = dialogs.messageBox(
      {Icon::Question, Buttons::YesNo, std::string(texts::kQuestionTitle),
       std::string(texts::kSaveQuestion) + "\n\n" + state.currentFolderCode + " ?"});
  // Only an explicit No cancels; any other answer goes on to the copy.
  if (answer == Answer::No) {
    return Outcome::Cancelled;
  }
  try {
    copyFolder(files, workspace.lavoro(), chosen);
  } catch (const FileError& failure) {
    dialogs.messageBox(copyFailed(texts::kSaveFailed, failure, texts::kSavedBefore));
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
  // Both directions are refused: a source inside LAVORO, or one containing it, would be read while
  // the copy writes into it.
  if (isSameOrInside(chosen, workspace.lavoro()) || isSameOrInside(workspace.lavoro(), chosen)) {
    dialogs.messageBox(error(std::string(texts::kReplaceFromItself)));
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
  std::string code;
  try {
    // The chosen folder's contents land directly in LAVORO, whatever its own name. Its key
    // store files come in as one key store update, so that no interruption can leave a
    // counter from one folder beside a key list from the other.
    const fs::path sourceKeys = chosen / "CHIAVI";
    KeyStoreUpdate store(workspace);
    std::vector<fs::path> storeFiles;
    // CHIAVI goes to the workspace key folder and CHIAVI/USATE to the used-keys folder, each
    // listed only one level deep.
    for (const auto& [from, to] : {std::pair{sourceKeys, workspace.chiavi()},
                                   std::pair{sourceKeys / "USATE", workspace.usate()}}) {
      for (const fs::path& file : regularFilesIn(from)) {
        // Listed in storeFiles without being written, so copyFolder skips it as well and the
        // foreign journal never reaches LAVORO.
        if (sameNameIgnoringCase(Utf8OfPath(file.filename()),
                                 Utf8OfPath(JournalFile(workspace).filename()))) {
          storeFiles.push_back(file);  // another folder's unfinished update is not ours
          continue;
        }
        try {
          // A file is staged, not written yet. It joins storeFiles only after ReadStoreFile
          // accepts it, so a rejected file stays in the ordinary copy.
          store.write(to / file.filename(), ReadStoreFile(file));
          storeFiles.push_back(file);
        } catch (const std::invalid_argument&) {
          // no key store file (a file named like the USATE folder): copied as any other
        }
      }
    }
    // Entries found in storeFiles, by exact path equality, are left to the store update rather
    // than copied here.
    copyFolder(files, chosen, workspace.lavoro(), [&](const fs::path& entry) {
      return std::find(storeFiles.begin(), storeFiles.end(), entry) != storeFiles.end();
    });
    // The commit comes after the ordinary copy. A copy failure therefore leaves the old key store
    // untouched, though other files may already be in LAVORO.
    store.commit(files);
  } catch (const FileError& failure) {
    dialogs.messageBox(copyFailed(texts::kReplaceFailed, failure, texts::kReplacedBefore));
    return Outcome::Failed;
  }
  // The copy is finished by now, so a failure to read the code is reported as a folder entry error
  // rather than a copy failure.
  try {
    code = ReadFolderCode(workspace);
  } catch (const FileError& failure) {
    dialogs.messageBox(FolderEntryError(failure, false));
    return Outcome::Failed;
  }
  // lastImportedCode takes the new code even when it is invalid; previous holds the earlier import
  // for the comparison below.
  const std::string previous = std::exchange(state.lastImportedCode, code);
  // Checks run in this order: invalid, equal to startup, equal to previous, otherwise updated.
  // Example: startup "A"; importing "B" shows updated, "B" again shows unchanged as before, then
  // "A" shows unchanged as at startup.
  if (!IsValidFolderCode(code)) {
    dialogs.showCodeLabel(missingCode());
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
    if (!PathExists(workspace.infoFile())) {
      WriteInfoTemplate(workspace, files);  // its code "..." ends below as a missing code
    }
    state.currentFolderCode = ReadFolderCode(workspace);
  } catch (const FileError& failure) {
    dialogs.messageBox(FolderEntryError(failure, false));
    return Outcome::Failed;
  }
  // currentFolderCode already holds the invalid value; the refusal only shows the missing-code
  // label.
  if (!IsValidFolderCode(state.currentFolderCode)) {
    dialogs.showCodeLabel(missingCode());
    return Outcome::Refused;
  }
  dialogs.showCodeLabel({std::string(texts::kCodeVerified) + state.currentFolderCode,
                         std::string(texts::kCodeVerifiedHover)});
  return Outcome::Done;
}

}  // namespace tobrel
