/*
 * Tests saving the working folder LAVORO to another folder, replacing it from a saved copy, and
 * verifying the code in its INFO.txt. The fixture builds a complete working folder on disk,
 * started as the window starts it. Each test scripts the dialogs with chosen folders and Yes
 * answers, runs one operation, and checks its Outcome, the messages and code labels shown, folder
 * snapshots and the WindowState codes. A question with no scripted answer reads as No. savedFolder
 * and useKeys prepare copies whose counters, key lists and used keys make store comparisons,
 * rollback warnings and journals matter.
 */
#include "operations/maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/folder_store.h"
#include "operations/list_build.h"
#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "store/store_update.h"
#include "support/failing_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::BrowseRequest;
using support::DialogEvent;
using support::FailingFiles;
using support::ReadBytes;
using support::ScriptedDialogs;
using support::Snapshot;
using support::TempFolder;
using support::WriteBytes;

/// A complete working folder whose INFO.txt holds `code`, started as the window starts it.
class Maintenance : public ::testing::Test {
 protected:
  // Every test starts from code ROSSI01, so startupFolderCode stays ROSSI01 unless a test calls
  // startWith again.
  void SetUp() override { startWith("ROSSI01"); }

  // Uses its own quiet dialogs, so the fixture's dialogs hold no events when a test begins. The
  // state is reset before CompleteWorkingFolder, so the startup code is read from the INFO.txt
  // just written.
  void startWith(const std::string& code) {
    ScriptedDialogs quiet;
    RealFiles real;
    ASSERT_TRUE(EnsureWorkingFolder(ws, quiet, real));
    WriteBytes(ws.infoFile(), code + "\r\nCognome: Rossi\r\n");
    state = WindowState{};
    ASSERT_TRUE(CompleteWorkingFolder(ws, quiet, real, state));
  }

  /// A folder saved from another working folder whose code is `code`, seven messages on.
  fs::path savedFolder(const std::string& name, const std::string& code) {
    // The name goes through PathFromUtf8, so names outside ASCII become the same path on every
    // system.
    const fs::path folder = elsewhere.path() / PathFromUtf8(name);
    // A whole copy of LAVORO, so the saved folder starts complete and coherent before its code and
    // counter are changed.
    CopyFolder(files, ws.lavoro(), folder);
    WriteBytes(folder / "INFO.txt", code + "\r\n");
    // The spaces around 7 matter: the replace tests expect these exact bytes in LAVORO, so the
    // counter is copied as it stands and not rewritten.
    WriteBytes(folder / "CHIAVI" / "CodiceCfr.txt", " 7 \r\n");
    const fs::path keyList = folder / "CHIAVI" / "CIFRATORE.txt";
    // Only when the copied encryption list has a key on top does the list have to follow the
    // counter of 7.
    if (HasKeyOnTop(files, keyList)) {
      // Reads LAVORO's counter, because the copy's counter was just overwritten. After useKeys,
      // sent is 4, so the copied list (already 4 keys on) takes 3 more and ends 7 keys on,
      // matching the counter.
      const auto sent =
          static_cast<size_t>(*ReadNumberFile(files, ws.chiavi() / "CodiceCfr.txt").value);
      WriteBytes(keyList, LinesFile(KeyListAfterTaking(ReadKeyList(files, keyList), 7 - sent)));
    }
    return folder;
  }

  /// Puts keys in use into LAVORO: archive texts, positions 505 and 0, 4 keys sent and 2
  /// received with their used keys.
  void useKeys() {
    // Both lists come from one draw, so the encryption and decryption lists are the same list at
    // different points, and USATE holds its first two keys.
    const std::vector<std::string> keys = SplitLines(DrawKeyList(5.0));
    WriteBytes(ws.archivio() / "ArchCifra.txt", std::string(2000, 'a'));
    WriteBytes(ws.archivio() / "ArchDecifra.txt", std::string(1200, 'b'));
    WriteBytes(ws.chiavi() / "Primi.txt", NumberLine(505));
    WriteBytes(ws.chiavi() / "CodiceCfr.txt", NumberLine(4));
    WriteBytes(ws.chiavi() / "CodiceDcf.txt", NumberLine(2));
    WriteBytes(ws.chiavi() / "CIFRATORE.txt", LinesFile(KeyListAfterTaking(keys, 4)));
    WriteBytes(ws.chiavi() / "Decifratore.txt", LinesFile(KeyListAfterTaking(keys, 2)));
    WriteBytes(ws.usate() / "1.txt", keys[0] + "\r\n");
    WriteBytes(ws.usate() / "2.txt", keys[1] + "\r\n");
  }

