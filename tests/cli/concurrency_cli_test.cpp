// Two copies of tobrel-cli started together on one working folder: the folder lock lets one
// at a time change it, so whatever the timing, the folder ends as one of the orders in which
// the two commands could have run alone, and never with a key used twice.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "operations/list_build.h"
#include "platform/folder_lock.h"
#include "store/store_files.h"
#include "store/workspace.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using support::CliRun;
using support::ReadBytes;
using support::Snapshot;
using support::TempFolder;
using support::WriteBytes;

constexpr int kBusy = 4;
constexpr int kRounds = 20;

/// A command's arguments; "@" stands for the AppFolder of the Run, which differs per copy.
using Command = std::vector<std::string>;

CliRun RunCommand(const fs::path& app, Command command) {
  for (std::string& arg : command) {
    if (arg.starts_with("@")) {
      arg = Utf8OfPath(app / PathFromUtf8(arg.substr(1)));
    }
  }
  return support::RunCli(app, command);
}

/// The folder every round starts from: both key lists drawn from one seed, archive texts long
/// enough for a build, and two messages, numbered 1 and 2, waiting to be decrypted.
class Concurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(support::RunCli(start.path(), {"verifica"}).status, 1);  // no code yet
    const Workspace ws{start.path()};
    const std::string list = DrawKeyList(4242.0);
    WriteBytes(EncryptionSide(ws).keyList, list);
    WriteBytes(DecryptionSide(ws).keyList, list);
    const std::string archive = ReadBytes(fs::path(TOBREL_TESTDATA) / "archive_sample.txt");
    WriteBytes(EncryptionSide(ws).archive, archive);
    WriteBytes(DecryptionSide(ws).archive, archive);
    WriteBytes(ws.infoFile(), "XY-1\r\n");
    fs::create_directories(start.path() / "COPIA");  // where a save goes
    for (const char* name : {"uno", "due", "tre", "quattro"}) {
      WriteBytes(sources.path() / (std::string(name) + ".txt"),
                 std::string("Messaggio ") + name + ", per la prova.");
    }
    ASSERT_EQ(RunCommand(start.path(), {"cifra", source("uno")}).status, 0);
    ASSERT_EQ(RunCommand(start.path(), {"cifra", source("due")}).status, 0);
  }

  std::string source(const std::string& name) const {
    return Utf8OfPath(sources.path() / (name + ".txt"));
  }

  /// The folder after `commands` ran one after the other on a copy of the start.
  std::string alone(const std::vector<Command>& commands) const {
    TempFolder copy;
    support::CopyTree(start.path(), copy.path());
    for (const Command& command : commands) {
      EXPECT_EQ(RunCommand(copy.path(), command).status, 0);
    }
    return Snapshot(copy.path());
  }

  /// Runs `a` and `b` together, kRounds times on fresh copies of the start, and checks each
  /// outcome against the orders in which they could have run alone.
  void race(const Command& a, const Command& b) {
    const std::string onlyA = alone({a});
    const std::string onlyB = alone({b});
    const std::string aThenB = alone({a, b});
    const std::string bThenA = alone({b, a});
    ASSERT_NE(aThenB, onlyA);  // both commands change the folder, so the checks bite
    ASSERT_NE(aThenB, onlyB);
    int refusals = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      TempFolder copy;
      support::CopyTree(start.path(), copy.path());
      CliRun first;
      CliRun second;
      {
        std::jthread one([&] { first = RunCommand(copy.path(), a); });
        std::jthread other([&] { second = RunCommand(copy.path(), b); });
      }
      for (const CliRun* refused : {&first, &second}) {
        if (refused->status == kBusy) {
          ++refusals;
          EXPECT_NE(refused->out.find("La cartella LAVORO è già in uso"), std::string::npos);
        }
      }
      const std::string now = Snapshot(copy.path());
      if (first.status == 0 && second.status == 0) {
        EXPECT_TRUE(now == aThenB || now == bThenA);
      } else if (first.status == 0 && second.status == kBusy) {
        EXPECT_EQ(now, onlyA);
      } else if (first.status == kBusy && second.status == 0) {
        EXPECT_EQ(now, onlyB);
      } else {
        ADD_FAILURE() << "statuses " << first.status << " and " << second.status << "\n"
                      << first.out << second.out;
      }
    }
    RecordProperty("refusals", refusals);
    std::cout << refusals << " of " << 2 * kRounds << " commands found the folder in use\n";
  }

  TempFolder start;
  TempFolder sources;
};

TEST_F(Concurrency, TwoEncryptionsNeverShareAKey) {
  race({"cifra", source("tre")}, {"cifra", source("quattro")});
}

TEST_F(Concurrency, TwoDecryptionsKeepCounterListAndUsedKeysInStep) {
  race({"decifra", "@LAVORO/MESSAGGI/uno\u00A91cfr.txt"},
       {"decifra", "@LAVORO/MESSAGGI/due\u00A92cfr.txt"});
}

TEST_F(Concurrency, ADecryptionBesideTheDecryptionListBuild) {
  race({"decifra", "@LAVORO/MESSAGGI/due\u00A92cfr.txt"}, {"--si", "decifratore"});
}

TEST_F(Concurrency, AnEncryptionBesideTheEncryptionListBuild) {
  race({"cifra", source("tre")}, {"--si", "cifratore"});
}

TEST_F(Concurrency, AnEncryptionBesideASaveNeverSavesAStoreOutOfStep) {
  race({"cifra", source("tre")}, {"--si", "salva", "@COPIA"});
}

TEST(FolderInUse, ASecondComerIsRefusedAtOnceAndChangesNothing) {
  TempFolder app;
  const Workspace ws{app.path()};
  ASSERT_EQ(support::RunCli(app.path(), {"verifica"}).status, 1);
  WriteBytes(ws.infoFile(), "XY-1\r\n");
  WriteBytes(JournalFile(ws), "an interrupted update, left for its owner");
  const std::string before = Snapshot(app.path());
  {
    const FolderLock held(ws.lavoro());  // as the open window holds it
    for (const Command& command : std::vector<Command>{{"verifica"}, {"--si", "cifratore"}}) {
      const CliRun refused = support::RunCli(app.path(), command);
      EXPECT_EQ(refused.status, kBusy);
      EXPECT_EQ(refused.out,
                "[Errore]\nLa cartella LAVORO è già in uso da un'altra copia del programma\n(la "
                "finestra di TOBREL o tobrel-cli).\n\nUsa quella, oppure attendi che abbia "
                "finito e riprova.\n\nIl programma viene chiuso.\n\n");
      EXPECT_EQ(Snapshot(app.path()), before);
    }
  }
  // The holder gone, the folder is free again (and start-up discards the foreign journal).
  EXPECT_EQ(support::RunCli(app.path(), {"verifica"}).status, 0);
  EXPECT_FALSE(fs::exists(JournalFile(ws)));
}

}  // namespace
}  // namespace tobrel
