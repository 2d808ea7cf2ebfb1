#include "store/store_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "support/failing_files.h"
#include "support/memory_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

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
using support::TempFolder;
using support::WriteBytes;
using Kind = JournalRecord::Kind;

/// A store in use on its decryption side: three keys taken, so a counter at 3 and three
/// used keys, and the rest of the list.
void MakeStoreInUse(const Workspace& ws) {
  ScriptedDialogs quiet;
  RealFiles real;
  ASSERT_TRUE(EnsureWorkingFolder(ws, quiet, real));
  const StoreSide side = DecryptionSide(ws);
  WriteBytes(side.keyList, LinesFile({std::string(210, '4'), std::string(250, '5'), "", "", ""}));
  WriteBytes(side.counter, NumberLine(3));
  WriteBytes(side.position, NumberLine(5));
  for (std::uint64_t n = 1; n <= 3; ++n) {
    WriteBytes(UsedKeyFile(ws, n), TextLine(std::string(200 + n, static_cast<char>('0' + n))));
  }
}

// USATE is looked at through the Files given: created when missing, else every file in it
// (not its folders) removed.
TEST(KeyStoreUpdate, EmptiesTheUsedKeysTheFilesGivenShow) {
  const Workspace ws{"/app"};
  support::MemoryFiles memory;
  memory.addFolder(ws.chiavi());
  const auto records = [&] {
    KeyStoreUpdate update(ws);
    update.emptyUsedKeys(memory);
    std::vector<std::string> seen;
    for (const JournalRecord& record : update.records()) {
      seen.push_back((record.kind == Kind::MakeFolder ? "make " : "remove ") + record.path);
    }
    return seen;
  };
  const std::string usate = GenericUtf8OfPath(ws.usate().lexically_relative(ws.lavoro()));
  EXPECT_EQ(records(), std::vector<std::string>{"make " + usate});
  memory.addFile(UsedKeyFile(ws, 2), "b");
  memory.addFile(UsedKeyFile(ws, 1), "a");
  memory.addFolder(ws.usate() / "sotto");
  EXPECT_EQ(
      records(),
      (std::vector<std::string>{
          "remove " + GenericUtf8OfPath(UsedKeyFile(ws, 1).lexically_relative(ws.lavoro())),
          "remove " + GenericUtf8OfPath(UsedKeyFile(ws, 2).lexically_relative(ws.lavoro()))}));
}

/// The changes of a decryption list build: a new list, USATE emptied, position, counter.
KeyStoreUpdate BuildLikeUpdate(const Workspace& ws) {
  const StoreSide side = DecryptionSide(ws);
  KeyStoreUpdate update(ws);
  RealFiles real;
  update.write(side.keyList, LinesFile({std::string(299, '8'), std::string(200, '9')}));
  update.emptyUsedKeys(real);
  update.write(side.position, NumberLine(510));
  update.write(side.counter, TextLine("0"));
  return update;
}

/// A store in use, and the snapshots of the whole AppFolder before and after the update.
struct Scene {
  TempFolder app;
  Workspace ws{app.path()};

  Scene() { MakeStoreInUse(ws); }
  [[nodiscard]] std::string now() const { return Snapshot(ws.appFolder); }
};

struct Expected {
  std::string before;
  std::string after;
  int changes = 0;  // the file changes of one commit, journal included
};

Expected ExpectedStates() {
  Scene scene;
  Expected expected;
  expected.before = scene.now();
  FailingFiles counting;
  BuildLikeUpdate(scene.ws).commit(counting);
  expected.after = scene.now();
  expected.changes = counting.changes();
  return expected;
}

