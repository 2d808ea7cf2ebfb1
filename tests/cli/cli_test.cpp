/*
 * Runs tobrel-cli on temporary application folders and checks its exit status, standard output and
 * standard error. It covers verifica, salva, cambia and hash, the --si and --no answer flags, and
 * misuse. Status 0 means success, 1 a failed check or an error, 2 misuse, and 3 a question
 * answered no. One test drives TerminalDialogs directly with string streams to check how typed
 * replies are read.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/terminal_dialogs.h"
#include "store/workspace.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"

namespace tobrel {
namespace {

using support::CliRun;
using support::ReadBytes;
using support::Snapshot;
using support::TempFolder;
using support::WriteBytes;

CliRun Cli(const TempFolder& app, const std::vector<std::string>& args) {
  return support::RunCli(app.path(), args);
}

constexpr const char* kFolderMessages =
    "[COSTRUZIONE]\nRicorda di costruire i file:\n\n- CIFRATORE.txt - e - Decifratore.txt -!\n\n"
    "[AVVISO]\nLe informazioni utente non esistono.\n\n";

TEST(Cli, VerifyCompletesTheFolderFirstAndExitsByTheCode) {
  TempFolder app;
  // On a fresh folder, verifica first completes LAVORO and prints the folder messages. It then
  // finds no valid code in INFO.txt and exits with 1, writing nothing to standard error.
  const CliRun first = Cli(app, {"verifica"});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.out, std::string(kFolderMessages) +
                           "Codice mancante!\n  Il file INFO.txt, nella cartella LAVORO, non "
                           "contiene un codice valido\n");
  EXPECT_EQ(first.err, "");

  // Once INFO.txt holds a code line, verifica reports that code and exits with 0.
  WriteBytes(Workspace{app.path()}.infoFile(), "XY-1\r\n");
  const CliRun second = Cli(app, {"verifica"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out,
            "Codice verificato: XY-1\n  Questo è il codice, attualmente in uso, del file "
            "INFO.txt\n");
}

TEST(Cli, SaveAndReplaceAnswerQuestionsFromFlagsOrNo) {
  TempFolder app;
  TempFolder backup;
  Cli(app, {"verifica"});
  WriteBytes(Workspace{app.path()}.infoFile(), "XY-1\r\n");

  // Without an answer flag the question is printed with "No" as its reply, the status is 3, and
  // the backup folder stays empty.
  const CliRun unanswered = Cli(app, {"salva", backup.path().string()});
  EXPECT_EQ(unanswered.status, 3);
  EXPECT_EQ(unanswered.out,
            "[ATTENZIONE]\nVuoi sovrascrivere il contenuto della cartella:\n\nXY-1 ?\n\n> No\n\n");
  EXPECT_TRUE(std::filesystem::is_empty(backup.path()));

  const CliRun saved = Cli(app, {"--si", "salva", backup.path().string()});
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.out,
            "[ATTENZIONE]\nVuoi sovrascrivere il contenuto della cartella:\n\nXY-1 "
            "?\n\n> Sì\n\n[CONFERMA]\nIl contenuto della cartella \"LAVORO\"\nè stato "
            "salvato nella cartella: \n\n" +
                backup.path().string() + "\n\n");
  EXPECT_EQ(Snapshot(backup.path()), Snapshot(Workspace{app.path()}.lavoro()));

  // Changing INFO.txt in the backup makes cambia a real change. --no stops it with status 3, while
  // --si copies the backup into LAVORO and reports the new code.
  WriteBytes(backup.path() / "INFO.txt", "ALTRO\r\n");
  const CliRun declined = Cli(app, {"--no", "cambia", backup.path().string()});
  EXPECT_EQ(declined.status, 3);
  const CliRun replaced = Cli(app, {"--si", "cambia", backup.path().string()});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_EQ(replaced.out,
            "[ATTENZIONE]\nVuoi modificare il contenuto della cartella:\n\nLAVORO ?\n\n> Sì\n\n"
            "Codice aggiornato: ALTRO\n  Il file INFO.txt è ora diverso da quello precedente\n");
  EXPECT_EQ(ReadBytes(Workspace{app.path()}.infoFile()), "ALTRO\r\n");
}

TEST(Cli, BringingBackUsedKeysNeedsTheYesFlag) {
  TempFolder app;
  TempFolder backup;
  Cli(app, {"verifica"});
  const Workspace ws{app.path()};
  ASSERT_EQ(Cli(app, {"--si", "salva", backup.path().string()}).status, 0);
  // The counter now records four encrypted messages since the backup, so restoring the backup
  // would move it back from 4 to 0.
  WriteBytes(ws.chiavi() / "CodiceCfr.txt", " 4 \r\n");  // four messages sent since

  // Both an explicit --no and no flag at all must refuse and leave the counter unchanged.
  for (const char* answer : {"--no", ""}) {
    std::vector<std::string> args = {"cambia", backup.path().string()};
    if (*answer != '\0') {
      args.insert(args.begin(), answer);
    }
    EXPECT_EQ(Cli(app, args).status, 3) << answer;
    EXPECT_EQ(ReadBytes(ws.chiavi() / "CodiceCfr.txt"), " 4 \r\n");
  }

  // Only --si goes ahead. The output then warns that used keys could be used again, and the
  // counter takes the backup's value of 0.
  const CliRun forced = Cli(app, {"--si", "cambia", backup.path().string()});
  EXPECT_EQ(forced.status, 0);
  EXPECT_NE(forced.out.find("[ATTENZIONE]\nLa cartella scelta riporta indietro le chiavi della "
                            "cartella LAVORO:\n\n- cifratura: stessa lista di chiavi, ma il "
                            "contatore CodiceCfr.txt torna da 4 a 0\n\nSe continui, chiavi già "
                            "usate verrebbero usate di nuovo"),
            std::string::npos)
      << forced.out;
  EXPECT_EQ(ReadBytes(ws.chiavi() / "CodiceCfr.txt"), "0\r\n");
}

// A reply typed on a terminal is read up to its line end, a Windows one (CR LF) included.
TEST(TerminalDialogs, RepliesAreReadWithEitherLineEnd) {
  struct Case {
    const char* typed;
    Answer answer;
  };
  // "s", "sì" and "Sì" count as yes. After the unrecognised "forse" the next line decides, and
  // input with nothing to read gives No.
  const Case cases[] = {{"s\n", Answer::Yes},  {"sì\r\n", Answer::Yes},
                        {"n\r\n", Answer::No}, {"forse\r\nSì\r\n", Answer::Yes},
                        {"", Answer::No},      {"No\r\n", Answer::No}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::ostringstream out;
    std::istringstream in(c.typed);
    TerminalDialogs dialogs(out, in, std::nullopt, true, {});
    EXPECT_EQ(dialogs.messageBox({Icon::Question, Buttons::YesNo, "Domanda", "Procedo?"}),
              c.answer);
  }
}

// Windows hands a program its arguments in the ANSI code page unless it asks for Unicode:
// "Ж" would arrive as "?" and the file would not be found.
TEST(Cli, NamesOutsideTheAnsiCodePageArriveWhole) {
  TempFolder app;
  TempFolder desk;
  Cli(app, {"verifica"});
  const std::filesystem::path letter = desk.path() / u8"Жизнь ÷ è" / u8"Письмо.txt";
  WriteBytes(letter, "testo");
  // The path goes in as UTF-8, and hash must copy the file into MESSAGGI under its own name plus
  // "_VER", ending it with CR LF.
  const CliRun copied = Cli(app, {"hash", Utf8OfPath(letter)});
  EXPECT_EQ(copied.status, 0) << copied.out << copied.err;
  EXPECT_EQ(ReadBytes(Workspace{app.path()}.messaggi() / u8"Письмо_VER.txt"), "testo\r\n");
}

TEST(Cli, RefusalsAndUsageErrorsHaveTheirOwnStatus) {
  TempFolder app;
  Cli(app, {"verifica"});
  // Saving into a folder inside LAVORO is refused with status 1, even with --si.
  const std::string inside = (Workspace{app.path()}.lavoro() / "MESSAGGI").string();
  const CliRun refused = Cli(app, {"--si", "salva", inside});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out.rfind("[Errore]\nNon puoi salvare la cartella LAVORO", 0), 0U);

  // No arguments, an unknown command, a missing or extra argument, both answer flags, or an
  // unknown flag are misuse: status 2, empty output, and the usage text on standard error.
  const std::vector<std::vector<std::string>> misuses = {
      {}, {"boh"}, {"salva"}, {"verifica", "troppo"}, {"--si", "--no", "verifica"}, {"--x"}};
  for (const auto& args : misuses) {
    const CliRun run = Cli(app, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Uso: tobrel-cli"), std::string::npos);
  }
  // A missing application folder is also misuse, and the run must not create that folder.
  const CliRun missingFolder = support::RunCli(app.path() / "nessuna", {"verifica"});
  EXPECT_EQ(missingFolder.status, 2);
  EXPECT_EQ(missingFolder.err.rfind("tobrel-cli: la cartella ", 0), 0U);
  EXPECT_FALSE(std::filesystem::exists(app.path() / "nessuna"));
  const CliRun help = support::RunProgram(TOBREL_CLI, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("verifica"), std::string::npos);
}

TEST(Cli, AWorkingFolderThatCannotBeCompletedEndsWithAnError) {
  TempFolder app;
  // A plain file standing where LAVORO should be stops the folder from being created, so the run
  // ends with status 1 and an error message.
  WriteBytes(app.path() / "LAVORO", "not a folder");
  const CliRun run = Cli(app, {"verifica"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind("[Errore]\nNon è stato possibile creare la cartella:", 0), 0U);
}

}  // namespace
}  // namespace tobrel