  // Answers are appended, so any a test scripted first are used first. With none scripted, the Yes
  // answers the replace question and any later question reads as No.
  Outcome replaceFrom(const fs::path& folder) {
    dialogs.chosenFolders.push_back(folder);
    dialogs.answers.push_back(Answer::Yes);
    return ReplaceWorkingFolder(ws, dialogs, files, state);
  }

  // app holds the working folder; elsewhere holds saved copies and save destinations, outside app.
  TempFolder app;
  TempFolder elsewhere;
  Workspace ws{app.path()};
  WindowState state;
  ScriptedDialogs dialogs;
  // Real files on disk, so snapshots and std::filesystem checks see what the operations did.
  RealFiles files;
};

const Message kReplaceQuestion{Icon::Question, Buttons::YesNo, "ATTENZIONE",
                               "Vuoi modificare il contenuto della cartella:\n\nLAVORO ?"};

Message SaveQuestion(const std::string& code) {
  return {Icon::Question, Buttons::YesNo, "ATTENZIONE",
          "Vuoi sovrascrivere il contenuto della cartella:\n\n" + code + " ?"};
}

// The destination already holds a file foreign to LAVORO.
TEST_F(Maintenance, SaveCopiesTheWholeFolderAfterTheQuestion) {
  const fs::path target = elsewhere.path() / "copia";
  fs::create_directory(target);
  WriteBytes(target / "solo.txt", "stays");
  dialogs.chosenFolders = {target};
  dialogs.answers = {Answer::Yes};

  EXPECT_EQ(SaveWorkingFolder(ws, dialogs, files, state), Outcome::Done);

  // The order is the folder choice, then the overwrite question naming the current code, then the
  // confirmation naming the destination.
  const std::vector<DialogEvent> expected = {
      BrowseRequest{"Seleziona l'indirizzo in cui salvare la cartella LAVORO:"},
      SaveQuestion("ROSSI01"),
      Message{Icon::Information, Buttons::Ok, "CONFERMA",
              "Il contenuto della cartella \"LAVORO\"\nè stato salvato nella cartella: \n\n" +
                  target.string()}};
  EXPECT_EQ(dialogs.events, expected);
  // solo.txt survives: the save writes over the destination instead of emptying it first.
  EXPECT_EQ(Snapshot(target), Snapshot(ws.lavoro()) + "solo.txt=stays\n");
}

