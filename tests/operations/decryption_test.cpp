/*
 * Tests DecryptMessage on a store fixture whose scripted dialogs supply the chosen file and the
 * answers and record every message shown. The encrypted helper runs EncryptMessage first and
 * derives the message name from the encryption counter, so decryption works on real messages.
 * decrypt queues the file and can route file access through another Files, such as a FailingFiles
 * that makes a change fail or stop. The tests cover taking a key from the list versus reusing an
 * archived one, damaged or misnamed messages, key-store problems, and interrupted changes followed
 * by RecoverKeyStore. Snapshot comparisons prove that refused cases change nothing.
 */
#include "operations/decryption.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "operations/encryption.h"
#include "platform/utf8_path.h"
#include "store/number.h"
#include "store/store_update.h"
#include "support/failing_files.h"
#include "support/store_fixture.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::FailingFiles;
using support::Fault;
using support::ForEachFault;
using support::Interrupted;
using support::ReadBytes;
using support::ScriptedDialogs;
using support::Snapshot;
using support::WriteBytes;

// side holds the decryption side's counter and key-list paths, taken from the fixture's workspace.
class Decryption : public support::StoreFixture {
 protected:
  /// Encrypts `text` from a source named `name` and returns the message file.
  fs::path encrypted(const std::string& name, const std::string& text) {
    ScriptedDialogs quiet;
    quiet.chosenFiles.push_back(source(name, text));
    EXPECT_EQ(EncryptMessage(ws, quiet, files), Outcome::Done);
    // After encrypting, the counter holds the number of the key just used, e.g. " 1 \r\n" after
    // the first message gives "Uno©1cfr.txt".
    const std::string counter =
        std::to_string(static_cast<int>(NumericValue(ReadBytes(EncryptionSide(ws).counter))));
    // Drops the last four characters, the ".txt" of every name passed here, before adding © number
    // cfr.txt.
    return ws.messaggi() /
           PathFromUtf8(name.substr(0, name.size() - 4) + "©" + counter + "cfr.txt");
  }

  // Each call queues one chosen file, which DecryptMessage consumes from its file dialog.
  Outcome decrypt(const fs::path& message, Files& through) {
    dialogs.chosenFiles.push_back(message);
    return DecryptMessage(ws, dialogs, through);
  }
  Outcome decrypt(const fs::path& message) { return decrypt(message, files); }

  StoreSide side = DecryptionSide(ws);
};

// Expected closing text: fromList when a key was newly taken from the list and saved as n.txt,
// otherwise when the saved key n.txt was reused.
std::string Done(const std::string& base, const std::string& n, bool fromList) {
  return "Il file \"" + base + "\" è stato decifrato\ne salvato come " + base + "÷" + n +
         ".txt\nnella cartella «LAVORO\\MESSAGGI»\n\n" +
         (fromList ? "La chiave è stata salvata come: «" + n + ".txt»"
                   : "È stata usata la vecchia chiave «" + n + ".txt»");
}

TEST_F(Decryption, OutOfOrderAndAgainFromTheArchivedKey) {
  const std::string texts[] = {"primo\r\n", std::string("secondo \0\n\r\xA9\xFF", 13), "terzo"};
  const fs::path m1 = encrypted("Uno.txt", texts[0]);
  const fs::path m2 = encrypted("Due.txt", texts[1]);
  const fs::path m3 = encrypted("Tre.txt", texts[2]);
  // The decryption list before any decryption, used to check what taking keys does to it.
  const std::vector<std::string> keys = ReadKeyList(files, side.keyList);

  // Decrypting number 3 first jumps the counter to 3 and takes three keys off the list at once,
  // saving the skipped key 1 as well as key 3 as used-key files.
  ASSERT_EQ(decrypt(m3), Outcome::Done);
  EXPECT_EQ(ReadBytes(ws.messaggi() / u8"Tre÷3.txt"), "terzo\r\n");
  EXPECT_EQ(ReadBytes(side.counter), " 3 \r\n");
  EXPECT_EQ(ReadBytes(UsedKeyFile(ws, 1)), keys[0] + "\r\n");
  EXPECT_EQ(ReadBytes(UsedKeyFile(ws, 3)), keys[2] + "\r\n");
  EXPECT_EQ(ReadKeyList(files, side.keyList), KeyListAfterTaking(keys, 3));
  EXPECT_EQ(dialogs.messages().back().text, Done("Tre", "3", true));

  // Keys 1 and 2 now come from their saved files, so the key folder must not change.
  const std::string store = Snapshot(ws.chiavi());
  ASSERT_EQ(decrypt(m1), Outcome::Done);
  ASSERT_EQ(decrypt(m2), Outcome::Done);
  EXPECT_EQ(ReadBytes(ws.messaggi() / u8"Uno÷1.txt"), texts[0] + "\r\n");
  EXPECT_EQ(ReadBytes(ws.messaggi() / u8"Due÷2.txt"), texts[1] + "\r\n");
  EXPECT_EQ(dialogs.messages().back().text, Done("Due", "2", false));
  EXPECT_EQ(Snapshot(ws.chiavi()), store);  // archived keys change nothing

  // Uno÷1.txt exists from before, so the program asks; No cancels, and Yes below overwrites it
  // with the same text.
  dialogs.answers = {Answer::No};
  EXPECT_EQ(decrypt(m1), Outcome::Cancelled);
  EXPECT_EQ(dialogs.messages().back(),
            (Message{Icon::Question, Buttons::YesNo, "VERIFICA",
                     "Il file Uno÷1.txt\n\nesiste già: vuoi sovrascriverlo?"}));
  dialogs.answers = {Answer::Yes};
  EXPECT_EQ(decrypt(m1), Outcome::Done);
  EXPECT_EQ(ReadBytes(ws.messaggi() / u8"Uno÷1.txt"), texts[0] + "\r\n");
}

