/*
 * Tests start-up of the working folder. CompleteWorkingFolder creates only the missing parts of
 * the LAVORO tree and its files, shows the build reminder and the missing-info warning when their
 * files are made, and loads the folder code from INFO.txt into the WindowState. It returns false
 * with a critical message when an entry cannot be made, cannot be read, or is a link.
 * LockWorkingFolder lets one holder in at a time through the given Files. ReadFolderCode and
 * IsValidFolderCode take and judge the first field of INFO.txt's first line. RecordingFiles wraps
 * the file system to log the order in which entries are created.
 */
#include "operations/working_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "operations/folder_texts.h"
#include "operations/operations.h"
#include "support/failing_files.h"
#include "support/memory_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::FailingFiles;
using support::ReadBytes;
using support::ScriptedDialogs;
using support::TempFolder;
using support::WriteBytes;

/// Records the order in which entries come into being.
class RecordingFiles final : public support::ForwardingFiles {
 public:
  // Holds only the last path component of each entry, so the order test compares bare names, with
  // files and folders logged alike.
  std::vector<std::string> created;
  void writeFile(const fs::path& target, std::string_view bytes) override {
    // The name is logged before forwarding, so an attempt that then throws is still recorded.
    created.push_back(target.filename().string());
    ForwardingFiles::writeFile(target, bytes);
  }
  void makeFolder(const fs::path& folder) override {
    created.push_back(folder.filename().string());
    ForwardingFiles::makeFolder(folder);
  }
};

// The build reminder, shown when CHIAVI is created.
const Message kBuildReminder{Icon::Information, Buttons::Ok, "COSTRUZIONE",
                             "Ricorda di costruire i file:\n\n- CIFRATORE.txt - e - "
                             "Decifratore.txt -!"};
// The warning shown when the user information is missing.
const Message kNoInfo{Icon::Exclamation, Buttons::Ok, "AVVISO",
                      "Le informazioni utente non esistono."};

TEST(WorkingFolder, AnEmptyAppFolderGetsTheWholeTreeInOrderWithBothMessages) {
  TempFolder app;
  const Workspace ws{app.path()};
  ScriptedDialogs dialogs;
  RecordingFiles files;
  WindowState state;

  ASSERT_TRUE(CompleteWorkingFolder(ws, dialogs, files, state));

  // Each folder comes before the files inside it. ARCHIVIO and its files are finished before
  // CHIAVI is started, and INFO.txt is last.
  const std::vector<std::string> order = {
      "LAVORO",        "ARCHIVIO",        "ArchCifra.txt", "ArchDecifra.txt", "CHIAVI",
      "CIFRATORE.txt", "Decifratore.txt", "CodiceCfr.txt", "CodiceDcf.txt",   "Primi.txt",
      "Primi2.txt",    "USATE",           "MESSAGGI",      "INFO.txt"};
  EXPECT_EQ(files.created, order);
  // The reminder comes right after CHIAVI exists and before its first file.
  ASSERT_EQ(dialogs.events.size(), 2U);
  EXPECT_EQ(dialogs.messages(), (std::vector<Message>{kBuildReminder, kNoInfo}));

  // The same placeholder text fills both the ArchCifra.txt and Decifratore.txt files checked
  // below.
  const std::string placeholder = "abcdefghijklmnopqrstuvxwyz1234567890\r\n";
  EXPECT_EQ(ReadBytes(ws.archivio() / "ArchCifra.txt"), placeholder);
  EXPECT_EQ(ReadBytes(ws.chiavi() / "Decifratore.txt"), placeholder);
  EXPECT_EQ(ReadBytes(ws.chiavi() / "Primi2.txt"), "0\r\n");
  EXPECT_EQ(ReadBytes(ws.infoFile()), "...\r\nCognome: ...\r\nNome: ...\r\nCreato il: ...\r\n");
  // With the placeholder INFO.txt, the code read is the literal three dots, which
  // IsValidFolderCode rejects, as the next line checks.
  EXPECT_EQ(state.currentFolderCode, "...");
  EXPECT_EQ(state.startupFolderCode, "...");
  EXPECT_FALSE(IsValidFolderCode(state.currentFolderCode));
  // support::IsPrivate must hold for CHIAVI once it has been made.
  EXPECT_TRUE(support::IsPrivate(ws.chiavi()));
}

