// Every operation that writes, alone and in pairs, with the power cut after each of its file
// changes: whatever was not flushed is lost, the program starts again on what is left, and
// nothing that matters is lost or mixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/message_file.h"
#include "operations/decryption.h"
#include "operations/folder_store.h"
#include "operations/list_build.h"
#include "operations/maintenance.h"
#include "operations/operations.h"
#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "support/failing_files.h"
#include "support/memory_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::MemoryFiles;
using support::ScriptedDialogs;

/// Every file under a folder, by its path, with its bytes.
using Tree = std::map<std::string, std::string>;

void AddTree(Files& files, const fs::path& folder, Tree& tree) {
  for (const FolderEntry& entry : files.listFolder(folder)) {
    if (entry.status.kind == EntryKind::Folder) {
      AddTree(files, entry.path, tree);
    } else {
      tree[GenericUtf8OfPath(entry.path)] = files.readStart(entry.path, std::string::npos);
    }
  }
}

std::string ValueIn(const Tree& tree, const std::string& path) {
  const auto found = tree.find(path);
  return found == tree.end() ? "<absent>" : found->second;
}

const OperationEntry& Command(std::string_view command) {
  return *std::find_if(kOptionOperations.begin(), kOptionOperations.end(),
                       [&](const OperationEntry& entry) { return entry.command == command; });
}

/// One step of a run: an option of the table on what it chooses, or the start of the
/// program when the command is empty.
struct Step {
  std::string_view command;
  fs::path chosen;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
  bool fromEmptyApp = false;  ///< the program's first start, LAVORO not yet there
  std::function<void(const Workspace&, MemoryFiles&)> prepare;
  /// A build that finds its archive text too short resets the text, then its position, in
  /// two steps: the text reset with the old position is whole too, but never the old text
  /// with position 0, which would lead a later build back over windows already used.
  bool resetsArchive = false;
};

const fs::path kRoot = "/nonexistent-tobrel-power";
const Workspace kWs{kRoot / "app"};
const fs::path kDesk = kRoot / "scrivania";
const fs::path kBackup = kDesk / "copia";
const fs::path kSaved = kDesk / "salvata";

fs::path Message(std::string_view name) {
  return kWs.messaggi() / PathFromUtf8(name);
}

/// The key store and what it rests on: lists, counters, positions, used keys, the journal,
/// the archive texts and INFO.txt.
Tree StoreOf(const Tree& tree) {
  const std::string chiavi = GenericUtf8OfPath(kWs.chiavi()) + "/";
  const std::string archivio = GenericUtf8OfPath(kWs.archivio()) + "/";
  Tree store;
  for (const auto& [path, bytes] : tree) {
    if (path.starts_with(chiavi) || path.starts_with(archivio) ||
        path == GenericUtf8OfPath(kWs.infoFile())) {
      store[path] = bytes;
    }
  }
  return store;
}

/// What the untouched run went through: the files before it and after each step, and the
/// backup's store as a later `cambia` would read it.
struct Course {
  std::vector<Tree> trees;
  std::vector<FolderStore> backups;
};

