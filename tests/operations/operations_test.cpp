#include "operations/operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "operations/outcome.h"
#include "operations/working_folder.h"
#include "store/store_files.h"
#include "store/store_update.h"
#include "support/failing_files.h"
#include "support/memory_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::MemoryFiles;
using support::ScriptedDialogs;

// tobrel-cli finds a command by name and writes its help by rank: each must be there once.
TEST(OperationTable, CommandsAndHelpRanksAreEachUsedOnce) {
  std::set<std::string_view> commands;
  std::vector<int> ranks;
  for (const OperationEntry& entry : kOptionOperations) {
    EXPECT_FALSE(entry.command.empty());
    EXPECT_FALSE(entry.help.empty()) << entry.command;
    EXPECT_NE(entry.run, nullptr) << entry.command;
    EXPECT_TRUE(commands.insert(entry.command).second) << entry.command;
    ranks.push_back(entry.helpRank);
  }
  std::sort(ranks.begin(), ranks.end());
  std::vector<int> expected(kOptionOperations.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i] = static_cast<int>(i) + 1;
  }
  EXPECT_EQ(ranks, expected);
}

const OperationEntry& Command(std::string_view command) {
  return *std::find_if(kOptionOperations.begin(), kOptionOperations.end(),
                       [&](const OperationEntry& entry) { return entry.command == command; });
}

/// Every read and change of every operation goes through the Files it is given: the whole
/// life of a working folder runs here on a file system in memory, under a folder that does
/// not exist on the disk, so a step that reached the disk would find nothing there, fail,
/// or leave that folder behind.
TEST(OperationTable, EveryOperationRunsWhollyOnAFileSystemInMemory) {
  const fs::path root = "/nonexistent-tobrel-memory";
  ASSERT_FALSE(fs::exists(root));
  const Workspace ws{root / "app"};
  const fs::path desk = root / "scrivania";
  const fs::path backup = desk / "copia";
  MemoryFiles files;
  files.addFolder(ws.appFolder);
  files.addFolder(backup);
  files.addFile(ws.helpFile(), "guida");
  files.addFile(desk / "Lettera.txt", "Caro Bruno,\r\nti scrivo.");
  files.addFile(desk / "Nota.txt", "una nota\r\n");
  WindowState state;

  // The first start builds the working folder.
  ScriptedDialogs quiet;
  ASSERT_TRUE(CompleteWorkingFolder(ws, quiet, files, state));
  CheckHelpFile(ws, quiet, files);
  const std::string archive = support::ReadBytes(fs::path(TOBREL_TESTDATA) / "archive_sample.txt");
  files.addFile(EncryptionSide(ws).archive, archive);
  files.addFile(DecryptionSide(ws).archive, archive);
  // An update cut short right after its journal: the next start finishes it.
  {
    support::FailingFiles stopping(files);
    stopping.stopAfter(1);
    KeyStoreUpdate update(ws);
    update.write(ws.infoFile(), "ANNA-01\r\n");
    EXPECT_THROW(update.commit(stopping), support::Interrupted);
  }
  ASSERT_EQ(files.status(JournalFile(ws)).kind, EntryKind::File);
  ASSERT_TRUE(CompleteWorkingFolder(ws, quiet, files, state));
  EXPECT_EQ(files.status(JournalFile(ws)).kind, EntryKind::Missing);
  EXPECT_EQ(state.startupFolderCode, "ANNA-01");

  struct Step {
    std::string_view command;
    fs::path chosen;
    Outcome outcome;
    std::function<void()> check;
  };
  const Step steps[] = {
      {"cifratore",
       {},
       Outcome::Done,
       [&] { EXPECT_TRUE(HasKeyOnTop(files, EncryptionSide(ws).keyList)); }},
      {"decifratore",
       {},
       Outcome::Done,
       [&] {
         EXPECT_EQ(ReadKeyList(files, DecryptionSide(ws).keyList),
                   ReadKeyList(files, EncryptionSide(ws).keyList));
       }},
      {"cifra", desk / "Lettera.txt", Outcome::Done,
       [&] {
         EXPECT_EQ(ReadNumberFile(files, EncryptionSide(ws).counter).value, 1.0);
         EXPECT_EQ(files.status(ws.messaggi() / u8"Lettera©1cfr.txt").kind, EntryKind::File);
       }},
      {"decifra", ws.messaggi() / u8"Lettera©1cfr.txt", Outcome::Done,
       [&] {
         EXPECT_EQ(files.readFile(ws.messaggi() / u8"Lettera÷1.txt", 100),
                   "Caro Bruno,\r\nti scrivo.\r\n");
         EXPECT_EQ(ReadNumberFile(files, DecryptionSide(ws).counter).value, 1.0);
       }},
      {"hash", desk / "Nota.txt", Outcome::Done,
       [&] { EXPECT_EQ(files.readFile(ws.messaggi() / "Nota_VER.txt", 100), "una nota\r\n\r\n"); }},
      {"salva", backup, Outcome::Done,
       [&] {
         EXPECT_EQ(files.readFile(backup / "CHIAVI" / "CodiceCfr.txt", 100),
                   files.readFile(EncryptionSide(ws).counter, 100));
         EXPECT_EQ(files.readFile(backup / "INFO.txt", 100), "ANNA-01\r\n");
         // The copy brought back under another code, as a correspondent's would come.
         files.writeFile(backup / "INFO.txt", "BRUNO-02\r\n");
       }},
      {"cambia", backup, Outcome::Done,
       [&] { EXPECT_EQ(files.readFile(ws.infoFile(), 100), "BRUNO-02\r\n"); }},
      {"verifica", {}, Outcome::Done, [&] { EXPECT_EQ(state.currentFolderCode, "BRUNO-02"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    ScriptedDialogs dialogs;
    dialogs.chosenFiles = {step.chosen};
    dialogs.chosenFolders = {step.chosen};
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    EXPECT_EQ(Command(step.command).run(ws, dialogs, files, state), step.outcome)
        << (dialogs.messages().empty() ? std::string() : dialogs.messages().back().text);
    step.check();
  }
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
}  // namespace tobrel