TEST(WorkingFolder, OnlyWhatIsMissingIsCreatedAndExistingFilesAreNeverOpened) {
  TempFolder app;
  const Workspace ws{app.path()};
  ScriptedDialogs first;
  RealFiles real;
  ASSERT_TRUE(EnsureWorkingFolder(ws, first, real));
  // USATE is removed, CodiceCfr.txt is emptied and INFO.txt is given a code. Only USATE is
  // missing, and the counter must stay empty, which shows existing files are not rewritten.
  fs::remove(ws.usate());
  WriteBytes(ws.chiavi() / "CodiceCfr.txt", "");
  WriteBytes(ws.infoFile(), "ABC123\r\n");

  ScriptedDialogs dialogs;
  RecordingFiles files;
  WindowState state;
  ASSERT_TRUE(CompleteWorkingFolder(ws, dialogs, files, state));

  EXPECT_EQ(files.created, std::vector<std::string>{"USATE"});
  // Nothing is shown, since neither CHIAVI nor INFO.txt had to be created.
  EXPECT_TRUE(dialogs.events.empty());
  EXPECT_EQ(ReadBytes(ws.chiavi() / "CodiceCfr.txt"), "");
  EXPECT_EQ(state.startupFolderCode, "ABC123");
  EXPECT_EQ(StartupCodeLabel(state.startupFolderCode),
            (CodeLabel{"Codice caricato: ABC123",
                       "Codice del file INFO.txt caricato all'avvio del programma"}));
  // An invalid code gets the "code missing" label instead of the loaded one.
  EXPECT_EQ(StartupCodeLabel("..."),
            (CodeLabel{"Codice mancante!", "Il file INFO.txt non contiene un codice valido"}));
}

TEST(WorkingFolder, AnEntryThatCannotBeCreatedIsReportedAndEndsStartUp) {
  TempFolder app;
  const Workspace ws{app.path()};
  // A plain file where LAVORO belongs makes ARCHIVIO, the first folder inside it, impossible to
  // create. The message names ARCHIVIO, not LAVORO.
  WriteBytes(ws.lavoro(), "a file where the folder belongs");
  ScriptedDialogs dialogs;
  RealFiles files;
  WindowState state;

  EXPECT_FALSE(CompleteWorkingFolder(ws, dialogs, files, state));

  ASSERT_EQ(dialogs.messages().size(), 1U);
  const Message shown = dialogs.messages().front();
  EXPECT_EQ(shown.icon, Icon::Critical);
  EXPECT_EQ(shown.title, "Errore");
  // The cause is the system's own: Windows reports a path through a file as not found.
#ifdef _WIN32
  const std::string cause = "il file o la cartella non esiste";
#else
  const std::string cause = "una parte del percorso non è una cartella";
#endif
  EXPECT_EQ(shown.text, "Non è stato possibile creare la cartella:\n\n" + ws.archivio().string() +
                            "\n\nCausa: " + cause + "\n\nIl programma viene chiuso.");
}

