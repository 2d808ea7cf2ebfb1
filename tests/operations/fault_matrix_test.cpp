// Every operation that writes, with each of its file changes made to fail in turn, and
// separately with the program stopped right after each change and started again.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "operations/encryption.h"
#include "operations/folder_store.h"
#include "operations/list_build.h"
#include "operations/maintenance.h"
#include "operations/operations.h"
#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "support/failing_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::FailingFiles;
using support::Fault;
using support::ForEachFault;
using support::Interrupted;
using support::ReadBytes;
using support::ScriptedDialogs;
using support::TempFolder;
using support::WriteBytes;

using Tree = std::map<std::string, std::string>;

/// Every file and folder under `root`, by path relative to it, with its bytes.
Tree TreeOf(const fs::path& root) {
  Tree tree;
  if (!fs::exists(root)) {
    return tree;
  }
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    tree[fs::relative(entry.path(), root).string()] =
        entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
  }
  return tree;
}

/// The key store (counters, positions, lists and used keys) with what it rests on: the
/// archive texts and INFO.txt.
bool InStore(const std::string& path) {
  return (path.starts_with("app/LAVORO/CHIAVI/") && path != "app/LAVORO/CHIAVI/USATE") ||
         path.starts_with("app/LAVORO/ARCHIVIO/") || path == "app/LAVORO/INFO.txt";
}

/// Where the save of the matrix writes, relative to the run folder.
const fs::path kBackup = fs::path("desk") / "copia";

std::string ValueIn(const Tree& tree, const std::string& path) {
  const auto found = tree.find(path);
  return found == tree.end() ? "<absent>" : found->second;
}

/// One operation, with the choices and answers it needs.
struct Case {
  std::string name;
  int option;          // 1 to 8
  std::string chosen;  // relative to the desk folder, or to the app folder when it starts "LAVORO"
  std::function<void(const Workspace&)> prepare;
};

class FaultMatrix : public ::testing::Test {
 protected:
  /// A working folder in use: lists built, one message sent to itself and not yet
  /// decrypted, an earlier decrypted text and verification copy, a saved folder to import.
  void SetUp() override {
    ScriptedDialogs quiet;
    RealFiles real;
    const Workspace model{modelApp.path()};
    ASSERT_TRUE(EnsureWorkingFolder(model, quiet, real));
    WriteBytes(model.infoFile(), "ANNA-01\r\nCognome: Rossi\r\n");
    const std::string archive = ReadBytes(fs::path(TOBREL_TESTDATA) / "archive_sample.txt");
    WriteBytes(model.archivio() / "ArchCifra.txt", archive);
    WriteBytes(model.archivio() / "ArchDecifra.txt", archive);
    WriteBytes(EncryptionSide(model).keyList, DrawKeyList(77.0));
    WriteBytes(DecryptionSide(model).keyList, DrawKeyList(77.0));
    WriteBytes(desk.path() / "Lettera.txt", "Caro Bruno,\r\nprima lettera.\r\n");
    WriteBytes(desk.path() / "Nota.txt", "una nota\r\n");
    // The backup that a save replaces: the folder as it was before its first message.
    CopyFolder(real, model.lavoro(), desk.path() / "copia");
    WriteBytes(desk.path() / "copia" / "solo.txt", "solo qui");
    quiet.chosenFiles = {desk.path() / "Lettera.txt"};
    ASSERT_EQ(EncryptMessage(model, quiet, real), Outcome::Done);
    WriteBytes(model.messaggi() / u8"Lettera÷1.txt", "testo di prima");
    WriteBytes(model.messaggi() / "Nota_VER.txt", "copia di prima");

    // A folder saved from another working folder, three messages further on.
    CopyFolder(real, model.lavoro(), desk.path() / "salvata");
    WriteBytes(desk.path() / "salvata" / "INFO.txt", "BRUNO-02\r\n");
    WriteBytes(desk.path() / "salvata" / "CHIAVI" / "CodiceCfr.txt", " 4 \r\n");
    WriteBytes(desk.path() / "salvata" / "CHIAVI" / "CIFRATORE.txt",
               LinesFile(KeyListAfterTaking(
                   KeyListAfterTaking(
                       KeyListAfterTaking(ReadKeyList(real, EncryptionSide(model).keyList), 1), 1),
                   1)));
    WriteBytes(desk.path() / "salvata" / "MESSAGGI" / u8"Altra©4cfr.txt", "1\r\n9\r\n");
    WriteBytes(desk.path() / "salvata" / "ARCHIVIO" / "ArchDecifra.txt",
               archive + "un nuovo testo per la decifrazione\r\n");
  }