TEST(KeyStoreUpdate, CommitMakesEveryChangeAndLeavesNoJournal) {
  Scene scene;
  RealFiles files;
  BuildLikeUpdate(scene.ws).commit(files);

  const StoreSide side = DecryptionSide(scene.ws);
  EXPECT_EQ(ReadBytes(side.keyList),
            std::string(299, '8') + "\r\n" + std::string(200, '9') + "\r\n");
  EXPECT_EQ(ReadBytes(side.position), " 510 \r\n");
  EXPECT_EQ(ReadBytes(side.counter), "0\r\n");
  EXPECT_TRUE(fs::is_directory(scene.ws.usate()));
  EXPECT_TRUE(fs::is_empty(scene.ws.usate()));
  EXPECT_FALSE(PathExists(JournalFile(scene.ws)));

  // Without USATE the same update creates it.
  fs::remove(scene.ws.usate());
  BuildLikeUpdate(scene.ws).commit(files);
  EXPECT_TRUE(fs::is_directory(scene.ws.usate()));
  EXPECT_TRUE(fs::is_empty(scene.ws.usate()));
}

TEST(KeyStoreUpdate, AFailureAtAnyChangeLeavesTheStoreWhollyOldOrWhollyNew) {
  const Expected expected = ExpectedStates();
  ASSERT_GT(expected.changes, 3);
  ForEachFault(Fault::FailChange, [&](FailingFiles& files, int n) {
    SCOPED_TRACE("change " + std::to_string(n) + " fails");
    Scene scene;
    bool reported = false;
    try {
      BuildLikeUpdate(scene.ws).commit(files);
    } catch (const FileError&) {
      reported = true;
    }
    RealFiles real;
    RecoverKeyStore(scene.ws, real);  // what the next operation does first
    // A failure is reported exactly when the store stayed as it was.
    EXPECT_EQ(scene.now(), reported ? expected.before : expected.after);
  });
}

TEST(RecoverKeyStore, AReadThatFailsIsReportedAndChangesNothing) {
  // Recovery looks at the disk through Files alone, so it runs in memory as well.
  const Workspace ws{"/memoria"};
  const std::string journal = EncodeJournal({{Kind::Write, "CHIAVI/CodiceDcf.txt", " 1 \r\n"},
                                             {Kind::Remove, "CHIAVI/USATE/1.txt", ""},
                                             {Kind::MakeFolder, "CHIAVI/USATE", ""}});
  support::MemoryFiles memory;
  const auto reset = [&] {
    memory.clear();
    memory.addFile(ws.chiavi() / "CodiceDcf.txt", "0\r\n");
    memory.addFile(ws.usate() / "1.txt", "chiave\r\n");
    memory.addFile(JournalFile(ws), journal);
  };
  const std::string after = "/memoria/LAVORO/CHIAVI/CodiceDcf.txt= 1 \r\n\n";
  int runs = 0;
  ForEachFault(
      Fault::FailRead,
      [&](FailingFiles& files, int n) {
        SCOPED_TRACE("read " + std::to_string(n) + " fails");
        ++runs;
        reset();
        try {
          EXPECT_EQ(RecoverKeyStore(ws, files), Recovery::Completed);
          EXPECT_FALSE(files.struck());
          EXPECT_EQ(memory.snapshot(), after);
        } catch (const FileError& error) {
          EXPECT_TRUE(files.struck());
          // The journal stays, and the next start finishes the update from it.
          EXPECT_EQ(memory.status(JournalFile(ws)).kind, EntryKind::File) << error.what();
          EXPECT_EQ(RecoverKeyStore(ws, memory), Recovery::Completed);
          EXPECT_EQ(memory.snapshot(), after);
        }
      },
      &memory);
  EXPECT_GT(runs, 3);  // the journal's status, its bytes, and a status per folder change
}

/// Files whose every change to one path fails, as on a file that cannot be replaced.
class StubbornFiles final : public support::ForwardingFiles {
 public:
  explicit StubbornFiles(fs::path broken) : broken_(std::move(broken)) {}
  void writeFile(const fs::path& target, std::string_view bytes) override {
    check(target);
    ForwardingFiles::writeFile(target, bytes);
  }
  void copyFile(const fs::path& source, const fs::path& target) override {
    check(target);
    ForwardingFiles::copyFile(source, target);
  }
  void renameFile(const fs::path& from, const fs::path& to) override {
    check(to);
    ForwardingFiles::renameFile(from, to);
  }
  void makeFolder(const fs::path& folder) override {
    check(folder);
    ForwardingFiles::makeFolder(folder);
  }
  void removeFile(const fs::path& file) override {
    check(file);
    ForwardingFiles::removeFile(file);
  }