TEST(WorkingFolder, ALinkInPlaceOfAFolderOrStoreFileIsRefusedAndNothingOutsideIsTouched) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the capture-less lambdas below convert to it.
    fs::path (*path)(const Workspace&);
  };
  const Case cases[] = {
      {"ARCHIVIO", [](const Workspace& ws) { return ws.archivio(); }},
      {"CHIAVI", [](const Workspace& ws) { return ws.chiavi(); }},
      {"USATE", [](const Workspace& ws) { return ws.usate(); }},
      {"MESSAGGI", [](const Workspace& ws) { return ws.messaggi(); }},
      {"Decifratore.txt", [](const Workspace& ws) { return ws.chiavi() / "Decifratore.txt"; }},
      {"CodiceCfr.txt", [](const Workspace& ws) { return ws.chiavi() / "CodiceCfr.txt"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder app;
    TempFolder elsewhere;
    const Workspace ws{app.path()};
    ScriptedDialogs quiet;
    RealFiles files;
    ASSERT_TRUE(EnsureWorkingFolder(ws, quiet, files));
    WriteBytes(ws.usate() / "7.txt", "a used key");
    WriteBytes(ws.messaggi() / "Nota.txt", "a text");
    const fs::path linked = c.path(ws);
    // The real entry moves to a second temporary folder and a link takes its place, so following
    // the link would write outside LAVORO.
    fs::rename(linked, elsewhere.path() / c.name);
    // The last argument picks a folder link or a file link, which Windows needs told apart.
    if (!support::MakeSymlink(elsewhere.path() / c.name, linked,
                              fs::is_directory(elsewhere.path() / c.name))) {
      GTEST_SKIP() << "this run may not make symbolic links (Windows without the right)";
    }
    const std::string outside = support::Snapshot(elsewhere.path());
    const std::string refusal =
        "Nella cartella LAVORO c'è un collegamento simbolico al posto "
        "di:\n\n" +
        linked.string() +
        "\n\nIl programma non segue "
        "collegamenti che portano fuori da LAVORO e non esegue "
        "l'operazione.\nSostituisci il collegamento con la cartella o "
        "il file vero.";

    ScriptedDialogs startUp;
    WindowState state;
    EXPECT_FALSE(CompleteWorkingFolder(ws, startUp, files, state));
    const Message atStart{Icon::Critical, Buttons::Ok, "Errore",
                          refusal + "\n\nIl programma viene chiuso."};
    EXPECT_EQ(startUp.messages(), std::vector<Message>{atStart});
    // A link made while the window is open stops every operation that writes.
    const Message refused{Icon::Critical, Buttons::Ok, "Errore", refusal};
    // Each of the first five option operations runs with a chosen file and two Yes answers. Every
    // one must fail with the refusal alone, without the closing sentence added at start-up.
    for (size_t option = 0; option < 5; ++option) {
      ScriptedDialogs dialogs;
      dialogs.chosenFiles = {ws.messaggi() / "Nota.txt"};
      dialogs.answers = {Answer::Yes, Answer::Yes};
      EXPECT_EQ(kOptionOperations.at(option).run(ws, dialogs, files, state), Outcome::Failed);
      EXPECT_EQ(dialogs.messages(), std::vector<Message>{refused});
    }
    EXPECT_EQ(support::Snapshot(elsewhere.path()), outside);
  }
}

TEST(WorkingFolder, AnInfoFileThatCannotBeReadEndsStartUpWithAMessage) {
  TempFolder app;
  const Workspace ws{app.path()};
  // A folder where INFO.txt belongs cannot be read as a file.
  fs::create_directories(ws.infoFile());  // a folder named INFO.txt
  ScriptedDialogs dialogs;
  FailingFiles files;
  WindowState state;

  EXPECT_FALSE(CompleteWorkingFolder(ws, dialogs, files, state));
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_NE(dialogs.messages().back().text.find("leggere il file"), std::string::npos);
}

/// The lock that keeps a second program out is taken through the Files it is given, LAVORO
/// made first when missing: one holder at a time, and free again once its holder is gone.
TEST(WorkingFolder, TheLockIsTakenOnceThroughTheFilesGivenAndMadeFreeByItsHolder) {
  support::MemoryFiles files;
  // A path absent from the disk. The final check that its root was never created shows every step
  // went through MemoryFiles.
  const Workspace ws{fs::path("/nonexistent-tobrel-lock") / "app"};
  files.addFolder(ws.appFolder);
  ScriptedDialogs first;
  // Held in an optional, so the holder can be destroyed with reset while the test goes on.
  std::optional<WorkingFolderLock> held(LockWorkingFolder(ws, first, files));
  ASSERT_TRUE(held->lock);
  EXPECT_TRUE(first.messages().empty());
  EXPECT_EQ(files.status(ws.lavoro()).kind, EntryKind::Folder);
  files.powerCut();  // LAVORO's entry was flushed with it: a cut keeps it
  EXPECT_EQ(files.status(ws.lavoro()).kind, EntryKind::Folder);

  ScriptedDialogs second;
  // A second attempt while the lock is held gets no lock, is marked busy, and shows one message
  // that the program ends.
  const WorkingFolderLock refused = LockWorkingFolder(ws, second, files);
  EXPECT_FALSE(refused.lock);
  EXPECT_TRUE(refused.busy);
  ASSERT_EQ(second.messages().size(), 1U);
  EXPECT_EQ(second.messages().front().text, std::string(folder_texts::kFolderBusy) + "\n\n" +
                                                std::string(folder_texts::kProgramEnds));

  // Destroying the holder frees the lock, so a third attempt succeeds silently.
  held.reset();
  ScriptedDialogs third;
  EXPECT_TRUE(LockWorkingFolder(ws, third, files).lock);
  EXPECT_TRUE(third.messages().empty());
  EXPECT_FALSE(fs::exists("/nonexistent-tobrel-lock"));
}

TEST(FolderCode, IsTheFirstFieldOfTheFirstLine) {
  struct Case {
    const char* info;
    const char* code;
    bool valid;
  };
  // Leading and trailing spaces are dropped, the field ends at a comma unless quoted, an empty
  // first line gives an empty code, and a line with no line end is read whole. Three dots are
  // rejected while four are accepted, so the rejection matches the exact placeholder, not any run
  // of dots.
  const Case cases[] = {
      {" ABC-7, Mario Rossi\r\nCognome: ...\r\n", "ABC-7", true},
      {"...\r\nCognome: ...\r\n", "...", false},
      {"\r\nSECONDA\r\n", "", false},
      {"", "", false},
      {"Codiceabcd\r\n", "Codiceabcd", true},
      {"00042\n", "00042", true},
      {"\"con, virgola\" resto\r\n", "con, virgola", true},
      {"spazi finali   \r\n", "spazi finali", true},
      {"....\r\n", "....", true},
      {"senza fine riga", "senza fine riga", true},
      {"caff\xE8\r\n", "caffè", true},  // decoded from Windows-1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    TempFolder app;
    const Workspace ws{app.path()};
    WriteBytes(ws.infoFile(), c.info);
    RealFiles files;
    const std::string code = ReadFolderCode(ws, files);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(IsValidFolderCode(code), c.valid);
  }
}

TEST(FolderCode, AFileOfGigabytesCostsOnlyItsFirstLine) {
  // Once the whole file was read: a huge INFO.txt (a sparse one here) ended every start
  // with std::bad_alloc. A first line without end is cut at 64 KiB.
  TempFolder app;
  const Workspace ws{app.path()};
  RealFiles files;
  WriteBytes(ws.infoFile(), "ANNA-01, Anna Rossi\r\n");
  std::error_code sparse;
  // 64 shifted left by 30 is 64 GiB. The file is extended far past its first line, and any error
  // is caught in sparse instead of thrown.
  fs::resize_file(ws.infoFile(), std::uintmax_t{64} << 30U, sparse);
  // Wine asks the disk for the whole size and refuses it where less is free; the cut of a
  // long first line below is checked everywhere.
  if (!sparse) {
    EXPECT_EQ(ReadFolderCode(ws, files), "ANNA-01");
  }

  WriteBytes(ws.infoFile(), std::string(100'000, 'C'));
  // A first line of 100000 bytes with no line end gives back its first 65536 bytes.
  EXPECT_EQ(ReadFolderCode(ws, files), std::string(64 * 1024, 'C'));
}

TEST(HelpFile, AMissingHelpFileIsReportedAndAPresentOneIsNot) {
  TempFolder app;
  const Workspace ws{app.path()};
  ScriptedDialogs dialogs;
  RealFiles files;
  // A missing help file gives one exclamation warning. Start-up does not stop over it.
  CheckHelpFile(ws, dialogs, files);
  EXPECT_EQ(dialogs.messages(), (std::vector<Message>{{Icon::Exclamation, Buttons::Ok, "Errore",
                                                       "Il file della Guida non esiste."}}));
  WriteBytes(ws.helpFile(), "guida");
  ScriptedDialogs quiet;
  CheckHelpFile(ws, quiet, files);
  EXPECT_TRUE(quiet.events.empty());
}

}  // namespace
}  // namespace tobrel
