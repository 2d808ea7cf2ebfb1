/*
 * Tests EncryptMessage and the restart steps that finish its work, on the same store fixture as
 * decryption. A successful run writes the message as a byte-count line followed by one decimal
 * line per byte XORed with the keystream of the first list key. It names the message
 * base©Ncfr.txt, sets the counter to N and removes the key from the list. Other tests cover
 * refusals that must consume nothing, a rename refused after the key is taken, and how
 * FinishInterruptedEncryptions settles a temporary message by the counter. A final test injects a
 * fault at every change, then runs CompleteWorkingFolder to check that no key is ever used twice.
 */
#include "operations/encryption.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "cipher/keystream.h"
#include "cipher/message_file.h"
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

class Encryption : public support::StoreFixture {
 protected:
  // Queues the source as the file-dialog choice; through lets a test replace the file layer.
  Outcome encrypt(const fs::path& chosen, Files& through) {
    dialogs.chosenFiles.push_back(chosen);
    return EncryptMessage(ws, dialogs, through);
  }
  Outcome encrypt(const fs::path& chosen) { return encrypt(chosen, files); }

  StoreSide side = EncryptionSide(ws);
};

// The too-short-list refusal, expected before any file dialog opens.
Message M1() {
  return {Icon::Information, Buttons::Ok, "Errore",
          "L'opzione viene interrotta perché il file per cifrare\nnon ha una lunghezza "
          "sufficiente.\n\nVerifica il contenuto del file « CIFRATORE.txt »"};
}

TEST_F(Encryption, EncryptsWithTheFirstKeyAndTakesIt) {
  const std::vector<std::string> keys = ReadKeyList(files, side.keyList);
  // 16 bytes built with an explicit length so the NUL and the high bytes are kept.
  const std::string text("Caro Bruno,\r\n\0\xA9\xFF", 16);
  ASSERT_EQ(encrypt(source("Lettera.txt", text)), Outcome::Done);

  const fs::path message = ws.messaggi() / u8"Lettera©1cfr.txt";
  // Recomputes the expected file independently; e.g. a byte 67 XOR key byte 5 would give the line
  // "70".
  Keystream keystream(NumericValue(keys[0]));
  std::string expected = "16\r\n";
  for (const char c : text) {
    expected += std::to_string(static_cast<unsigned char>(c) ^ keystream.nextKeyByte()) + "\r\n";
  }
  EXPECT_EQ(ReadBytes(message), expected);
  EXPECT_EQ(ReadBytes(side.counter), " 1 \r\n");
  EXPECT_EQ(ReadKeyList(files, side.keyList), KeyListAfterTaking(keys, 1));
  EXPECT_EQ(dialogs.messages().back(),
            (Message{Icon::Information, Buttons::Ok, "Fine",
                     "Il file \"Lettera\" è stato cifrato e salvato,\nnella cartella "
                     "«LAVORO\\MESSAGGI\\»,\n\ncon il nome \"Lettera©1cfr\"\n\nLa CHIAVE usata è "
                     "stata cancellata."}));
  // The first recorded event is the open dialog, starting in the app folder with a .txt filter.
  EXPECT_EQ(
      std::get<FileOpenRequest>(dialogs.events.front()),
      (FileOpenRequest{app.path(), "Scegli il file da CIFRARE", "Testo da cifrare (*.txt)|*.txt"}));

  ASSERT_EQ(encrypt(source("Lettera.txt", "")), Outcome::Done);  // an empty text takes a key too
  EXPECT_EQ(ReadBytes(ws.messaggi() / u8"Lettera©2cfr.txt"), "0\r\n");
  EXPECT_EQ(ReadBytes(side.counter), " 2 \r\n");
  EXPECT_EQ(ReadKeyList(files, side.keyList), KeyListAfterTaking(KeyListAfterTaking(keys, 1), 1));
  // No temporary file is left in messaggi after success.
  EXPECT_EQ(Snapshot(ws.messaggi()).find(".tobrel-tmp"), std::string::npos);
}

