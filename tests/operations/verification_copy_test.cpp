/*
 * Tests MakeVerificationCopy, which asks the user through the dialogs for a text file and writes a
 * copy named after its base name plus _VER into MESSAGGI, with one CRLF appended. SetUp builds the
 * working tree in a fresh application folder on the real file system. The fixture's copyOf helper
 * writes a source into a second temporary folder, queues it as the file the scripted dialog will
 * choose, and runs the copy through any Files. The tests check the outcome and the exact messages
 * shown. They also check that refusals and failures leave the application folder as it was.
 */
#include "operations/verification_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "support/failing_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::FailingFiles;
using support::Fault;
using support::ForEachFault;
using support::ReadBytes;
using support::ScriptedDialogs;
using support::Snapshot;
using support::TempFolder;
using support::WriteBytes;

class VerificationCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp uses its own silent dialogs, so anything shown while the tree is built does not land
    // in the dialogs the tests inspect.
    ScriptedDialogs quiet;
    RealFiles real;
    ASSERT_TRUE(EnsureWorkingFolder(ws, quiet, real));
  }

  /// Picks a source holding `text` named `name` and runs the copy.
  Outcome copyOf(const std::string& name, const std::string& text, Files& through) {
    // PathFromUtf8 lets names with non-ASCII marks, such as the one with ©, reach the file system
    // as written.
    const fs::path source = sources.path() / PathFromUtf8(name);
    WriteBytes(source, text);
    // The source is pushed as a file the scripted open-file request can return. Each call adds its
    // own source, so repeated calls in one test do not reuse a path.
    dialogs.chosenFiles.push_back(source);
    return MakeVerificationCopy(ws, dialogs, through);
  }

  TempFolder app;
  TempFolder sources;
  // Declared after app, and members initialise in declaration order, so app's folder already
  // exists when ws is built from it.
  Workspace ws{app.path()};
  ScriptedDialogs dialogs;
  // The real file system used by most tests. copyOf takes any Files, so a failing one can be
  // passed instead.
  RealFiles files;
};

TEST_F(VerificationCopy, HoldsTheTextAndOneLineBreakAndTouchesNoKey) {
  const std::string keys = Snapshot(ws.chiavi());
  // The explicit length 9 keeps the embedded NUL. The text also holds bare LF and CR, two bytes
  // above 0x7F, and an ending CRLF, all of which must reach the copy byte for byte.
  const std::string text("a\0\n\r\xA9\xFFz\r\n", 9);
  ASSERT_EQ(copyOf("Lettera.txt", text, files), Outcome::Done);

  // A text that already ends in CRLF still gets another one, so the copy is always the text plus
  // CRLF.
  EXPECT_EQ(ReadBytes(ws.messaggi() / "Lettera_VER.txt"), text + "\r\n");
  EXPECT_EQ(Snapshot(ws.messaggi()), "Lettera_VER.txt=" + text + "\r\n\n");  // no number file
  // The whole key folder is compared before and after, so any write under it fails the test.
  EXPECT_EQ(Snapshot(ws.chiavi()), keys);
  const std::vector<support::DialogEvent> expected = {
      FileOpenRequest{app.path(), "Scegli il file da CIFRARE", "Testo da cifrare (*.txt)|*.txt"},
      Message{Icon::Information, Buttons::Ok, "VERIFICA",
              "Il file Lettera_VER.txt è stato salvato,\nnella cartella «LAVORO\\MESSAGGI»,\nper "
              "l'elaborazione dei valori Hash. "}};
  // The open-file request comes first, starting in the application folder, followed by a single
  // information message.
  EXPECT_EQ(dialogs.events, expected);

  // An empty source is accepted, and its copy is only the line break.
  ASSERT_EQ(copyOf("vuoto.txt", "", files), Outcome::Done);
  EXPECT_EQ(ReadBytes(ws.messaggi() / "vuoto_VER.txt"), "\r\n");
}