 private:
  void check(const fs::path& path) const {
    if (path == broken_) {
      throw FileError("scrivere il file", path, "it keeps failing");
    }
  }
  fs::path broken_;
};

TEST(KeyStoreUpdate, AChangeThatKeepsFailingIsLeftToTheNextRecovery) {
  const Expected expected = ExpectedStates();
  Scene scene;
  StubbornFiles files(DecryptionSide(scene.ws).position);

  // The journal is written: the update is durable and counts as done.
  EXPECT_NO_THROW(BuildLikeUpdate(scene.ws).commit(files));
  EXPECT_TRUE(PathExists(JournalFile(scene.ws)));
  // As long as the change fails, recovery reports it and keeps the journal.
  EXPECT_THROW(RecoverKeyStore(scene.ws, files), FileError);
  EXPECT_TRUE(PathExists(JournalFile(scene.ws)));
  // A new update waits for the pending one, and changes nothing.
  const std::string pending = scene.now();
  RealFiles real;
  EXPECT_THROW(BuildLikeUpdate(scene.ws).commit(real), FileError);
  EXPECT_EQ(scene.now(), pending);

  EXPECT_EQ(RecoverKeyStore(scene.ws, real), Recovery::Completed);
  EXPECT_EQ(scene.now(), expected.after);
}

TEST(KeyStoreUpdate, RecoveryAfterAnInterruptionAtAnyPointGivesTheNewStore) {
  const Expected expected = ExpectedStates();
  ForEachFault(Fault::StopAfterChange, [&](FailingFiles& files, int n) {
    SCOPED_TRACE("stopped after change " + std::to_string(n));
    Scene scene;
    try {
      BuildLikeUpdate(scene.ws).commit(files);
      EXPECT_FALSE(files.struck());
    } catch (const Interrupted&) {
    }

    // Recovery can itself be cut short at any of its own changes; run again, it finishes.
    for (int m = 1; m <= expected.changes; ++m) {
      FailingFiles again;
      again.stopAfter(m);
      try {
        RecoverKeyStore(scene.ws, again);
        break;
      } catch (const Interrupted&) {
        continue;
      }
    }
    RealFiles real;
    RecoverKeyStore(scene.ws, real);
    EXPECT_EQ(scene.now(), expected.after);
  });
}

/// The store as a restarted program finds it: every file with its bytes, and whether USATE
/// exists (an empty one shows no file).
std::string StoreState(support::MemoryFiles& files, const Workspace& ws) {
  return files.snapshot() + (files.status(ws.usate()).kind == EntryKind::Folder ? "USATE\n" : "");
}