/// A name the system refuses to give once the key is taken: the message stays in its
/// temporary file, and the user is told where it is, why, and which name to give it.
TEST_F(Encryption, AMessageThatCannotBeNamedIsToldWithItsFileAndTheCause) {
  // Rejects every rename, so the message cannot leave its temporary name once the key is taken.
  class RefusingRenames final : public support::ForwardingFiles {
   public:
    using ForwardingFiles::ForwardingFiles;
    void renameFile(const fs::path& from, const fs::path& /*to*/) override {
      throw FileError("rinominare il file", from, std::make_error_code(std::errc::io_error));
    }
  };
  RefusingRenames refusing(files);
  ASSERT_EQ(encrypt(source("Lettera.txt", "testo"), refusing), Outcome::Failed);
  // The temporary name is a dot, the intended name, then .tobrel-cifrato.
  const fs::path unnamed = ws.messaggi() / u8".Lettera©1cfr.txt.tobrel-cifrato";
  EXPECT_EQ(dialogs.messages().back(),
            (Message{Icon::Critical, Buttons::Ok, "Errore",
                     "Il testo è stato cifrato e la CHIAVE usata è stata cancellata,\nma non è "
                     "stato possibile dare al messaggio il nome \"Lettera©1cfr.txt\".\n\nIl "
                     "messaggio è nel file:\n\n" +
                         Utf8OfPath(unnamed) +
                         "\n\nCausa: errore di lettura o scrittura del disco\n\nRinominalo a "
                         "mano con quel nome."}));
  EXPECT_TRUE(fs::exists(unnamed));
  // The key stays taken even though naming failed.
  EXPECT_EQ(ReadBytes(side.counter), " 1 \r\n");
}

/// The next start finishes a message left unnamed: it gets its name when the counter shows
/// its key taken, goes when it does not, and waits when the counter cannot be read now.
TEST_F(Encryption, AnUnnamedMessageIsNamedOrDeletedByTheCounterOrWaits) {
  // Only the counter's status check fails, so the counter cannot be read while everything else
  // works.
  class RefusingCounter final : public support::ForwardingFiles {
   public:
    RefusingCounter(Files& inner, fs::path counter)
        : ForwardingFiles(inner), counter_(std::move(counter)) {}
    EntryStatus status(const fs::path& path) override {
      if (path == counter_) {
        throw FileError("leggere il file", path, std::make_error_code(std::errc::io_error));
      }
      return ForwardingFiles::status(path);
    }

   private:
    fs::path counter_;
  };
  const fs::path unnamed = ws.messaggi() / u8".Lettera©1cfr.txt.tobrel-cifrato";
  const fs::path named = ws.messaggi() / u8"Lettera©1cfr.txt";
  struct Row {
    std::string counter;
    bool refused;
    bool unnamedStays;
    bool namedThere;
  };
  // Counter 1 means the key was taken, so the message is named; counter 0 means it was not, so the
  // message is deleted; an unreadable counter leaves it for a later start.
  for (const Row& row : {Row{" 1 \r\n", false, false, true}, Row{" 0 \r\n", false, false, false},
                         Row{" 1 \r\n", true, true, false}}) {
    SCOPED_TRACE(row.counter + (row.refused ? " refused" : ""));
    fs::remove(named);
    WriteBytes(side.counter, row.counter);
    WriteBytes(unnamed, "1\r\n7\r\n");
    RefusingCounter refusing(files, side.counter);
    FinishInterruptedEncryptions(ws, row.refused ? static_cast<Files&>(refusing) : files);
    EXPECT_EQ(fs::exists(unnamed), row.unnamedStays);
    EXPECT_EQ(fs::exists(named), row.namedThere);
  }
}