class PowerCut : public ::testing::Test {
 protected:
  /// Built once: a working folder in use (lists built, two messages sent to itself and not
  /// yet decrypted, an earlier decrypted text and verification copy, a backup of before the
  /// messages, a saved folder of another working folder to import), and the same desk
  /// beside an app folder that was never started.
  static void SetUpTestSuite() {
    ASSERT_FALSE(fs::exists(kRoot));
    inUse = new MemoryFiles;
    emptyApp = new MemoryFiles;
    MemoryFiles& m = *inUse;
    m.addFolder(kWs.appFolder);
    m.addFile(kWs.helpFile(), "guida");
    m.addFile(kDesk / "Lettera.txt", "Caro Bruno,\r\nprima lettera.\r\n");
    m.addFile(kDesk / "Seconda.txt", "seconda lettera\r\n");
    m.addFile(kDesk / "Nota.txt", "una nota\r\n");
    m.addFolder(kBackup);
    ScriptedDialogs quiet;
    WindowState state;
    ASSERT_EQ(Start(quiet, m, state), Outcome::Done);  // the lock's file is there from now on
    const std::string archive =
        support::ReadBytes(fs::path(TOBREL_TESTDATA) / "archive_sample.txt");
    m.writeFile(kWs.infoFile(), "ANNA-01\r\nCognome: Rossi\r\n");
    m.writeFile(EncryptionSide(kWs).archive, archive);
    m.writeFile(DecryptionSide(kWs).archive, archive);
    const auto run = [&](std::string_view command, const fs::path& chosen) {
      ScriptedDialogs dialogs;
      dialogs.chosenFiles = {chosen};
      dialogs.chosenFolders = {chosen};
      dialogs.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
      return Command(command).run(kWs, dialogs, m, state);
    };
    ASSERT_EQ(run("cifratore", {}), Outcome::Done);
    ASSERT_EQ(run("decifratore", {}), Outcome::Done);
    ASSERT_EQ(run("salva", kBackup), Outcome::Done);
    m.writeFile(kBackup / "solo.txt", "solo qui");
    ASSERT_EQ(run("cifra", kDesk / "Lettera.txt"), Outcome::Done);
    ASSERT_EQ(run("cifra", kDesk / "Seconda.txt"), Outcome::Done);
    m.writeFile(Message("Lettera÷1.txt"), "testo di prima");
    m.writeFile(Message("Nota_VER.txt"), "copia di prima");

    // A folder saved from another working folder, two messages further on, with another
    // archive text for decryption.
    CopyFolder(m, kWs.lavoro(), kSaved);
    m.writeFile(kSaved / "INFO.txt", "BRUNO-02\r\n");
    m.writeFile(kSaved / "CHIAVI" / "CodiceCfr.txt", " 4 \r\n");
    m.writeFile(kSaved / "CHIAVI" / "CIFRATORE.txt",
                LinesFile(KeyListAfterTaking(ReadKeyList(m, EncryptionSide(kWs).keyList), 2)));
    m.writeFile(kSaved / "MESSAGGI" / "Altra©4cfr.txt", "1\r\n9\r\n");
    m.writeFile(kSaved / "ARCHIVIO" / "ArchDecifra.txt",
                archive + "un nuovo testo per la decifrazione\r\n");
    m.makeDurable();

    emptyApp->loadFrom(m);
    emptyApp->removeTree(kWs.lavoro());
  }

  static void TearDownTestSuite() {
    delete inUse;
    delete emptyApp;
    EXPECT_FALSE(fs::exists(kRoot));
  }

  void load(const Case& c, MemoryFiles& files) const {
    files.loadFrom(c.fromEmptyApp ? *emptyApp : *inUse);
    if (c.prepare) {
      c.prepare(kWs, files);
      files.makeDurable();
    }
  }

  /// A start as the front ends make it: the lock, held through start-up recovery.
  static Outcome Start(Dialogs& dialogs, Files& files, WindowState& state) {
    const WorkingFolderLock lock = LockWorkingFolder(kWs, dialogs, files);
    return lock.lock && CompleteWorkingFolder(kWs, dialogs, files, state) ? Outcome::Done
                                                                          : Outcome::Failed;
  }

  /// Runs the steps of `c` in turn, noting what each that returned gave.
  static void runSteps(const Case& c, Files& files, std::vector<Outcome>& outcomes) {
    outcomes.clear();
    for (const Step& step : c.steps) {
      ScriptedDialogs dialogs;
      dialogs.chosenFiles = {step.chosen};
      dialogs.chosenFolders = {step.chosen};
      dialogs.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
      WindowState state{"ANNA-01", "ANNA-01", ""};
      outcomes.push_back(step.command.empty()
                             ? Start(dialogs, files, state)
                             : Command(step.command).run(kWs, dialogs, files, state));
    }
  }

