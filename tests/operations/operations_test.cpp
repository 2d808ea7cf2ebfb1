#include "operations/operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "operations/outcome.h"
#include "operations/verification_copy.h"
#include "operations/working_folder.h"
#include "platform/utf8_path.h"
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

/// A working folder and a desk on a file system in memory, under a folder that does not
/// exist on the disk: a step that reached the disk would find nothing there, fail, or leave
/// that folder behind.
class InMemory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(fs::exists(root)); }
  void TearDown() override { EXPECT_FALSE(fs::exists(root)); }

  /// The desk with two texts and an empty folder for a backup, and the program started once.
  void firstStart() {
    files.clear();
    files.addFolder(ws.appFolder);
    files.addFolder(backup);
    files.addFile(ws.helpFile(), "guida");
    files.addFile(desk / "Lettera.txt", "Caro Bruno,\r\nti scrivo.");
    files.addFile(desk / "Nota.txt", "una nota\r\n");
    state = WindowState{};
    ScriptedDialogs quiet;
    ASSERT_TRUE(CompleteWorkingFolder(ws, quiet, files, state));
    files.addFile(EncryptionSide(ws).archive, archive);
    files.addFile(DecryptionSide(ws).archive, archive);
  }

  /// After the first start: both key lists built, one message encrypted, a backup saved.
  void ready() {
    firstStart();
    ScriptedDialogs quiet;
    for (const auto& [command, chosen] : {std::pair<std::string_view, fs::path>{"cifratore", {}},
                                          {"decifratore", {}},
                                          {"cifra", desk / "Lettera.txt"},
                                          {"salva", backup}}) {
      ASSERT_EQ(run(command, chosen, files, quiet), Outcome::Done) << command;
    }
    files.writeFile(ws.infoFile(), "ANNA-01\r\n");
  }

  /// The key store as it stands: its lists, counters, positions, used keys and archive texts.
  std::string store() const {
    std::string lines;
    std::istringstream all(files.snapshot());
    for (std::string line; std::getline(all, line);) {
      if (line.starts_with(GenericUtf8OfPath(ws.chiavi())) ||
          line.starts_with(GenericUtf8OfPath(ws.archivio()))) {
        lines += line + "\n";
      }
    }
    return lines;
  }

  /// Runs the option of `command` on `chosen` through `through`, every question answered Yes.
  Outcome run(std::string_view command, const fs::path& chosen, Files& through,
              ScriptedDialogs& dialogs) {
    dialogs.chosenFiles = {chosen};
    dialogs.chosenFolders = {chosen};
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    return Command(command).run(ws, dialogs, through, state);
  }

  // In the system's own form, as the save and the replace show the paths they list.
  const fs::path root = fs::path("/nonexistent-tobrel-memory").make_preferred();
  const Workspace ws{root / "app"};
  const fs::path desk = root / "scrivania";
  const fs::path backup = desk / "copia";
  const fs::path message = ws.messaggi() / u8"Lettera©1cfr.txt";
  const std::string archive = support::ReadBytes(fs::path(TOBREL_TESTDATA) / "archive_sample.txt");
  const std::string cause =
      "\n\nCausa: " + SystemCauseText(std::make_error_code(std::errc::io_error));
  MemoryFiles files;
  WindowState state;
};

/// A read as FailingFiles counts them: a look at a path's status, or a read of its content
/// (a file's bytes or a folder's listing).
enum class ReadKind { Status, Content };

/// Passes everything on, noting each read's path and kind in the order FailingFiles counts
/// reads.
class ReadLog final : public support::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  EntryStatus status(const fs::path& path) override {
    reads.push_back({ReadKind::Status, path});
    return ForwardingFiles::status(path);
  }
  std::string readStart(const fs::path& file, std::size_t most) override {
    reads.push_back({ReadKind::Content, file});
    return ForwardingFiles::readStart(file, most);
  }
  std::string readAt(const fs::path& file, std::uintmax_t offset, std::size_t count) override {
    reads.push_back({ReadKind::Content, file});
    return ForwardingFiles::readAt(file, offset, count);
  }
  std::vector<FolderEntry> listFolder(const fs::path& folder) override {
    reads.push_back({ReadKind::Content, folder});
    return ForwardingFiles::listFolder(folder);
  }
  /// The read of `path` of `kind` that was its `which`-th (from 1; 0 for its last), counted
  /// from 1 among all reads as FailingFiles::failReadAt takes it; 0 when `path` was read so
  /// fewer times.
  [[nodiscard]] int readOf(ReadKind kind, const fs::path& path, int which) const {
    int last = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
      if (reads[i] == std::pair{kind, path}) {
        last = static_cast<int>(i) + 1;
        if (--which == 0) {
          return last;
        }
      }
    }
    return which < 0 ? last : 0;
  }
  std::vector<std::pair<ReadKind, fs::path>> reads;
};