TEST_F(Encryption, AListWithoutAKeyIsRefusedBeforeTheDialog) {
  const std::string cases[] = {"abcdefghijklmnopqrstuvxwyz1234567890\r\n",
                               std::string(199, '9') + "\r\n", "", "\r\n" + std::string(250, '1')};
  for (const std::string& list : cases) {
    WriteBytes(side.keyList, list);
    ScriptedDialogs shown;
    shown.chosenFiles.push_back(source("a.txt", "x"));
    EXPECT_EQ(EncryptMessage(ws, shown, files), Outcome::Refused);
    // The only event is M1, so the refusal comes before the file dialog.
    EXPECT_EQ(shown.events, std::vector<support::DialogEvent>{M1()});
  }
  // A missing list gives the same refusal.
  fs::remove(side.keyList);
  EXPECT_EQ(encrypt(source("a.txt", "x")), Outcome::Refused);
  EXPECT_EQ(dialogs.messages(), std::vector<Message>{M1()});
}

TEST_F(Encryption, ChecksThatStopTheRunConsumeNothing) {
  WriteBytes(side.keyList, std::string(200, 'k') + "\r\n" + std::string(250, '1') + "\r\n");
  const std::string before = Snapshot(app.path());
  struct Case {
    fs::path chosen;
    Outcome outcome;
    Message shown;
  };
  // Non-numeric first key, a © in the base name, one character over the limit, and a name without
  // .txt; the last is Failed rather than Refused.
  const Case cases[] = {
      {source("Lettera.txt", "testo"),
       Outcome::Refused,
       {Icon::Exclamation, Buttons::Ok, "Errore",
        "Hai inserito una Chiave non numerica!\n\nLa cifratura viene annullata."}},
      {source("a©b.txt", "testo"),
       Outcome::Refused,
       {Icon::Information, Buttons::Ok, "Errore",
        "Il file da cifrare non può contenere il carattere \"©\"\n\nDevi cancellarlo."}},
      {source("lungo.txt", std::string(200'001, 'x')),
       Outcome::Refused,
       {Icon::Information, Buttons::Ok, "Testo eccedente",
        "Il testo contiene 200.001 caratteri.\n\nÈ troppo lungo: devi toglierne almeno 1."}},
      {source("abc", "testo"),
       Outcome::Failed,
       {Icon::Critical, Buttons::Ok, "Errore", "Il file di testo selezionato non è corretto"}},
  };
  const std::string sourcesBefore = Snapshot(app.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8OfPath(c.chosen));
    dialogs.events.clear();
    EXPECT_EQ(encrypt(c.chosen), c.outcome);
    EXPECT_EQ(dialogs.messages(), std::vector<Message>{c.shown});
  }
  // sourcesBefore is taken after all sources exist, so this shows no case wrote anything.
  EXPECT_EQ(Snapshot(app.path()), sourcesBefore);
  // No chosen file queued: the dialog returns nothing and the run is cancelled.
  EXPECT_EQ(EncryptMessage(ws, dialogs, files), Outcome::Cancelled);  // nothing chosen
  EXPECT_EQ(Snapshot(app.path()), before);
}

TEST_F(Encryption, AFileOfGigabytesIsRefusedFromItsSize) {
  const fs::path huge = source("enorme.txt", "");
  // 5,000,000,000 bytes: the count prints as 5000000.000 with only the last thousands dot, and
  // 5,000,000,000 − 200,000 gives the 4999800000 to remove.
  fs::resize_file(huge, 5'000'000'000);  // sparse: nothing is written, nothing must be read
  EXPECT_EQ(encrypt(huge), Outcome::Refused);
  EXPECT_EQ(dialogs.messages().back().text,
            "Il testo contiene 5000000.000 caratteri.\n\nÈ troppo lungo: devi toglierne almeno "
            "4999800000.");
}

TEST_F(Encryption, TheLimitItselfPassesAndAMarkInTheExtensionIsNoBaseName) {
  // Exactly 200,000 characters pass; the 200,001 case above is refused.
  EXPECT_EQ(encrypt(source("limite.txt", std::string(200'000, 'x'))), Outcome::Done);
  // The © follows the dot, so it belongs to the extension; the base "nota" is kept and gets key 2,
  // since key 1 went to "limite".
  EXPECT_EQ(encrypt(source("nota.©xt", "ok")), Outcome::Done);
  EXPECT_TRUE(fs::exists(ws.messaggi() / u8"nota©2cfr.txt"));
}

TEST_F(Encryption, AnExhaustedListIsRefused) {
  // A list with a single 230-character key: the first encryption takes it and leaves only an empty
  // line.
  WriteBytes(side.keyList, std::string(230, '5') + "\r\n");
  EXPECT_EQ(encrypt(source("a.txt", "x")), Outcome::Done);
  EXPECT_EQ(ReadBytes(side.keyList), "\r\n");
  EXPECT_EQ(encrypt(source("a.txt", "x")), Outcome::Refused);
  EXPECT_EQ(dialogs.messages().back(), M1());
}

/// Whatever change fails, or wherever the program stops: after the next start, a message
/// has its name exactly when its key is gone from the list, the counter and the list are in
/// step, and no temporary file is left. A stale message of the same name (from before the
/// list was rebuilt) gives way to the new one, whose key is gone.
TEST_F(Encryption, NoInterruptionLetsAKeyBeUsedTwice) {
  const std::vector<std::string> keys = ReadKeyList(files, side.keyList);
  const fs::path message = ws.messaggi() / u8"Lettera©1cfr.txt";
  const std::string staleBytes = "1\r\n7\r\n";
  for (const bool stale : {false, true}) {
    for (const bool stop : {false, true}) {
      ForEachFault(
          stop ? Fault::StopAfterChange : Fault::FailChange, [&](FailingFiles& failing, int n) {
            SCOPED_TRACE((stale ? "over a stale message, " : "") +
                         std::string(stop ? "stop after " : "fail at ") + std::to_string(n));
            // Each run starts from an empty app folder built fresh, with the same key list.
            fs::remove_all(app.path());
            fs::create_directory(app.path());
            ScriptedDialogs quiet;
            ASSERT_TRUE(EnsureWorkingFolder(ws, quiet, files));
            WriteBytes(side.keyList, LinesFile(keys));
            if (stale) {
              // A stale message under the name the new message will take.
              WriteBytes(message, staleBytes);
            }
            Outcome outcome = Outcome::Failed;
            try {
              outcome = encrypt(source("Lettera.txt", "testo"), failing);
            } catch (const Interrupted&) {
            }
            WindowState restarted;
            ASSERT_TRUE(CompleteWorkingFolder(ws, quiet, files, restarted));  // the next start

            // Either exactly the first key is gone or the list is whole; nothing in between.
            const bool taken = ReadKeyList(files, side.keyList) == KeyListAfterTaking(keys, 1);
            EXPECT_TRUE(taken || ReadKeyList(files, side.keyList) == keys);
            EXPECT_EQ(ReadBytes(side.counter), taken ? " 1 \r\n" : "0\r\n");
            // A taken key always leaves the named message; when the key was not taken, only a
            // stale message may be there.
            EXPECT_EQ(fs::exists(message), taken || stale);
            // A taken key means the new message replaced the stale one, so the stale bytes survive
            // only when nothing was taken.
            EXPECT_EQ(ReadBytes(message) == staleBytes, stale && !taken);  // never lost when taken
            // ".tobrel" matches both temporary suffixes, .tobrel-tmp and .tobrel-cifrato.
            EXPECT_EQ(Snapshot(ws.messaggi()).find(".tobrel"), std::string::npos);
            EXPECT_FALSE(fs::exists(JournalFile(ws)));
            if (outcome == Outcome::Done) {
              EXPECT_TRUE(fs::exists(message));
            }
            if (!failing.struck()) {
              EXPECT_EQ(outcome, Outcome::Done);  // nothing failed or stopped this time
            }
          });
    }
  }
}

}  // namespace
}  // namespace tobrel