  /// The folder that the case's save writes into (the fixture's backup when it saves none).
  static fs::path BackupFolder(const Case& c) {
    for (const Step& step : c.steps) {
      if (step.command == "salva") {
        return CopyTarget(kWs.lavoro(), step.chosen);
      }
    }
    return kBackup;
  }

  static FolderStore BackupOf(Files& files, const fs::path& backup) {
    try {
      return ReadFolderStore(files, backup, true);
    } catch (const FolderStoreProblem& problem) {
      ADD_FAILURE() << "the backup cannot be read: " << problem.what();
      return {};
    }
  }

  /// The untouched run of `c`, step by step.
  Course courseOf(const Case& c) const {
    MemoryFiles files;
    load(c, files);
    Course course;
    const auto note = [&] {
      Tree tree;
      AddTree(files, kRoot, tree);
      course.trees.push_back(tree);
      course.backups.push_back(BackupOf(files, BackupFolder(c)));
    };
    note();
    for (const Step& step : c.steps) {
      const Case one{c.name, {step}, false, nullptr};
      std::vector<Outcome> outcomes;
      runSteps(one, files, outcomes);
      // verifica of a folder without a code refuses, having written INFO.txt's template
      EXPECT_NE(outcomes.front(), Outcome::Failed) << c.name << ": " << step.command;
      note();
    }
    return course;
  }

  /// The program started again on what a cut left, then everything checked that a user
  /// relies on; `returned` holds the outcomes of the steps that returned before the cut.
  static void restartAndCheck(const Case& c, const Course& course, MemoryFiles& left,
                              const std::vector<Outcome>& returned) {
    ScriptedDialogs quiet;
    WindowState restarted;
    ASSERT_EQ(Start(quiet, left, restarted), Outcome::Done);
    Tree now;
    AddTree(left, kRoot, now);
    const size_t last = course.trees.size() - 1;

    // The key store is wholly as before a step or after it, never before a step that was
    // reported done: its keys may already have been used.
    const Tree store = StoreOf(now);
    std::optional<size_t> at;
    size_t lowest = 0;  // the state after the last step that was done
    for (size_t i = 0; i < returned.size(); ++i) {
      if (returned[i] == Outcome::Done) {
        lowest = i + 1;
      }
    }
    for (size_t k = lowest; k <= std::min(last, returned.size() + 1); ++k) {
      if (StoreOf(course.trees[k]) == store) {
        at = k;
      }
    }
    if (!at && c.resetsArchive) {
      Tree reset = StoreOf(course.trees.front());
      reset[GenericUtf8OfPath(EncryptionSide(kWs).archive)] = TextLine(kResetArchiveText);
      if (reset == store) {
        at = 0;
      }
    }
    ASSERT_TRUE(at) << "key store mixed, or back before a step that was done";

    // Every file wholly as before or after some step; only an unfinished save's journal
    // may be left over, which makes its backup read whole.
    Tree all = now;
    for (const Tree& tree : course.trees) {
      all.insert(tree.begin(), tree.end());
    }
    const std::string saveJournal = GenericUtf8OfPath(BackupFolder(c) / kSaveJournalName);
    for (const auto& [path, unused] : all) {
      const std::string value = ValueIn(now, path);
      const bool known =
          std::any_of(course.trees.begin(), course.trees.end(),
                      [&](const Tree& tree) { return ValueIn(tree, path) == value; });
      EXPECT_TRUE(known || path == saveJournal) << "half done or left behind: " << path;
    }

    const bool imports = std::any_of(c.steps.begin(), c.steps.end(),
                                     [](const Step& s) { return s.command == "cambia"; });
    if (!imports) {
      checkMessages(c, course, *at, left, now);
    }
    const auto salva = std::find_if(c.steps.begin(), c.steps.end(),
                                    [](const Step& s) { return s.command == "salva"; });
    if (salva != c.steps.end()) {
      const auto index = static_cast<size_t>(salva - c.steps.begin());
      checkBackup(BackupFolder(c), course, left, now,
                  index < returned.size() && returned[index] == Outcome::Done);
    }
  }