/// Every read and change of every operation goes through the Files it is given: the whole
/// life of a working folder runs on the file system in memory.
TEST_F(InMemory, EveryOperationAndTheStartRunWhollyOnTheFilesGiven) {
  firstStart();
  ScriptedDialogs quiet;
  CheckHelpFile(ws, quiet, files);
  EXPECT_TRUE(quiet.events.empty());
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
    std::function<void()> check;
  };
  const Step steps[] = {
      {"cifratore", {}, [&] { EXPECT_TRUE(HasKeyOnTop(files, EncryptionSide(ws).keyList)); }},
      {"decifratore",
       {},
       [&] {
         EXPECT_EQ(ReadKeyList(files, DecryptionSide(ws).keyList),
                   ReadKeyList(files, EncryptionSide(ws).keyList));
       }},
      {"cifra", desk / "Lettera.txt",
       [&] {
         EXPECT_EQ(ReadNumberFile(files, EncryptionSide(ws).counter).value, 1.0);
         EXPECT_EQ(files.status(message).kind, EntryKind::File);
       }},
      {"decifra", message,
       [&] {
         EXPECT_EQ(files.readFile(ws.messaggi() / u8"Lettera÷1.txt", 100),
                   "Caro Bruno,\r\nti scrivo.\r\n");
         EXPECT_EQ(ReadNumberFile(files, DecryptionSide(ws).counter).value, 1.0);
       }},
      {"hash", desk / "Nota.txt",
       [&] { EXPECT_EQ(files.readFile(ws.messaggi() / "Nota_VER.txt", 100), "una nota\r\n\r\n"); }},
      {"salva", backup,
       [&] {
         EXPECT_EQ(files.readFile(backup / "CHIAVI" / "CodiceCfr.txt", 100),
                   files.readFile(EncryptionSide(ws).counter, 100));
         EXPECT_EQ(files.readFile(backup / "INFO.txt", 100), "ANNA-01\r\n");
         // The copy brought back under another code, as a correspondent's would come.
         files.writeFile(backup / "INFO.txt", "BRUNO-02\r\n");
       }},
      {"cambia", backup, [&] { EXPECT_EQ(files.readFile(ws.infoFile(), 100), "BRUNO-02\r\n"); }},
      {"verifica", {}, [&] { EXPECT_EQ(state.currentFolderCode, "BRUNO-02"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    ScriptedDialogs dialogs;
    EXPECT_EQ(run(step.command, step.chosen, files, dialogs), Outcome::Done)
        << (dialogs.messages().empty() ? std::string() : dialogs.messages().back().text);
    step.check();
  }
}

/// Whichever read of an option or of the start the system refuses: the key store stays as it
/// was unless the option completes, and a file it tells it could not read comes with the
/// system's cause. (Some reads take a refusal as "nothing there" and go on by design.)
TEST_F(InMemory, AnyReadRefusedLeavesTheKeyStoreUnlessTheOptionCompletes) {
  struct Row {
    std::string_view command;  ///< empty: the start of the program
    fs::path chosen;
  };
  const Row rows[] = {
      {{}, {}},
      {"cifratore", {}},
      {"decifratore", {}},
      {"cifra", desk / "Nota.txt"},
      {"decifra", message},
      {"hash", desk / "Nota.txt"},
      {"salva", backup},
      {"cambia", backup},
      {"verifica", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command.empty() ? "avvio" : row.command);
    int told = 0;
    support::ForEachFault(
        support::Fault::FailRead,
        [&](support::FailingFiles& failing, int n) {
          SCOPED_TRACE(n);
          ready();
          const std::string before = store();
          failing.failWith(std::make_error_code(std::errc::io_error));
          ScriptedDialogs dialogs;
          const bool done = row.command.empty()
                                ? CompleteWorkingFolder(ws, dialogs, failing, state)
                                : run(row.command, row.chosen, failing, dialogs) == Outcome::Done;
          if (!done) {
            EXPECT_EQ(store(), before);
          }
          for (const Message& shown : dialogs.messages()) {
            if (shown.text.find("Non è stato possibile leggere il file:") != std::string::npos) {
              EXPECT_NE(shown.text.find(cause), std::string::npos) << shown.text;
              ++told;
            }
          }
        },
        &files);
    EXPECT_GT(told, 0);
  }
}

/// The reads that go through Files, each refused in turn by the system: the option stops,
/// tells that file or folder and the system's cause, and leaves the key store as it was.
TEST_F(InMemory, EachReadOfAFileTheSystemRefusesIsToldWithThatFileAndCause) {
  struct Row {
    std::string_view command;  ///< empty: the start of the program
    fs::path chosen;
    fs::path refused;
    int which = 1;  ///< which read of it of its kind; 0 for the last
    ReadKind kind = ReadKind::Content;
    std::string_view action = "leggere il file";  ///< the step the message tells
  };
  const fs::path decrypted = ws.messaggi() / u8"Lettera÷1.txt";
  const Row rows[] = {
      {{}, {}, ws.infoFile()},
      {{}, {}, ws.chiavi(), 1, ReadKind::Status},
      {{}, {}, EncryptionSide(ws).position, 1, ReadKind::Status},
      {"cifratore", {}, EncryptionSide(ws).archive},
      {"cifratore", {}, EncryptionSide(ws).position},
      {"decifratore", {}, DecryptionSide(ws).archive},
      {"decifratore", {}, DecryptionSide(ws).position},
      {"cifra", desk / "Nota.txt", desk / "Nota.txt"},
      {"cifra", desk / "Nota.txt", EncryptionSide(ws).keyList},
      {"cifra", desk / "Nota.txt", EncryptionSide(ws).counter},
      // the status each change of the store is checked with, before its journal is written
      {"cifra", desk / "Nota.txt", EncryptionSide(ws).counter, 0, ReadKind::Status,
       "scrivere il file"},
      {"cifra", desk / "Nota.txt", JournalFile(ws), 0, ReadKind::Status, "scrivere il file"},
      {"decifra", message, message},
      {"decifra", message, DecryptionSide(ws).counter},
      {"decifra", message, DecryptionSide(ws).keyList},
      {"decifra", message, DecryptionSide(ws).keyList, 2},
      {"decifra", message, decrypted, 1, ReadKind::Status},
      {"hash", desk / "Nota.txt", desk / "Nota.txt"},
      {"hash", desk / "Nota.txt", VerificationNumberFile(ws)},
      {"salva", backup, EncryptionSide(ws).counter},
      {"salva", backup, ws.chiavi() / "", 1, ReadKind::Content, "leggere la cartella"},
      {"salva", backup, ws.chiavi() / "", 1, ReadKind::Status},
      {"salva", backup, backup / "CHIAVI" / "USATE", 2, ReadKind::Content, "leggere la cartella"},
      {"cambia", backup, backup / "CHIAVI" / "CodiceCfr.txt"},
      {"cambia", backup, backup / "CHIAVI" / "", 1, ReadKind::Content, "leggere la cartella"},
      {"cambia", backup, backup / "SalvaProvv.txt", 1, ReadKind::Status},
      {"verifica", {}, ws.infoFile()},
      {"verifica", {}, ws.infoFile(), 1, ReadKind::Status},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.command.empty() ? "avvio" : row.command) + ", " +
                 Utf8OfPath(row.refused) + (row.kind == ReadKind::Status ? " (status)" : "") +
                 " #" + std::to_string(row.which));
    const auto runRow = [&](Files& through, ScriptedDialogs& dialogs) {
      return row.command.empty() ? CompleteWorkingFolder(ws, dialogs, through, state)
                                 : run(row.command, row.chosen, through, dialogs) == Outcome::Done;
    };
    ready();
    ReadLog log(files);
    ScriptedDialogs untouched;
    ASSERT_TRUE(runRow(log, untouched));
    const int n = log.readOf(row.kind, row.refused, row.which);
    ASSERT_GT(n, 0) << "never read";

    ready();
    const std::string before = store();
    support::FailingFiles failing(files);
    failing.failReadAt(n);
    failing.failWith(std::make_error_code(std::errc::io_error));
    ScriptedDialogs dialogs;
    EXPECT_FALSE(runRow(failing, dialogs));
    EXPECT_EQ(store(), before);
    const std::string told = "Non è stato possibile " + std::string(row.action) + ":\n\n" +
                             Utf8OfPath(row.refused) + cause;
    const std::vector<Message> shown = dialogs.messages();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Message& m) {
      return m.text.find(told) != std::string::npos;
    })) << (shown.empty() ? std::string("nothing shown") : shown.back().text);
  }
}

}  // namespace
}  // namespace tobrel
