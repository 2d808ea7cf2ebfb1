/*
 * Drives the command-line program in temporary folders to check how the encryption list
 * CIFRATORE.txt and the decryption list Decifratore.txt are built from the archive files. Each
 * folder is first prepared by a "verifica" run. The tests then write archive and position files
 * straight into the workspace's archivio and chiavi folders and run "cifratore" or "decifratore".
 * The flags "--si" and "--no" answer the confirmation; with no flag the answer is No. Output is
 * compared byte for byte and status codes are checked, and Snapshot comparisons show that a
 * declined build leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// Runs the program with app as its working folder; the returned CliRun carries the exit status and
// everything written to out.
CliRun Cli(const TempFolder& app, const std::vector<std::string>& args) {
  return support::RunCli(app.path(), args);
}

// The long sample archive from the folder named by TOBREL_TESTDATA, needed because a folder fresh
// from start-up holds archives too short to build a list.
std::string Sample() {
  return ReadBytes(std::filesystem::path(TOBREL_TESTDATA) / "archive_sample.txt");
}

/// A working folder as start-up leaves it.
Workspace StartedIn(const TempFolder& app) {
  // The status of this run is not checked: the tests rely only on the files it leaves, such as the
  // one-line default archives checked below.
  Cli(app, {"verifica"});
  return Workspace{app.path()};
}

// Prompt printed before a list build; the program then echoes the answer it took as "> Sì" or ">
// No".
constexpr const char* kEncryptionConfirmation =
    "[ATTENZIONE!]\nStai per modificare in maniera irreversibile il file «CIFRATORE.txt»\n\nSei "
    "sicuro di voler proseguire?\n\n";
constexpr const char* kDecryptionConfirmation =
    "[ATTENZIONE!]\nStai per modificare in maniera irreversibile il file «Decifratore.txt»\ne "
    "verranno cancellate tutte le vecchie chiavi usate per decifrare.\n\nSei sicuro di voler "
    "proseguire?\n\n";

TEST(ListBuildCli, MirroredStoresBuildByteIdenticalListsInBothDirections) {
  TempFolder first;
  TempFolder second;
  const Workspace a = StartedIn(first);
  const Workspace b = StartedIn(second);
  const std::string text = Sample();
  // first -> second uses the text from character 40 on, second -> first the whole text.
  WriteBytes(a.archivio() / "ArchCifra.txt", text.substr(40));
  WriteBytes(b.archivio() / "ArchDecifra.txt", text.substr(40));
  // Each direction has its own position file, Primi.txt for encryption and Primi2.txt for
  // decryption, both started at 5 on the side that builds from the shortened text.
  WriteBytes(a.chiavi() / "Primi.txt", " 5 \r\n");
  WriteBytes(b.chiavi() / "Primi2.txt", " 5 \r\n");
  WriteBytes(b.archivio() / "ArchCifra.txt", text);
  WriteBytes(a.archivio() / "ArchDecifra.txt", text);

  const CliRun encrypting = Cli(first, {"--si", "cifratore"});
  EXPECT_EQ(encrypting.status, 0);
  EXPECT_EQ(encrypting.out,
            std::string(kEncryptionConfirmation) +
                "> Sì\n\n[Fine]\nIl nuovo file «CIFRATORE.txt» è stato creato.\n\n");
  const CliRun decrypting = Cli(second, {"--si", "decifratore"});
  EXPECT_EQ(decrypting.status, 0);
  EXPECT_EQ(decrypting.out,
            std::string(kDecryptionConfirmation) +
                "> Sì\n\n[Fine]\nIl nuovo file «Decifratore.txt» è stato creato.\n\n");
  // Building the other direction too leaves each folder with both lists, each made from a
  // different text.
  EXPECT_EQ(Cli(second, {"--si", "cifratore"}).status, 0);
  EXPECT_EQ(Cli(first, {"--si", "decifratore"}).status, 0);

  const std::string oneWay = ReadBytes(a.chiavi() / "CIFRATORE.txt");
  const std::string otherWay = ReadBytes(b.chiavi() / "CIFRATORE.txt");
  // More than 100,000 bytes, so the list came from the long sample and not from a short archive.
  EXPECT_GT(oneWay.size(), 500U * 200U);
  // Same text and same start on both sides give the same bytes, so one folder's encryption list is
  // the other folder's decryption list.
  EXPECT_EQ(ReadBytes(b.chiavi() / "Decifratore.txt"), oneWay);
  EXPECT_EQ(ReadBytes(a.chiavi() / "Decifratore.txt"), otherWay);
  // The two directions used texts that differ in their first 40 characters, so their lists must
  // differ too.
  EXPECT_NE(oneWay, otherWay);
  // Only the first folder's Primi.txt moves on from 5; the second folder's stays at 5 after its
  // own encryption build.
  EXPECT_EQ(ReadBytes(a.chiavi() / "Primi.txt"), " 510 \r\n");
  EXPECT_EQ(ReadBytes(b.chiavi() / "Primi.txt"), " 5 \r\n");
}

// A folder straight from start-up has one-line alphabet archives, which both builds reject with
// status 1 before asking anything.
TEST(ListBuildCli, AFreshStoreIsTooShortForEitherBuild) {
  TempFolder app;
  const Workspace ws = StartedIn(app);
  const std::pair<std::string, std::string> builds[] = {
      {"cifratore", "[Rinnova]\nIl file ArchCifra.txt è troppo corto.\n\nDevi ricostruirlo\n\n"},
      {"decifratore",
       "[Rinnova]\nIl file ArchDecifra.txt è troppo corto.\n\nDevi ricostruirlo.\n\n"},
  };
  // The two notices differ by the final period after "ricostruirlo", so each command is matched to
  // its own text.
  for (const auto& [command, told] : builds) {
    SCOPED_TRACE(command);
    const CliRun run = Cli(app, {command});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, told);
  }
  // The refusal leaves both archives exactly as start-up wrote them.
  EXPECT_EQ(ReadBytes(ws.archivio() / "ArchCifra.txt"), "abcdefghijklmnopqrstuvxwyz\r\n");
  EXPECT_EQ(ReadBytes(ws.archivio() / "ArchDecifra.txt"), "abcdefghijklmnopqrstuvxwyz\r\n");
}

TEST(ListBuildCli, NoAnswerOrNoPositionLeavesTheStoreAsItWas) {
  TempFolder app;
  const Workspace ws = StartedIn(app);
  WriteBytes(ws.archivio() / "ArchDecifra.txt", Sample());
  const std::string before = Snapshot(app.path());

  const CliRun unanswered = Cli(app, {"decifratore"});  // no terminal: the answer is No
  EXPECT_EQ(unanswered.status, 3);
  EXPECT_EQ(unanswered.out, std::string(kDecryptionConfirmation) + "> No\n\n");
  EXPECT_EQ(Cli(app, {"--no", "decifratore"}).status, 3);
  // Snapshot covers the whole app folder, so neither declined run wrote anything.
  EXPECT_EQ(Snapshot(app.path()), before);

  // An empty Primi2.txt is reported as a missing file, and only after the user has agreed with
  // --si; the status is 1, not the 3 of a declined run.
  WriteBytes(ws.chiavi() / "Primi2.txt", "");
  const CliRun noPosition = Cli(app, {"--si", "decifratore"});
  EXPECT_EQ(noPosition.status, 1);
  EXPECT_EQ(noPosition.out,
            "[Errore]\nNella cartella \"LAVORO\\CHIAVI\"\nmanca il file \"Primi2.txt\"\n\n");
}

}  // namespace
}  // namespace tobrel