TEST_F(Maintenance, SaveShowsTheCurrentCodeEvenWhenItIsMissing) {
  startWith("...");
  dialogs.chosenFolders = {elsewhere.path()};
  // Nothing is written when the question is answered No.
  EXPECT_EQ(SaveWorkingFolder(ws, dialogs, files, state), Outcome::Cancelled);  // answered No
  EXPECT_EQ(dialogs.messages(), std::vector<Message>{SaveQuestion("...")});
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// No folder is scripted, so each browse returns nothing: both operations end Cancelled with no
// message and no change.
TEST_F(Maintenance, NothingChosenEndsSilently) {
  const std::string before = Snapshot(app.path());
  EXPECT_EQ(SaveWorkingFolder(ws, dialogs, files, state), Outcome::Cancelled);
  EXPECT_EQ(ReplaceWorkingFolder(ws, dialogs, files, state), Outcome::Cancelled);
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(Snapshot(app.path()), before);
}

TEST_F(Maintenance, SaveRefusesADestinationInsideTheWorkingFolderBeforeCopying) {
  const std::string before = Snapshot(app.path());
  // LAVORO itself, a folder not yet made inside it, and the app folder with a trailing separator:
  // each is refused, so how the path ends does not change the result.
  for (const fs::path& into : {ws.lavoro(), ws.chiavi() / "nuova", app.path() / ""}) {
    SCOPED_TRACE(into.string());
    // Fresh dialogs per destination, so exactly one message is counted for each attempt.
    ScriptedDialogs refused;
    refused.chosenFolders = {into};
    refused.answers = {Answer::Yes};
    EXPECT_EQ(SaveWorkingFolder(ws, refused, files, state), Outcome::Refused);
    ASSERT_EQ(refused.messages().size(), 1U);
    EXPECT_EQ(refused.messages().front().title, "Errore");
    // rfind with position 0 checks that the text begins with the given words.
    EXPECT_EQ(refused.messages().front().text.rfind("Non puoi salvare", 0), 0U);
  }
  EXPECT_EQ(Snapshot(app.path()), before);
}

TEST_F(Maintenance, AFailingCopyIsReportedAndTheProgramGoesOn) {
  FailingFiles failing;
  // The third counted step fails, so the copy stops partway after it has begun.
  failing.failAt(3);
  dialogs.chosenFolders = {elsewhere.path() / "copia"};
  dialogs.answers = {Answer::Yes};

  EXPECT_EQ(SaveWorkingFolder(ws, dialogs, failing, state), Outcome::Failed);

  const Message shown = dialogs.messages().back();
  EXPECT_EQ(shown.icon, Icon::Critical);
  EXPECT_EQ(shown.text.rfind("Il salvataggio della cartella \"LAVORO\" non è riuscito.", 0), 0U);
  EXPECT_NE(shown.text.find(":\n\n" + (elsewhere.path() / "copia").string()), std::string::npos);
  EXPECT_NE(shown.text.find("I file copiati prima dell'errore sono rimasti nella cartella scelta."),
            std::string::npos);
}

// The steps share one state and run in order, so each label compares with startup and with the
// previous import. ROSSI01 equals startup; BIANCHI2 differs; BIANCHI2 again equals the previous
// import; "..." is no valid code; 007 then differs from "...", and keeps its leading zeros as
// text.
TEST_F(Maintenance, ReplaceReportsTheCodeComparedWithStartUpAndThePreviousImport) {
  const fs::path same = savedFolder("same", "ROSSI01");
  const fs::path other = savedFolder("other", "BIANCHI2");
  const fs::path blank = savedFolder("blank", "...");
  const fs::path zeros = savedFolder("zeros", "007");
  struct Step {
    fs::path from;
    CodeLabel label;
  };
  const Step steps[] = {
      {same,
       {"Codice invariato: ROSSI01",
        "Il file INFO.txt è ancora quello caricato all'avvio del programma"}},
      {other,
       {"Codice aggiornato: BIANCHI2", "Il file INFO.txt è ora diverso da quello precedente"}},
      {other, {"Codice invariato: BIANCHI2", "Il file INFO.txt è uguale al precedente"}},
      {blank,
       {"Codice mancante!",
        "Il file INFO.txt, nella cartella LAVORO, non contiene un codice valido"}},
      {zeros, {"Codice aggiornato: 007", "Il file INFO.txt è ora diverso da quello precedente"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.from.string());
    dialogs.events.clear();
    EXPECT_EQ(replaceFrom(step.from), Outcome::Done);
    EXPECT_EQ(dialogs.messages(), std::vector<Message>{kReplaceQuestion});
    EXPECT_EQ(dialogs.lastCodeLabel(), step.label);
    // lastImportedCode follows what was last imported, as read back from INFO.txt.
    EXPECT_EQ(state.lastImportedCode, ReadFolderCode(ws, files));
  }
  // Every copy carried the counter " 7 ", and its bytes reach LAVORO unchanged.
  EXPECT_EQ(ReadBytes(ws.chiavi() / "CodiceCfr.txt"), " 7 \r\n");
  EXPECT_EQ(state.startupFolderCode, "ROSSI01");
  EXPECT_EQ(state.currentFolderCode, "ROSSI01");  // only verification reads it again
}

// No answer is scripted, so the replace question reads as No.
TEST_F(Maintenance, ReplaceAnsweredNoChangesNothing) {
  const fs::path other = savedFolder("other", "BIANCHI2");
  const std::string before = Snapshot(app.path());
  dialogs.chosenFolders = {other};
  EXPECT_EQ(ReplaceWorkingFolder(ws, dialogs, files, state), Outcome::Cancelled);
  EXPECT_EQ(Snapshot(app.path()), before);
  EXPECT_TRUE(state.lastImportedCode.empty());
  EXPECT_EQ(dialogs.lastCodeLabel(), CodeLabel{});
}

TEST_F(Maintenance, ReplaceRefusesTheWorkingFolderItsInsideAndWhatContainsIt) {
  const std::string before = Snapshot(app.path());
  // LAVORO, a folder inside it, the app folder holding it, and that folder's parent: a source
  // overlapping LAVORO either way is refused.
  for (const fs::path& from : {ws.lavoro(), ws.chiavi(), app.path(), app.path().parent_path()}) {
    SCOPED_TRACE(from.string());
    ScriptedDialogs refused;
    refused.chosenFolders = {from};
    refused.answers = {Answer::Yes};
    EXPECT_EQ(ReplaceWorkingFolder(ws, refused, files, state), Outcome::Refused);
    ASSERT_EQ(refused.messages().size(), 1U);
    EXPECT_EQ(refused.messages().front().text.rfind("Non puoi prendere i file", 0), 0U);
  }
  EXPECT_EQ(Snapshot(app.path()), before);
  EXPECT_TRUE(state.lastImportedCode.empty());
}

// Provv.txt under two spellings of case: neither may reach LAVORO.
TEST_F(Maintenance, ReplaceNeverImportsAJournalAndReportsAFileWhereAFolderBelongs) {
  const fs::path folder = savedFolder("odd", "BIANCHI2");
  WriteBytes(folder / "CHIAVI" / "Provv.txt", "an unfinished update of another folder");
  WriteBytes(folder / "CHIAVI" / "PROVV.TXT", "the same, named as another system may");
  EXPECT_EQ(replaceFrom(folder), Outcome::Done);
  EXPECT_FALSE(fs::exists(ws.chiavi() / "Provv.txt"));
  EXPECT_FALSE(fs::exists(ws.chiavi() / "PROVV.TXT"));
  EXPECT_EQ(ReadBytes(ws.chiavi() / "CodiceCfr.txt"), " 7 \r\n");

  // USATE made a file where a folder belongs: the replace fails with a message, and LAVORO keeps
  // its USATE folder.
  fs::remove_all(folder / "CHIAVI" / "USATE");
  WriteBytes(folder / "CHIAVI" / "USATE", "a file named like the folder");
  EXPECT_EQ(replaceFrom(folder), Outcome::Failed);
  EXPECT_EQ(dialogs.messages().back().text.rfind("La modifica della cartella \"LAVORO\"", 0), 0U);
  EXPECT_TRUE(fs::is_directory(ws.usate()));
}

// The source has only MESSAGGI, so INFO.txt and the code in LAVORO stay, while the message with a
// name outside ASCII is copied.
TEST_F(Maintenance, ReplaceFromAFolderWithoutInfoKeepsTheOldOne) {
  const fs::path folder = elsewhere.path() / "noinfo";
  WriteBytes(folder / "MESSAGGI" / u8"a©1cfr.txt", "1\r\n7\r\n");
  EXPECT_EQ(replaceFrom(folder), Outcome::Done);
  EXPECT_EQ(dialogs.lastCodeLabel().caption, "Codice invariato: ROSSI01");
  EXPECT_EQ(ReadBytes(ws.messaggi() / u8"a©1cfr.txt"), "1\r\n7\r\n");
}

// The destination holds a used key of an older list, an old message and the leftover temporary
// file of a write cut short.
TEST_F(Maintenance, SaveLeavesTheStoreOfTheWorkingFolderAndNoJournal) {
  useKeys();
  const fs::path target = elsewhere.path() / "copia";
  WriteBytes(target / "CHIAVI" / "USATE" / "9.txt", "a used key of an older list");
  WriteBytes(target / "MESSAGGI" / u8"vecchio©1cfr.txt", "1\r\n5\r\n");
  const fs::path cutShort = target / "CHIAVI" / ".CIFRATORE.txt.tobrel-tmp-a1B2c3";
  WriteBytes(cutShort, "half a key list");
  dialogs.chosenFolders = {target};
  dialogs.answers = {Answer::Yes};

  EXPECT_EQ(SaveWorkingFolder(ws, dialogs, files, state), Outcome::Done);

  // Compared as stores, the copy equals LAVORO: the stale used key and the leftover are gone, the
  // message outside the store stays, and no save journal is left.
  EXPECT_EQ(ReadFolderStore(files, target, false), ReadFolderStore(files, ws.lavoro(), false));
  EXPECT_FALSE(fs::exists(target / "CHIAVI" / "USATE" / "9.txt"));
  EXPECT_EQ(ReadBytes(target / "MESSAGGI" / u8"vecchio©1cfr.txt"), "1\r\n5\r\n");
  EXPECT_FALSE(fs::exists(target / std::string(kSaveJournalName)));
  EXPECT_FALSE(fs::exists(cutShort));
}

// A counter with no key list beside it makes the copy incoherent; it is refused before LAVORO
// changes, with the reason in the message.
TEST_F(Maintenance, ReplaceRefusesAFolderWhoseKeyFilesDisagreeBeforeAnyChange) {
  useKeys();
  const fs::path folder = savedFolder("half", "BIANCHI2");
  WriteBytes(folder / "CHIAVI" / "CodiceCfr.txt", NumberLine(9));
  fs::remove(folder / "CHIAVI" / "CIFRATORE.txt");
  WriteBytes(folder / "MESSAGGI" / u8"nuovo©9cfr.txt", "1\r\n5\r\n");
  const std::string before = Snapshot(app.path());

  EXPECT_EQ(replaceFrom(folder), Outcome::Refused);

  EXPECT_EQ(dialogs.messages().back(),
            (Message{Icon::Critical, Buttons::Ok, "Errore",
                     "La cartella scelta non contiene una copia completa e coerente della "
                     "cartella LAVORO:\n\nc'è il file CodiceCfr.txt ma manca il file "
                     "CIFRATORE.txt.\n\nLa cartella LAVORO non è stata modificata."}));
  EXPECT_EQ(Snapshot(app.path()), before);
  EXPECT_TRUE(state.lastImportedCode.empty());
}

TEST_F(Maintenance, ReplaceRefusesAnOversizedFolderBeforeAnyChange) {
  const fs::path folder = savedFolder("large", "BIANCHI2");
  WriteBytes(folder / "MESSAGGI" / u8"nuovo©9cfr.txt", "1\r\n5\r\n");
  const fs::path archive = folder / "ARCHIVIO" / "ArchDecifra.txt";
  // One byte past kMaxStoreFileBytes: the replace is refused naming that archive file, and LAVORO
  // stays as it was.
  fs::resize_file(archive, kMaxStoreFileBytes + 1);
  const std::string before = Snapshot(app.path());

  EXPECT_EQ(replaceFrom(folder), Outcome::Refused);

  EXPECT_EQ(dialogs.messages().back().text,
            "La modifica della cartella \"LAVORO\" non è riuscita.\n\nMotivo: il file " +
                archive.string() +
                " è più grande di 16 MB.\n\nLa cartella LAVORO non è stata modificata.");
  EXPECT_EQ(Snapshot(app.path()), before);
}

// The same draw as in useKeys gives the same list, so the warning reports the same list with the
// counter going back from 4 to 1.
TEST_F(Maintenance, ReplaceAsksBeforeBringingBackUsedKeysWithNoAsDefault) {
  useKeys();
  const fs::path older = savedFolder("older", "ROSSI01");
  WriteBytes(older / "CHIAVI" / "CodiceCfr.txt", NumberLine(1));
  WriteBytes(older / "CHIAVI" / "CIFRATORE.txt",
             LinesFile(KeyListAfterTaking(SplitLines(DrawKeyList(5.0)), 1)));
  const Message warning{
      Icon::Exclamation, Buttons::YesNoDefaultNo, "ATTENZIONE",
      "La cartella scelta riporta indietro le chiavi della cartella LAVORO:\n\n- cifratura: "
      "stessa lista di chiavi, ma il contatore CodiceCfr.txt torna da 4 a 1\n\nSe continui, "
      "chiavi già usate verrebbero usate di nuovo, e chi intercetta due messaggi cifrati con la "
      "stessa chiave può leggerli senza conoscerla.\n\nVuoi continuare lo stesso?"};
  const std::string before = Snapshot(app.path());

  // The replace question gets the scripted Yes, and the warning, whose default is No, reads as No.
  EXPECT_EQ(replaceFrom(older), Outcome::Cancelled);  // unscripted: No
  EXPECT_EQ(dialogs.messages(), (std::vector<Message>{kReplaceQuestion, warning}));
  EXPECT_EQ(Snapshot(app.path()), before);
  EXPECT_TRUE(state.lastImportedCode.empty());

  dialogs.events.clear();
  // With this Yes ahead of the one replaceFrom appends, both questions are answered Yes and the
  // older counter is taken.
  dialogs.answers = {Answer::Yes};
  EXPECT_EQ(replaceFrom(older), Outcome::Done);
  EXPECT_EQ(dialogs.messages(), (std::vector<Message>{kReplaceQuestion, warning}));
  EXPECT_EQ(ReadBytes(ws.chiavi() / "CodiceCfr.txt"), NumberLine(1));
}

// A different draw for the decryption list, with its own USATE holding one key.
TEST_F(Maintenance, ReplaceWithANewDecryptionListDropsTheUsedKeysOfTheOldOne) {
  useKeys();
  const fs::path folder = savedFolder("nuova", "ROSSI01");
  WriteBytes(folder / "ARCHIVIO" / "ArchDecifra.txt", std::string(1500, 'n'));
  WriteBytes(folder / "CHIAVI" / "CodiceDcf.txt", NumberLine(1));
  WriteBytes(folder / "CHIAVI" / "Decifratore.txt",
             LinesFile(KeyListAfterTaking(SplitLines(DrawKeyList(8.0)), 1)));
  fs::remove_all(folder / "CHIAVI" / "USATE");
  WriteBytes(folder / "CHIAVI" / "USATE" / "1.txt", "the key of the new list\r\n");

  EXPECT_EQ(replaceFrom(folder), Outcome::Done);

  // A new list is no rollback, so only the replace question is shown, and the old list's used key
  // 2.txt is dropped.
  EXPECT_EQ(dialogs.messages(), std::vector<Message>{kReplaceQuestion});  // no rollback
  EXPECT_EQ(ReadFolderStore(files, ws.lavoro(), false), ReadFolderStore(files, folder, false));
  EXPECT_FALSE(fs::exists(ws.usate() / "2.txt"));
}

// The copy's journal lists every store file with counter 9 and a list 9 keys on.
TEST_F(Maintenance, AnInterruptedSaveReadsAsItsJournalAndADamagedOneIsRefused) {
  useKeys();
  const fs::path folder = savedFolder("interrotta", "ROSSI01");
  // A save stopped after its journal and one of its files: the journal holds the new store.
  FolderStore newer = ReadFolderStore(files, folder, false);
  newer["CHIAVI/CodiceCfr.txt"] = NumberLine(9);
  newer["CHIAVI/CIFRATORE.txt"] = LinesFile(KeyListAfterTaking(SplitLines(DrawKeyList(5.0)), 9));
  std::vector<JournalRecord> records;
  for (const auto& [path, bytes] : newer) {
    records.push_back({JournalRecord::Kind::Write, path, bytes});
  }
  const fs::path journal = folder / std::string(kSaveJournalName);
  WriteBytes(journal, EncodeJournal(records));
  // Only the counter reached the disk, so without the journal the copy would be counter 9 beside a
  // list 7 keys on.
  WriteBytes(folder / "CHIAVI" / "CodiceCfr.txt", NumberLine(9));  // CIFRATORE.txt still old

  // The replace takes the store the journal records, and the journal itself is not copied into
  // LAVORO.
  EXPECT_EQ(replaceFrom(folder), Outcome::Done);
  EXPECT_EQ(ReadFolderStore(files, ws.lavoro(), false), newer);
  EXPECT_FALSE(fs::exists(ws.lavoro() / std::string(kSaveJournalName)));

  // The journal cut to its first 100 bytes cannot be read, so the replace is refused and nothing
  // changes.
  WriteBytes(journal, EncodeJournal(records).substr(0, 100));
  const std::string before = Snapshot(app.path());
  EXPECT_EQ(replaceFrom(folder), Outcome::Refused);
  EXPECT_NE(dialogs.messages().back().text.find(
                "Motivo: un salvataggio in questa cartella è stato interrotto e il suo file "
                "SalvaProvv.txt è danneggiato."),
            std::string::npos);
  EXPECT_EQ(Snapshot(app.path()), before);
}

// The cases share one INFO.txt and one state and run in order; a missing code is Refused with no
// message, only the label.
TEST_F(Maintenance, VerifyReadsTheCodeAgain) {
  struct Case {
    const char* info;  // nullptr: INFO.txt deleted
    Outcome outcome;
    CodeLabel label;
    const char* code;
  };
  const CodeLabel missing{"Codice mancante!",
                          "Il file INFO.txt, nella cartella LAVORO, non contiene un codice valido"};
  const Case cases[] = {
      {"NUOVO9\r\n",
       Outcome::Done,
       {"Codice verificato: NUOVO9", "Questo è il codice, attualmente in uso, del file INFO.txt"},
       "NUOVO9"},
      {"...\r\n", Outcome::Refused, missing, "..."},
      {nullptr, Outcome::Refused, missing, "..."},
      {"", Outcome::Refused, missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info == nullptr ? "deleted" : c.info);
    if (c.info == nullptr) {
      fs::remove(ws.infoFile());
    } else {
      WriteBytes(ws.infoFile(), c.info);
    }
    ScriptedDialogs shown;
    EXPECT_EQ(VerifyFolderCode(ws, shown, files, state), c.outcome);
    EXPECT_TRUE(shown.messages().empty());
    EXPECT_EQ(shown.lastCodeLabel(), c.label);
    // currentFolderCode takes what was read: "..." when INFO.txt is deleted, and the empty text
    // when it is empty.
    EXPECT_EQ(state.currentFolderCode, c.code);
    EXPECT_EQ(state.startupFolderCode, "ROSSI01");
  }
  // The last case left INFO.txt empty.
  EXPECT_EQ(ReadBytes(ws.infoFile()), "");
}

TEST_F(Maintenance, VerifyReportsAnUnreadableInfoAndGoesOn) {
  fs::remove(ws.infoFile());
  // A folder where INFO.txt belongs cannot be read as a file.
  fs::create_directory(ws.infoFile());
  EXPECT_EQ(VerifyFolderCode(ws, dialogs, files, state), Outcome::Failed);
  ASSERT_EQ(dialogs.messages().size(), 1U);
  // A folder in its place is no readable file, on every system alike: no system cause.
  EXPECT_EQ(dialogs.messages().front().text,
            "Non è stato possibile leggere il file:\n\n" + ws.infoFile().string());
  // A failed read leaves currentFolderCode at the code read at startup.
  EXPECT_EQ(state.currentFolderCode, "ROSSI01");
}

}  // namespace
}  // namespace tobrel