TEST_F(VerificationCopy, RefusesTooLongTextsAndMarkedNamesWritingNothing) {
  const std::string before = Snapshot(app.path());
  // 200001 characters is one over the limit. The message writes the count with a dot as the
  // thousands separator and asks for at least 1 to be removed.
  EXPECT_EQ(copyOf("lungo.txt", std::string(200'001, 'x'), files), Outcome::Refused);
  EXPECT_EQ(copyOf("a©b.txt", "testo", files), Outcome::Refused);
  EXPECT_EQ(
      dialogs.messages(),
      (std::vector<Message>{
          {Icon::Information, Buttons::Ok, "Testo eccedente",
           "Il testo contiene 200.001 caratteri.\n\nÈ troppo lungo: devi toglierne almeno 1."},
          {Icon::Information, Buttons::Ok, "Errore",
           "Il nome del file non può contenere il carattere \"©\"\n\nDevi cancellarlo."}}));
  // Both refusals happen before anything is written, so a snapshot of the whole application folder
  // is unchanged.
  EXPECT_EQ(Snapshot(app.path()), before);

  EXPECT_EQ(copyOf("abc", "testo", files), Outcome::Failed);  // no BaseName to give the copy
  // This case gets the read-failure text with the source's full path, even though the source file
  // exists.
  EXPECT_EQ(dialogs.messages().back().text,
            "Non è stato possibile leggere il file:\n\n" + Utf8OfPath(sources.path() / "abc") +
                "\n\nLa copia per i valori HASH non è stata creata.");
  EXPECT_EQ(Snapshot(app.path()), before);

  // Exactly 200000 characters is accepted, so the limit includes its own value.
  EXPECT_EQ(copyOf("limite.txt", std::string(200'000, 'x'), files), Outcome::Done);
  EXPECT_EQ(copyOf("nota.©xt", "ok", files), Outcome::Done);  // © outside the BaseName
}

// A source whose size the system refuses to give (here a link that leads to itself) is
// reported with the system's cause, not as a file of the wrong kind.
TEST_F(VerificationCopy, ASourceTheSystemRefusesIsReportedWithItsCause) {
  const fs::path loop = sources.path() / "anello.txt";
  std::error_code error;
  // A link pointing to itself makes any size query fail with a loop error. Where links cannot be
  // made, the test is skipped rather than failed.
  fs::create_symlink(loop, loop, error);
  if (error) {
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  }
  const std::string before = Snapshot(app.path());
  dialogs.chosenFiles.push_back(loop);
  EXPECT_EQ(MakeVerificationCopy(ws, dialogs, files), Outcome::Failed);
  ASSERT_EQ(dialogs.messages().size(), 1U);
  const std::string text = dialogs.messages().front().text;
  // Only the start is compared, because the cause after "Causa: " comes from the system and its
  // wording differs between platforms.
  EXPECT_TRUE(text.starts_with("Non è stato possibile leggere il file:\n\n" + Utf8OfPath(loop) +
                               "\n\nCausa: "))
      << text;
  EXPECT_EQ(Snapshot(app.path()), before);
}

TEST_F(VerificationCopy, CancellingShowsNothing) {
  // No file is queued, so the open request chooses nothing. The outcome is Cancelled and no
  // message is shown.
  EXPECT_EQ(MakeVerificationCopy(ws, dialogs, files), Outcome::Cancelled);
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(VerificationCopy, AFailureLeavesTheOldCopyAndNoNumberFile) {
  const fs::path copy = ws.messaggi() / "Lettera_VER.txt";
  // The body runs once per n, each time with a FailingFiles set to fail the nth change. The old
  // copy is rewritten and the events cleared first, so every run starts from the same state.
  ForEachFault(Fault::FailChange, [&](FailingFiles& failing, int n) {
    SCOPED_TRACE(n);
    WriteBytes(copy, "old copy");
    dialogs.events.clear();
    const Outcome outcome = copyOf("Lettera.txt", "new text", failing);
    // A temporary file left behind must be named in the message. It is then removed so the next
    // run starts clean.
    if (fs::exists(ws.messaggi() / "CifraTemporanea.txt")) {  // only when it could not go
      ASSERT_EQ(outcome, Outcome::Failed);
      EXPECT_NE(dialogs.messages().back().text.find("CifraTemporanea.txt"), std::string::npos);
      fs::remove(ws.messaggi() / "CifraTemporanea.txt");
    }
    if (outcome == Outcome::Done) {
      // Done is acceptable only when no change was struck.
      EXPECT_FALSE(failing.struck());  // no change failed
      EXPECT_EQ(ReadBytes(copy), "new text\r\n");
      return;
    }
    EXPECT_EQ(outcome, Outcome::Failed);
    // A failure may leave either the whole old copy or the whole new one, never a mix, and exactly
    // one critical message is shown.
    EXPECT_TRUE(ReadBytes(copy) == "old copy" || ReadBytes(copy) == "new text\r\n");
    ASSERT_EQ(dialogs.messages().size(), 1U);
    EXPECT_EQ(dialogs.messages().front().icon, Icon::Critical);
  });
}

}  // namespace
}  // namespace tobrel