/// Updates shaped like those of the operations, one after the other: a decryption list build
/// that creates USATE, encryptions (counter and key list), decryptions that take several
/// keys into USATE, a replacement of the working folder, and a second build that empties
/// USATE again.
std::vector<std::function<void(Files&)>> UpdatesOfADay(const Workspace& ws) {
  const StoreSide enc = EncryptionSide(ws);
  const StoreSide dec = DecryptionSide(ws);
  const auto build = [ws, dec](int round) {
    return [ws, dec, round](Files& files) {
      KeyStoreUpdate update(ws);
      update.write(dec.keyList, TextLine("lista " + std::to_string(round)));
      update.emptyUsedKeys(files);
      update.write(dec.position, NumberLine(100U * static_cast<unsigned>(round)));
      update.write(dec.counter, TextLine("0"));
      update.commit(files);
    };
  };
  const auto encryption = [ws, enc](std::uint64_t n) {
    return [ws, enc, n](Files& files) {
      KeyStoreUpdate update(ws);
      update.write(enc.counter, NumberLine(n));
      update.write(enc.keyList, TextLine("cifratore dopo " + std::to_string(n)));
      update.commit(files);
    };
  };
  const auto decryption = [ws, dec](std::uint64_t from, std::uint64_t to) {
    return [ws, dec, from, to](Files& files) {
      KeyStoreUpdate update(ws);
      update.write(dec.counter, NumberLine(to));
      for (std::uint64_t n = from; n <= to; ++n) {
        update.write(UsedKeyFile(ws, n), TextLine("chiave " + std::to_string(n)));
      }
      update.write(dec.keyList, TextLine("decifratore dopo " + std::to_string(to)));
      update.commit(files);
    };
  };
  // A replacement of the working folder: USATE emptied first, then the archive text,
  // INFO.txt and the key files of the chosen folder, in three folders of LAVORO.
  const auto replacement = [ws, dec](Files& files) {
    KeyStoreUpdate update(ws);
    update.emptyUsedKeys(files);
    update.write(ws.archivio() / "ArchDecifra.txt", "archivio salvato");
    update.write(ws.infoFile(), TextLine("SALVATO"));
    update.write(dec.keyList, TextLine("decifratore salvato"));
    update.write(dec.counter, NumberLine(2));
    update.write(UsedKeyFile(ws, 1), TextLine("chiave salvata 1"));
    update.write(UsedKeyFile(ws, 2), TextLine("chiave salvata 2"));
    update.commit(files);
  };
  return {build(1), encryption(1), decryption(1, 3), replacement,     encryption(2),
          build(2), encryption(3), decryption(1, 1), decryption(2, 3)};
}

// The power-cut proof of the transaction. Whatever was not flushed is lost at a cut after
// any change of a run of updates; once RecoverKeyStore has run, the store is exactly as it
// was before or after one update, and never before an update whose commit had returned: the
// operation that called it goes on as if its keys were taken for good.
TEST(KeyStoreUpdate, APowerCutAtAnyChangeMixesNoUpdatesAndLosesNoneThatWasDone) {
  const Workspace ws{"/app"};
  const auto updates = UpdatesOfADay(ws);
  const auto prepare = [&ws](support::MemoryFiles& files) {
    files.addFolder(ws.messaggi());
    files.addFile(ws.infoFile(), TextLine("CODICE"));
    files.addFile(ws.archivio() / "ArchDecifra.txt", "archivio");
    files.addFile(EncryptionSide(ws).keyList, TextLine("cifratore"));
    files.addFile(EncryptionSide(ws).counter, NumberLine(0));
    files.addFile(DecryptionSide(ws).keyList, TextLine("decifratore"));
    files.addFile(DecryptionSide(ws).counter, NumberLine(0));
    files.addFile(DecryptionSide(ws).position, NumberLine(0));
  };

  std::vector<std::string> states;
  {
    support::MemoryFiles files;
    prepare(files);
    states.push_back(StoreState(files, ws));
    for (const auto& update : updates) {
      update(files);
      states.push_back(StoreState(files, ws));
    }
  }

  size_t done = 0;  // updates whose commit returned before the cut
  const auto runAll = [&](Files& files) {
    done = 0;
    for (const auto& update : updates) {
      update(files);
      ++done;
    }
  };
  // Recovery, the state it leaves, and that state once more after the next update's journal
  // has flushed CHIAVI: what recovery finished must not hang on the journal it deleted.
  const auto recoverAndCheck = [&](support::MemoryFiles& left) {
    for (int round = 0; round < 2; ++round) {
      try {
        RecoverKeyStore(ws, left);
      } catch (const FileError& error) {
        ADD_FAILURE() << "recovery failed: " << error.what();
      }
      const std::string now = StoreState(left, ws);
      const auto found = std::find(states.begin(), states.end(), now);
      if (found == states.end()) {
        ADD_FAILURE() << "a mix of updates: " << ::testing::PrintToString(now);
        return;
      }
      const auto at = static_cast<size_t>(found - states.begin());
      EXPECT_GE(at, done) << "an update that was done is lost";
      EXPECT_LE(at, done + 1);
      left.flushFolder(ws.chiavi());
      left.powerCut();
    }
  };

  support::ForEachPowerCut(prepare, runAll, [&](support::MemoryFiles&, int n) {
    SCOPED_TRACE("power cut after change " + std::to_string(n) + ", " + std::to_string(done) +
                 " updates done");
    // The recovery that follows is cut in its turn, after each of its own changes; each
    // inner run first brings the files back to what the first cut left.
    support::ForEachPowerCut(
        [&](support::MemoryFiles& files) {
          prepare(files);
          support::FailingFiles stopping(files);
          stopping.stopAfter(n);
          stopping.countFlushes();  // as ForEachPowerCut counts
          try {
            runAll(stopping);
          } catch (const support::Interrupted&) {
          }
          files.powerCut();
        },
        [&](Files& files) {
          try {
            RecoverKeyStore(ws, files);
          } catch (const FileError& error) {
            ADD_FAILURE() << "recovery failed: " << error.what();
          }
        },
        [&](support::MemoryFiles& left, int m) {
          SCOPED_TRACE("recovery cut after change " + std::to_string(m));
          recoverAndCheck(left);
        });
  });
}