  /// Each message the run encrypted is there, whole, exactly when the store that the cut
  /// left (`at`, a state of the course) has its key taken; and the messages sent to oneself
  /// decrypt to their texts: lists, counters and used keys are in step. (After a new list,
  /// only the correspondent's matching list would decrypt the messages it concerns.)
  static void checkMessages(const Case& c, const Course& course, size_t at, MemoryFiles& left,
                            const Tree& now) {
    const std::string messaggi = GenericUtf8OfPath(kWs.messaggi()) + "/";
    const auto isMessage = [&](const std::string& path) {
      return path.starts_with(messaggi) && SplitMessageFileName(path).has_value();
    };
    const Tree& before = course.trees.front();
    for (const Tree& tree : course.trees) {
      for (const auto& [path, bytes] : tree) {
        if (isMessage(path) && !before.contains(path)) {
          EXPECT_EQ(ValueIn(now, path), ValueIn(course.trees[at], path))
              << (course.trees[at].contains(path) ? "a message whose key is taken is lost"
                                                  : "a message whose key is still in the list");
        }
      }
    }
    const auto runs = [&c](std::string_view command) {
      return std::any_of(c.steps.begin(), c.steps.end(),
                         [&](const Step& s) { return s.command == command; });
    };
    for (const auto& [path, bytes] : now) {
      if (!isMessage(path) || runs("decifratore") ||
          (runs("cifratore") && !before.contains(path))) {
        continue;
      }
      SCOPED_TRACE("decrypting " + path);
      const MessageName name = *SplitMessageFileName(path);
      MemoryFiles scratch;
      scratch.loadFrom(left);
      ScriptedDialogs dialogs;
      dialogs.chosenFiles = {PathFromUtf8(path)};
      dialogs.answers = {Answer::Yes};
      ASSERT_EQ(DecryptMessage(kWs, dialogs, scratch), Outcome::Done)
          << (dialogs.messages().empty() ? "" : dialogs.messages().back().text);
      const fs::path decrypted =
          kWs.messaggi() / PathFromUtf8(DecryptedFileName(name.baseName, name.messageNumber));
      EXPECT_EQ(scratch.readStart(decrypted, std::string::npos),
                ValueIn(before, GenericUtf8OfPath(kDesk / PathFromUtf8(name.baseName + ".txt"))) +
                    "\r\n");
    }
  }

  /// The backup reads whole, as the previous one or the new one, and as the new one once
  /// the save was reported done; a later save completes it.
  static void checkBackup(const fs::path& folder, const Course& course, MemoryFiles& left,
                          const Tree& now, bool saved) {
    const FolderStore backup = BackupOf(left, folder);
    EXPECT_NE(std::find(course.backups.begin(), course.backups.end(), backup), course.backups.end())
        << "the backup mixes two saves";
    EXPECT_EQ(StoreDisagreement(backup), std::nullopt);
    if (saved) {
      // Done means on the disk: the user may take the backup away at once.
      const std::string under = GenericUtf8OfPath(folder) + "/";
      for (const auto& [path, bytes] : course.trees.back()) {
        if (path.starts_with(under)) {
          EXPECT_EQ(ValueIn(now, path), bytes) << "a saved file lost: " << path;
        }
      }
    }
    MemoryFiles scratch;
    scratch.loadFrom(left);
    ScriptedDialogs again;
    again.chosenFolders = {folder};
    again.answers = {Answer::Yes};
    EXPECT_EQ(SaveWorkingFolder(kWs, again, scratch, WindowState{"ANNA-01", "ANNA-01", ""}),
              Outcome::Done);
    EXPECT_EQ(ReadFolderStore(scratch, folder, false),
              ReadFolderStore(scratch, kWs.lavoro(), false));
    EXPECT_EQ(scratch.status(folder / kSaveJournalName).kind, EntryKind::Missing);
  }