  /// Puts the model back into the app folder and the desk copy.
  void restore(const fs::path& app, const fs::path& deskCopy) {
    fs::remove_all(app);
    fs::remove_all(deskCopy);
    fs::copy(modelApp.path(), app, fs::copy_options::recursive);
    fs::copy(desk.path(), deskCopy, fs::copy_options::recursive);
  }

  /// Runs `c` on a fresh copy of the model through `files`, then starts the program again.
  Tree runOnce(const Case& c, Files& files) {
    const Workspace ws{run.path() / "app"};
    const fs::path deskCopy = run.path() / "desk";
    restore(ws.appFolder, deskCopy);
    if (c.prepare) {
      c.prepare(ws);
    }
    ScriptedDialogs dialogs;
    const fs::path chosen = c.chosen.starts_with("LAVORO") ? ws.appFolder / PathFromUtf8(c.chosen)
                                                           : deskCopy / PathFromUtf8(c.chosen);
    dialogs.chosenFiles = {chosen};
    dialogs.chosenFolders = {chosen};
    dialogs.answers = {Answer::Yes, Answer::Yes};
    WindowState state{"ANNA-01", "ANNA-01", ""};
    try {
      kOptionOperations.at(static_cast<size_t>(c.option - 1)).run(ws, dialogs, files, state);
    } catch (const Interrupted&) {
    }
    shown = dialogs.messages();
    ScriptedDialogs quiet;
    RealFiles real;
    WindowState restarted;
    EXPECT_TRUE(CompleteWorkingFolder(ws, quiet, real, restarted));
    Tree tree = TreeOf(run.path());
    return tree;
  }

  /// After a save that failed or stopped at any point: the backup reads whole, as the previous
  /// one or as the working folder, and the next save completes it and leaves no journal.
  void checkBackupThenSaveAgain() {
    const Workspace ws{run.path() / "app"};
    const fs::path backup = run.path() / kBackup;
    RealFiles real;
    const FolderStore previous = ReadFolderStore(real, desk.path() / "copia", false);
    const FolderStore current = ReadFolderStore(real, ws.lavoro(), false);
    const FolderStore now = ReadFolderStore(real, backup, true);
    EXPECT_TRUE(now == previous || now == current) << "backup mixes two saves";
    EXPECT_EQ(StoreDisagreement(now), std::nullopt);

    ScriptedDialogs again;
    again.chosenFolders = {backup};
    again.answers = {Answer::Yes};
    const WindowState state{"ANNA-01", "ANNA-01", ""};
    EXPECT_EQ(SaveWorkingFolder(ws, again, real, state), Outcome::Done);
    EXPECT_EQ(ReadFolderStore(real, backup, false), current);
    EXPECT_FALSE(fs::exists(backup / kSaveJournalName));
  }

  TempFolder modelApp;
  TempFolder desk;
  TempFolder run;
  /// What the last runOnce showed while the operation ran.
  std::vector<Message> shown;
};

/// Every operation that writes, on the fixture's folder.
std::vector<Case> WritingOperations() {
  return {
      {"cifratore", 4, "", nullptr},
      {"decifratore", 5, "", nullptr},
      {"cifra", 1, "Nota.txt", nullptr},
      {"decifra", 2, "LAVORO/MESSAGGI/Lettera©1cfr.txt", nullptr},
      {"hash", 3, "Nota.txt", nullptr},
      {"salva", 6, "copia", nullptr},
      {"cambia", 7, "salvata", nullptr},
      {"verifica", 8, "", [](const Workspace& ws) { fs::remove(ws.infoFile()); }},
  };
}