// The check looks at the store through the Files given, and names each refusal's cause.
TEST(KeyStoreUpdate, CheckRefusesThroughTheFilesGiven) {
  const Workspace ws{"/app"};
  const StoreSide side = DecryptionSide(ws);
  struct Case {
    const char* cause;
    void (*prepare)(const Workspace&, support::MemoryFiles&);
  };
  const Case cases[] = {
      {"al suo posto c'è una cartella",
       [](const Workspace& w, support::MemoryFiles& m) { m.addFolder(DecryptionSide(w).counter); }},
      {"la cartella non esiste", [](const Workspace&, support::MemoryFiles& m) { m.clear(); }},
      {"esiste un file con lo stesso nome",
       [](const Workspace& w, support::MemoryFiles& m) { m.addFile(w.usate(), "x"); }},
      {"un aggiornamento precedente non è stato completato",
       [](const Workspace& w, support::MemoryFiles& m) { m.addFile(JournalFile(w), "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    support::MemoryFiles memory;
    memory.addFolder(ws.chiavi());
    KeyStoreUpdate update(ws);
    update.emptyUsedKeys(memory);  // USATE is missing: it is to be made
    update.write(side.counter, TextLine("0"));
    EXPECT_NO_THROW(update.check(memory));
    c.prepare(ws, memory);
    try {
      update.check(memory);
      ADD_FAILURE() << "not refused";
    } catch (const FileError& error) {
      EXPECT_EQ(error.causeText(), c.cause);
    }
  }
}

TEST(KeyStoreUpdate, ACommitThatCannotCompleteIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    void (*prepare)(const Workspace&);
  };
  const Case cases[] = {
      {"a folder where the counter belongs",
       [](const Workspace& ws) {
         fs::remove(DecryptionSide(ws).counter);
         fs::create_directories(DecryptionSide(ws).counter / "x");
       }},
      {"a file where USATE belongs",
       [](const Workspace& ws) {
         fs::remove_all(ws.usate());
         WriteBytes(ws.usate(), "not a folder");
       }},
      {"an update still pending",
       [](const Workspace& ws) { WriteBytes(JournalFile(ws), "whatever is there"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    c.prepare(scene.ws);
    const std::string before = scene.now();
    RealFiles files;
    EXPECT_THROW(BuildLikeUpdate(scene.ws).commit(files), FileError);
    EXPECT_EQ(scene.now(), before);
  }

  // A used key written into a missing USATE (without emptyUsedKeys) is refused too.
  Scene scene;
  fs::remove_all(scene.ws.usate());
  const std::string before = scene.now();
  KeyStoreUpdate update(scene.ws);
  update.write(DecryptionSide(scene.ws).counter, NumberLine(4));
  update.write(UsedKeyFile(scene.ws, 4), TextLine(std::string(200, '4')));
  RealFiles files;
  EXPECT_THROW(update.commit(files), FileError);
  EXPECT_EQ(scene.now(), before);
}

TEST(KeyStoreUpdate, OnlyStoreFilesArchiveTextsAndInfoCanBeChanged) {
  TempFolder app;
  const Workspace ws{app.path()};
  KeyStoreUpdate update(ws);
  EXPECT_THROW(update.write(ws.messaggi() / "a©1cfr.txt", "x"), std::invalid_argument);
  EXPECT_THROW(update.write(ws.lavoro() / "altro.txt", "x"), std::invalid_argument);
  EXPECT_THROW(update.write(ws.archivio() / "sub" / "ArchCifra.txt", "x"), std::invalid_argument);
  EXPECT_THROW(update.write(JournalFile(ws), "x"), std::invalid_argument);
  EXPECT_THROW(update.remove(ws.chiavi() / "USATE" / "a" / "b.txt"), std::invalid_argument);
  update.write(ws.chiavi() / "CIFRATORE.txt", "x");
  update.remove(UsedKeyFile(ws, 12));
  update.write(ws.archivio() / "ArchCifra.txt", "y");
  update.write(ws.infoFile(), "z");
  EXPECT_EQ(update.records(), (std::vector<JournalRecord>{
                                  {Kind::Write, "CHIAVI/CIFRATORE.txt", "x"},
                                  {Kind::Remove, "CHIAVI/USATE/12.txt", ""},
                                  {Kind::Write, "ARCHIVIO/ArchCifra.txt", "y"},
                                  {Kind::Write, "INFO.txt", "z"},
                              }));
}

/// The journal that buildLikeUpdate writes, read in a fresh store in use.
std::string RealJournal() {
  Scene scene;
  return EncodeJournal(BuildLikeUpdate(scene.ws).records());
}

TEST(RecoverKeyStore, EveryTruncatedOrAlteredJournalIsDiscardedUnapplied) {
  const std::string journal = RealJournal();
  ASSERT_TRUE(DecodeJournal(journal).has_value());
  Scene scene;
  const std::string before = scene.now();
  RealFiles files;

  std::vector<std::string> damaged;
  for (size_t size = 0; size < journal.size(); ++size) {
    damaged.push_back(journal.substr(0, size));
  }
  for (size_t at = 0; at < journal.size(); at += 7) {
    std::string altered = journal;
    altered[at] = static_cast<char>(altered[at] ^ 0x20);
    damaged.push_back(altered);
  }
  damaged.push_back(journal + "\r\n");
  // Key lines with neither header nor checksum: no journal of ours.
  damaged.push_back(std::string(250, '5') + "\r\n" + std::string(210, '4') + "\r\n\r\n");

  for (const std::string& bytes : damaged) {
    WriteBytes(JournalFile(scene.ws), bytes);
    ASSERT_EQ(RecoverKeyStore(scene.ws, files), Recovery::Discarded)
        << ::testing::PrintToString(bytes.substr(0, 80));
    ASSERT_EQ(scene.now(), before);
  }
}

TEST(RecoverKeyStore, AJournalNamingAnyFileOutsideChiaviIsDiscardedWhole) {
  const std::vector<JournalRecord> hostile = {
      {Kind::Write, "../INFO.txt", "x"},
      {Kind::Write, "info.TXT", "x"},
      {Kind::Write, "INFO.txt/x", "x"},
      {Kind::MakeFolder, "INFO.txt", ""},
      {Kind::Write, "CHIAVI/../INFO.txt", "x"},
      {Kind::Write, "CHIAVI/../../fuori.txt", "x"},
      {Kind::Write, "CHIAVI/USATE/../../INFO.txt", "x"},
      {Kind::Write, "CHIAVI/USATE/sub/1.txt", "x"},
      {Kind::Write, "/tmp/tobrel-fuori.txt", "x"},
      {Kind::Write, "ARCHIVIO/../INFO.txt", "x"},
      {Kind::Write, "ARCHIVIO/sub/ArchCifra.txt", "x"},
      {Kind::Write, "ARCHIVIO/", "x"},
      {Kind::Write, "archivio/ArchCifra.txt", "x"},
      {Kind::Write, "MESSAGGI/a©1cfr.txt", "x"},
      {Kind::Write, "CHIAVI/Provv.txt", "x"},
      {Kind::Write, "CHIAVI/provv.TXT", "x"},
      {Kind::Write, "CHIAVI/Provv.txt. ", "x"},
      {Kind::Write, "CHIAVI/USATE", "x"},
      {Kind::Remove, "CHIAVI/usate", ""},
      {Kind::Write, "CHIAVI/", "x"},
      {Kind::Write, "CHIAVI/USATE/", "x"},
      {Kind::Write, "CHIAVI//CIFRATORE.txt", "x"},
      {Kind::Write, "CHIAVI/./CIFRATORE.txt", "x"},
      // A name that is only dots names the folder itself or the one above it.
      {Kind::Write, "CHIAVI/..", "x"},
      {Kind::Write, "CHIAVI/.", "x"},
      {Kind::Remove, "CHIAVI/USATE/..", ""},
      {Kind::Write, "ARCHIVIO/..", "x"},
      {Kind::Write, "chiavi/CIFRATORE.txt", "x"},
      {Kind::Write, std::string("CHIAVI/CIFRATORE.txt\0x", 22), "x"},
      {Kind::MakeFolder, "CHIAVI/ALTRA", ""},
      {Kind::MakeFolder, "ARCHIVIO/USATE", ""},
      {Kind::MakeFolder, "CHIAVI/USATE/sub", ""},
      // Longer than any file name: such a change could never be made.
      {Kind::Write, "CHIAVI/" + std::string(256, 'a'), "x"},
      {Kind::Remove, "CHIAVI/USATE/" + std::string(300, '1'), ""},
  };
  TempFolder app;
  const Workspace ws{app.path() / "dentro"};
  fs::create_directory(ws.appFolder);
  MakeStoreInUse(ws);
  RealFiles files;
  for (const JournalRecord& bad : hostile) {
    SCOPED_TRACE(::testing::PrintToString(bad.path));
    EXPECT_EQ(JournalTarget(ws, bad), std::nullopt);
    // A good change before the bad one must not be made either.
    const std::string before = Snapshot(app.path());
    WriteBytes(JournalFile(ws),
               EncodeJournal({{Kind::Write, "CHIAVI/CodiceDcf.txt", "9\r\n"}, bad}));
    EXPECT_EQ(RecoverKeyStore(ws, files), Recovery::Discarded);
    EXPECT_EQ(Snapshot(app.path()), before);
  }
  EXPECT_FALSE(PathExists("/tmp/tobrel-fuori.txt"));
}

TEST(RecoverKeyStore, AJournalMayChangeTheArchiveTextsAndInfoBesideTheKeys) {
  TempFolder app;
  const Workspace ws{app.path()};
  MakeStoreInUse(ws);
  RealFiles files;
  WriteBytes(JournalFile(ws), EncodeJournal({{Kind::Write, "ARCHIVIO/ArchCifra.txt", "nuovo"},
                                             {Kind::Write, "INFO.txt", "NUOVO\r\n"},
                                             {Kind::Write, "CHIAVI/Primi.txt", " 510 \r\n"}}));
  EXPECT_EQ(RecoverKeyStore(ws, files), Recovery::Completed);
  EXPECT_EQ(ReadBytes(ws.archivio() / "ArchCifra.txt"), "nuovo");
  EXPECT_EQ(ReadBytes(ws.infoFile()), "NUOVO\r\n");
  EXPECT_EQ(ReadBytes(ws.chiavi() / "Primi.txt"), " 510 \r\n");
}

TEST(RecoverKeyStore, AJournalNamingTheLongestFileNamesIsApplied) {
  // A name of 237 to 255 bytes once left no room for the temporary file of its write: the
  // journal could then be neither applied nor discarded, and every start ended.
  const std::vector<JournalRecord> records = {
      {Kind::Write, "CHIAVI/" + std::string(237, 'a'), "x"},
      {Kind::Write, "CHIAVI/USATE/" + std::string(255, '7'), "y"},
  };
  Scene scene;
  WriteBytes(JournalFile(scene.ws), EncodeJournal(records));
  RealFiles files;
  EXPECT_EQ(RecoverKeyStore(scene.ws, files), Recovery::Completed);
  EXPECT_EQ(ReadBytes(scene.ws.chiavi() / std::string(237, 'a')), "x");
  EXPECT_EQ(ReadBytes(scene.ws.usate() / std::string(255, '7')), "y");
  EXPECT_FALSE(PathExists(JournalFile(scene.ws)));
}

TEST(RecoverKeyStore, OnlyARegularFileIsReadAsAJournal) {
  Scene scene;
  const std::string before = scene.now();
  RealFiles files;

  // A link is deleted unfollowed, even to a valid journal.
  TempFolder elsewhere;
  const fs::path valid = elsewhere.path() / "journal";
  WriteBytes(valid, EncodeJournal(BuildLikeUpdate(scene.ws).records()));
  if (support::MakeSymlink(valid, JournalFile(scene.ws))) {
    EXPECT_EQ(RecoverKeyStore(scene.ws, files), Recovery::Discarded);
    EXPECT_EQ(scene.now(), before);
    EXPECT_TRUE(PathExists(valid));
  }

  // A folder cannot be deleted as a file: reported, and left for the user.
  fs::create_directories(JournalFile(scene.ws) / "x");
  EXPECT_THROW(RecoverKeyStore(scene.ws, files), FileError);
}

TEST(RecoverKeyStore, ACompleteJournalIsAppliedAgainWhateverIsAlreadyDone) {
  const Expected expected = ExpectedStates();
  Scene scene;
  const std::string journal = EncodeJournal(BuildLikeUpdate(scene.ws).records());
  RealFiles files;
  EXPECT_EQ(RecoverKeyStore(scene.ws, files), Recovery::NothingPending);
  for (int round = 0; round < 2; ++round) {  // the second time over the new store
    WriteBytes(JournalFile(scene.ws), journal);
    EXPECT_EQ(RecoverKeyStore(scene.ws, files), Recovery::Completed);
    EXPECT_EQ(scene.now(), expected.after);
  }
}

TEST(RecoverKeyStore, StartUpFinishesAPendingUpdateOrEndsWithAMessage) {
  const Expected expected = ExpectedStates();
  Scene scene;
  const std::string journal = EncodeJournal(BuildLikeUpdate(scene.ws).records());
  WriteBytes(JournalFile(scene.ws), journal);

  FailingFiles failing;
  failing.failAt(1);
  ScriptedDialogs dialogs;
  WindowState state;
  EXPECT_FALSE(CompleteWorkingFolder(scene.ws, dialogs, failing, state));
  const Message expectedMessage{
      Icon::Critical, Buttons::Ok, "Errore",
      "Un aggiornamento dei file delle chiavi è rimasto interrotto e non è stato possibile "
      "completarlo.\n\nNon è stato possibile scrivere il file:\n\n" +
          DecryptionSide(scene.ws).keyList.string() + "\n\nIl programma viene chiuso."};
  EXPECT_EQ(dialogs.messages(), std::vector<Message>{expectedMessage});
  EXPECT_TRUE(PathExists(JournalFile(scene.ws)));

  ScriptedDialogs quiet;
  RealFiles real;
  EXPECT_TRUE(CompleteWorkingFolder(scene.ws, quiet, real, state));
  // One message says what was completed, so that nobody builds the list again.
  const Message report{
      Icon::Information, Buttons::Ok, "AVVISO",
      "Un aggiornamento dei file delle chiavi era rimasto interrotto ed è stato "
      "completato ora.\n\nÈ stato costruito il nuovo file «Decifratore.txt», dalla "
      "posizione 510 del testo di archivio: non ricostruirlo."};
  EXPECT_EQ(quiet.messages(), std::vector<Message>{report});
  EXPECT_EQ(scene.now(), expected.after);
}

}  // namespace
}  // namespace tobrel