  void prove(const Case& c) const {
    SCOPED_TRACE(c.name);
    const Course course = courseOf(c);
    ASSERT_NE(course.trees.front(), course.trees.back()) << "the run changes nothing";
    std::vector<Outcome> returned;
    support::ForEachPowerCut([&](MemoryFiles& files) { load(c, files); },
                             [&](Files& files) { runSteps(c, files, returned); },
                             [&](MemoryFiles& left, int n) {
                               SCOPED_TRACE("power cut after change " + std::to_string(n) + ", " +
                                            std::to_string(returned.size()) + " steps returned");
                               restartAndCheck(c, course, left, returned);
                               // What the start did is cut in its turn, before it flushed
                               // anything more: the next start must come to the same.
                               left.powerCut();
                               SCOPED_TRACE("and again after the start");
                               restartAndCheck(c, course, left, returned);
                             });
  }

  static MemoryFiles* inUse;
  static MemoryFiles* emptyApp;
};

MemoryFiles* PowerCut::inUse = nullptr;
MemoryFiles* PowerCut::emptyApp = nullptr;

const Step kStart{"", {}};
const Step kEncryptNota{"cifra", kDesk / "Nota.txt"};
const Step kDecryptFirst{"decifra", Message("Lettera©1cfr.txt")};
const Step kDecryptSecond{"decifra", Message("Seconda©2cfr.txt")};
const Step kBuild{"cifratore", {}};
const Step kSave{"salva", kBackup};
const Step kImport{"cambia", kSaved};

/// The encryption archive text too short for the next build's window, but not for the first
/// ones.
void NearTheEndOfTheArchive(const Workspace& ws, MemoryFiles& files) {
  files.writeFile(EncryptionSide(ws).position,
                  NumberLine(3 * kArchivePositionAdvance + kFirstArchivePosition));
}

TEST_F(PowerCut, EveryWritingOperationKeepsTheStoreMessagesAndFiles) {
  const Case cases[] = {
      {"avvio", {kStart}, true, nullptr},
      {"cifratore", {kBuild}, false, nullptr},
      {"decifratore", {{"decifratore", {}}}, false, nullptr},
      {"cifra", {kEncryptNota}, false, nullptr},
      {"decifra", {kDecryptFirst}, false, nullptr},
      {"hash", {{"hash", kDesk / "Nota.txt"}}, false, nullptr},
      {"salva", {kSave}, false, nullptr},
      // "DIR/" saves into a new folder DIR/LAVORO
      {"salva in una cartella nuova", {{"salva", kDesk / ""}}, false, nullptr},
      {"cambia", {kImport}, false, nullptr},
      {"verifica",
       {{"verifica", {}}},
       false,
       [](const Workspace& ws, MemoryFiles& files) { files.removeFile(ws.infoFile()); }},
  };
  for (const Case& c : cases) {
    prove(c);
  }
}

TEST_F(PowerCut, EveryPairOfOperationsKeepsTheStoreMessagesAndFiles) {
  const Case cases[] = {
      {"cifra, cifra", {kEncryptNota, kEncryptNota}, false, nullptr},
      {"decifra, cifra", {kDecryptFirst, kEncryptNota}, false, nullptr},
      {"cifratore, cifra", {kBuild, kEncryptNota}, false, nullptr},
      {"cifra, salva", {kEncryptNota, kSave}, false, nullptr},
      {"decifra, decifra", {kDecryptFirst, kDecryptSecond}, false, nullptr},
      {"avvio, cambia", {kStart, kImport}, true, nullptr},
      // the start makes MESSAGGI again; the message enciphered into it must outlive a cut
      {"avvio senza MESSAGGI, cifra",
       {kStart, kEncryptNota},
       false,
       [](const Workspace& ws, MemoryFiles& files) { files.removeTree(ws.messaggi()); }},
      {"cifratore su un testo troppo corto, cifra",
       {kBuild, kEncryptNota},
       false,
       NearTheEndOfTheArchive,
       true},
  };
  for (const Case& c : cases) {
    prove(c);
  }
}

}  // namespace
}  // namespace tobrel