TEST_F(Decryption, DamagedMessagesLeaveTheStoreAndAnEarlierFileAlone) {
  const fs::path good = encrypted("Lettera.txt", "abc");
  const std::string valid = ReadBytes(good);  // "3\r\nx\r\ny\r\nz\r\n"
  // Two refusals differing in icon and tense: m7 for content shaped like a message but broken
  // (Failed), m2 for content that is not a message at all (Refused).
  const Message m7{Icon::Critical, Buttons::Ok, "Errore",
                   "Hai scelto un file che non è cifrato.\n\nLa decifrazione viene annullata."};
  const Message m2{Icon::Exclamation, Buttons::Ok, "Errore",
                   "Hai scelto un file che non è cifrato.\n\nLa decifrazione è stata annullata."};
  struct Case {
    std::string name;
    std::string bytes;
    Outcome outcome;
    std::optional<Message> shown;
  };
  // A message is a byte-count line followed by one decimal byte value per line, so each case
  // breaks that shape in one way or through its name.
  const Case cases[] = {
      {"Lettera©1cfr.txt", "3\r\n1\r\n2\r\n", Outcome::Failed, m7},      // fewer values
      {"Lettera©1cfr.txt", "2\r\n1\r\n256\r\n", Outcome::Failed, m7},    // not a code
      {"Lettera©1cfr.txt", "2\r\n1\r\nventi\r\n", Outcome::Failed, m7},  // not a number
      {"Lettera©1cfr.txt", "-2\r\n1\r\n2\r\n", Outcome::Failed, m7},     // no count
      {"Lettera©1cfr.txt", "9999999\r\n1\r\n", Outcome::Failed, m7},     // beyond any text
      {"Lettera©1cfr.txt", "0\r\n", Outcome::Refused, m2},
      {"Lettera©1cfr.txt", "Caro Bruno,\r\n", Outcome::Refused, m2},
      {"Lettera©1cfr.txt", "", Outcome::Failed, std::nullopt},    // no line at all
      {"Lettera1cfr.txt", valid, Outcome::Failed, std::nullopt},  // no ©
      {"Lettera©.txt", valid, Outcome::Failed, std::nullopt},     // too short to split
  };
  // A decrypted file the Lettera cases would collide with; with Yes queued, any case reaching the
  // write would replace it, so "earlier" surviving shows every case stopped before writing.
  WriteBytes(ws.messaggi() / u8"Lettera÷1.txt", "earlier");
  const std::string store = Snapshot(ws.chiavi());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.bytes.substr(0, 12));
    // Damaged messages are placed in the sources folder, so only their names and bytes decide the
    // outcome.
    const fs::path message = sources.path() / PathFromUtf8(c.name);
    WriteBytes(message, c.bytes);
    dialogs.events.clear();
    dialogs.answers = {Answer::Yes};
    EXPECT_EQ(decrypt(message), c.outcome);
    EXPECT_EQ(dialogs.messages().empty() ? std::nullopt
                                         : std::optional<Message>(dialogs.messages().back()),
              c.shown);
    EXPECT_EQ(ReadBytes(ws.messaggi() / u8"Lettera÷1.txt"), "earlier");
    EXPECT_EQ(Snapshot(ws.chiavi()), store);
  }
}