TEST_F(FaultMatrix, EveryWritingOperationSurvivesEveryFailureAndStop) {
  for (const Case& c : WritingOperations()) {
    RealFiles real;
    const Tree before = [&] {
      const Workspace ws{run.path() / "app"};
      restore(ws.appFolder, run.path() / "desk");
      if (c.prepare) {
        c.prepare(ws);
      }
      return TreeOf(run.path());
    }();
    const Tree after = runOnce(c, real);
    ASSERT_NE(before, after) << c.name << " changes nothing";

    for (const bool stop : {false, true}) {
      ForEachFault(stop ? Fault::StopAfterChange : Fault::FailChange,
                   [&](FailingFiles& failing, int n) {
                     SCOPED_TRACE(c.name + (stop ? ": stop after change " : ": change failing ") +
                                  std::to_string(n));
                     const Tree result = runOnce(c, failing);

                     // Each file is wholly as before or wholly as after; nothing else is left but
                     // the journal of an unfinished save, which makes its backup read whole.
                     for (const auto& [path, bytes] : result) {
                       EXPECT_TRUE(before.count(path) + after.count(path) > 0 ||
                                   path == (kBackup / kSaveJournalName).string())
                           << "left behind: " << path;
                     }
                     bool storeBefore = true;
                     bool storeAfter = true;
                     for (const Tree* side : {&before, &after}) {
                       for (const auto& [path, bytes] : *side) {
                         const std::string now = ValueIn(result, path);
                         EXPECT_TRUE(now == ValueIn(before, path) || now == ValueIn(after, path))
                             << "half done: " << path;
                         if (InStore(path)) {
                           storeBefore = storeBefore && now == ValueIn(before, path);
                           storeAfter = storeAfter && now == ValueIn(after, path);
                         }
                       }
                     }
                     // The key store moves as one: once it has moved, the whole operation is done;
                     // an encryption whose store has not moved has left no message that could share
                     // a key.
                     EXPECT_TRUE(storeBefore || storeAfter) << "key store out of step";
                     if (storeAfter && !storeBefore) {
                       EXPECT_EQ(result, after);
                     }
                     if (c.name == "cifra" && storeBefore) {
                       EXPECT_EQ(ValueIn(result, "app/LAVORO/MESSAGGI/Nota©2cfr.txt"), "<absent>");
                     }
                     if (c.name == "salva") {
                       checkBackupThenSaveAgain();
                     }
                     if (!failing.struck()) {
                       EXPECT_EQ(result, after);
                     }
                   });
    }
  }
}

TEST_F(FaultMatrix, ASystemErrorIsReportedWithTheFileAndItsCauseNeverAsAWrongFile) {
  // The key and message operations; saving and replacing have their own messages.
  std::vector<Case> cases = WritingOperations();
  std::erase_if(cases, [](const Case& c) { return c.option > 5; });
  const std::vector<std::pair<int, std::string>> causes = {
      {ENOSPC, "spazio su disco esaurito"},
      {EIO, "errore di lettura o scrittura del disco"},
      {EROFS, "il disco è protetto in scrittura"},
#ifdef EDQUOT  // no disk quotas in the Windows C runtime
      {EDQUOT, "spazio concesso all'utente sul disco esaurito"},
#endif
  };
  // The texts that blame the user's file belong to really wrong files only.
  const std::string blames[] = {"non è corretto", "non è cifrato", "manca il file"};
  for (const Case& c : cases) {
    for (const auto& [code, cause] : causes) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(c.name + ", " + cause + " at change " + std::to_string(n));
        FailingFiles failing;
        failing.failAt(n);
        failing.failWith({code, std::generic_category()});
        runOnce(c, failing);
        std::string all;
        for (const Message& message : shown) {
          all += message.text + "\n";
        }
        for (const std::string& blame : blames) {
          EXPECT_EQ(all.find(blame), std::string::npos) << all;
        }
        if (n == 1) {  // the first change always fails the operation
          ASSERT_FALSE(shown.empty());
          EXPECT_EQ(shown.back().icon, Icon::Critical);
          EXPECT_NE(shown.back().text.find("Non è stato possibile scrivere il file:\n\n" +
                                           Utf8OfPath(run.path() / "app" / "LAVORO")),
                    std::string::npos)
              << shown.back().text;
          EXPECT_NE(shown.back().text.find("\n\nCausa: " + cause), std::string::npos)
              << shown.back().text;
        }
        if (n > failing.changes() || code != ENOSPC) {
          break;  // every change with one cause, the first change with each of the others
        }
      }
    }
  }
}

}  // namespace
}  // namespace tobrel