// With counter 2 and saved key 2, any message numbered 2 decrypts from the saved key. The cases
// show the base name is everything before the last © of the file name, and that a © only in a
// folder name does not count.
TEST_F(Decryption, TheNameGivesTheBaseNameAndTheNumber) {
  WriteBytes(side.counter, NumberLine(2));
  // 220 threes: a numeric key long enough to be accepted.
  WriteBytes(UsedKeyFile(ws, 2), TextLine(std::string(220, '3')));
  fs::create_directory(sources.path() / u8"x©y");
  struct Case {
    fs::path message;
    Outcome outcome;
    std::string decrypted;
  };
  const Case cases[] = {
      {sources.path() / u8"a©b©2cfr.txt", Outcome::Done, "a©b÷2.txt"},
      {sources.path() / u8"x©y" / "senza.txt", Outcome::Failed, ""},  // © in a folder only
      {sources.path() / u8"©2cfr.txt", Outcome::Done, "÷2.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8OfPath(c.message));
    // A one-byte message, enough to reach the key lookup.
    WriteBytes(c.message, "1\r\n65\r\n");
    EXPECT_EQ(decrypt(c.message), c.outcome);
    if (!c.decrypted.empty()) {
      EXPECT_TRUE(fs::exists(ws.messaggi() / PathFromUtf8(c.decrypted)));
    }
  }
}

// One message numbered 7 meets different counters and lists; each problem has its own icon, title
// and text, and none of them changes anything in the app folder.
TEST_F(Decryption, KeyProblemsHaveTheirOwnMessages) {
  const fs::path message = sources.path() / u8"Nota©7cfr.txt";
  WriteBytes(message, "1\r\n65\r\n");
  struct Case {
    std::string counter;
    std::string list;
    Outcome outcome;
    std::optional<Message> shown;
  };
  const std::string key(200, '4');
  const Case cases[] = {
      {"0", "abcdefghijklmnopqrstuvxwyz1234567890\r\n", Outcome::Refused,
       Message{Icon::Information, Buttons::Ok, "Errore",
               "L'opzione viene interrotta perché il file per decifrare\nnon ha una lunghezza "
               "sufficiente.\n\nVerifica il contenuto del file « Decifratore.txt »"}},
      {"0", key + "\r\n", Outcome::Failed,
       Message{Icon::Critical, Buttons::Ok, "Errore",
               "La chiave numerica 7 è mancante!\n\nLa decifrazione viene annullata."}},
      {"5", key + "\r\n\r\n\r\n", Outcome::Refused,
       Message{Icon::Exclamation, Buttons::Ok, "Errore",
               "Il file della chiave è vuoto!\n\nLa decifrazione viene annullata."}},
      {"6", std::string(200, 'z') + "\r\n", Outcome::Refused,
       Message{Icon::Exclamation, Buttons::Ok, "ERRORE",
               "Hai inserito una Chiave non numerica!\n\nLa decifrazione viene annullata."}},
      {"", key + "\r\n", Outcome::Failed, std::nullopt},  // counter unreadable: silent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter + " " + c.list.substr(0, 5));
    WriteBytes(side.counter, c.counter);
    WriteBytes(side.keyList, c.list);
    // The snapshot is of the whole app folder, not only chiavi, so no partial decrypted file may
    // appear either.
    const std::string store = Snapshot(app.path());
    dialogs.events.clear();
    EXPECT_EQ(decrypt(message), c.outcome);
    EXPECT_EQ(dialogs.messages().empty() ? std::nullopt
                                         : std::optional<Message>(dialogs.messages().back()),
              c.shown);
    EXPECT_EQ(Snapshot(app.path()), store);
  }
}

/// Wherever a change fails or the program stops: once the store is recovered, the counter,
/// the archive and the list agree, and a key is taken only with its decrypted file written.
TEST_F(Decryption, NoInterruptionLosesAKeyOrTheText) {
  // An encrypted message numbered 1 whose key is the first on the decryption list.
  const fs::path message = encrypted("Lettera.txt", "testo segreto");
  const std::vector<std::string> keys = ReadKeyList(files, side.keyList);
  const fs::path decrypted = ws.messaggi() / u8"Lettera÷1.txt";
  for (const bool stop : {false, true}) {
    // The trace labels each run by n, the change at which the fault strikes, either failing that
    // change or stopping right after it.
    ForEachFault(
        stop ? Fault::StopAfterChange : Fault::FailChange, [&](FailingFiles& failing, int n) {
          SCOPED_TRACE((stop ? "stop after " : "fail at ") + std::to_string(n));
          // Each run rebuilds the key store from the saved list, so runs do not depend on one
          // another.
          fs::remove_all(ws.chiavi());
          fs::create_directories(ws.usate());
          WriteBytes(side.keyList, LinesFile(keys));
          WriteBytes(side.counter, "0\r\n");
          WriteBytes(decrypted, "earlier");
          dialogs.answers = {Answer::Yes};
          Outcome outcome = Outcome::Failed;
          try {
            outcome = decrypt(message, failing);
          } catch (const Interrupted&) {
          }
          // Recovery goes through the unfaulted files, as the next start would.
          RecoverKeyStore(ws, files);

          // Counter " 1 " marks key 1 as taken; the list and the used-key file must agree with it.
          const bool taken = ReadBytes(side.counter) == " 1 \r\n";
          EXPECT_EQ(ReadKeyList(files, side.keyList), taken ? KeyListAfterTaking(keys, 1) : keys);
          EXPECT_EQ(fs::exists(UsedKeyFile(ws, 1)), taken);
          const std::string text = ReadBytes(decrypted);
          EXPECT_TRUE(text == "earlier" || text == "testo segreto\r\n");
          // A key may be gone only with its decrypted text in place, and success implies both.
          if (taken || outcome == Outcome::Done) {
            EXPECT_TRUE(taken);
            EXPECT_EQ(text, "testo segreto\r\n");
          }
          // Recovery leaves no journal behind.
          EXPECT_FALSE(fs::exists(JournalFile(ws)));
          // When n lies beyond the changes the run makes, nothing struck and the run must simply
          // succeed.
          if (!failing.struck()) {
            EXPECT_EQ(outcome, Outcome::Done);
          }
        });
  }
}

}  // namespace
}  // namespace tobrel
