/*
 * Tests the checks and copies that work on a key store held as a FolderStore, a map from a path
 * relative to the working folder to that file's bytes. StoreDisagreement names files that cannot
 * belong together. StoreRollbacks and DecryptionListChanges compare the current store with an
 * incoming one. SaveFolderStore writes a store through a Files object and prunes used keys.
 * NeverCopied picks out the names that a copy leaves behind. The table tests all start from
 * StoreInUse and remove or overwrite entries, and the save runs on in-memory files so no disk is
 * touched.
 */
#include "operations/folder_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/list_build.h"
#include "store/store_files.h"
#include "support/memory_files.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

/// A store in use on both sides: 4 keys sent, 2 received, positions 505 and 0.
FolderStore StoreInUse() {
  // The drawn list has 500 keys; taking 4 leaves 496 in CIFRATORE.txt and taking 2 leaves 498 in
  // Decifratore.txt, so each list plus its counter makes 500, and USATE holds the first two keys
  // as the two received.
  const std::vector<std::string> keys = SplitLines(DrawKeyList(5.0));
  // The archive lengths, 2000 and 1200 characters, set the range that a position may take on each
  // side: 1201 on the decryption side already lies past its text.
  return {
      {"INFO.txt", "ROSSI01\r\n"},
      {"ARCHIVIO/ArchCifra.txt", std::string(2000, 'a')},
      {"ARCHIVIO/ArchDecifra.txt", std::string(1200, 'b')},
      {"CHIAVI/Primi.txt", NumberLine(505)},
      {"CHIAVI/Primi2.txt", NumberLine(0)},
      {"CHIAVI/CodiceCfr.txt", NumberLine(4)},
      {"CHIAVI/CodiceDcf.txt", NumberLine(2)},
      {"CHIAVI/CIFRATORE.txt", LinesFile(KeyListAfterTaking(keys, 4))},
      {"CHIAVI/Decifratore.txt", LinesFile(KeyListAfterTaking(keys, 2))},
      {"CHIAVI/USATE/1.txt", keys[0] + "\r\n"},
      {"CHIAVI/USATE/2.txt", keys[1] + "\r\n"},
  };
}

// A reason of "" stands for no disagreement, so value_or("") lets the agreeing and the failing
// cases share one comparison.
TEST(StoreDisagreement, KeyFilesThatCannotBelongTogetherAreNamed) {
  struct Case {
    const char* name;
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, std::string>> changed;
    std::string reason;  // empty: the files agree
  };
  // The agreeing cases show the bounds: an empty list with counter 500 still makes 0 + 500 = 500,
  // and a side whose list and counter are both gone is not a disagreement. A counter must be a
  // whole number from 0 to 500, so "due" and 501 both fail, and a position must be a whole number
  // within its archive text, so 1201 and 5.5 fail.
  const Case cases[] = {
      {"in use", {}, {}, ""},
      {"a fresh store",
       {},
       {{"CHIAVI/CIFRATORE.txt", "...\r\n"}, {"CHIAVI/CodiceCfr.txt", "0\r\n"}},
       ""},
      {"an exhausted list",
       {},
       {{"CHIAVI/CIFRATORE.txt", "\r\n"}, {"CHIAVI/CodiceCfr.txt", " 500 \r\n"}},
       ""},
      {"only the archive side", {"CHIAVI/CIFRATORE.txt", "CHIAVI/CodiceCfr.txt"}, {}, ""},
      {"nothing of the store", {}, {}, ""},
      {"list without counter",
       {"CHIAVI/CodiceCfr.txt"},
       {},
       "c'è il file CIFRATORE.txt ma manca il file CodiceCfr.txt"},
      {"counter without list",
       {"CHIAVI/Decifratore.txt"},
       {},
       "c'è il file CodiceDcf.txt ma manca il file Decifratore.txt"},
      {"archive without position",
       {"CHIAVI/Primi2.txt"},
       {},
       "c'è il file ArchDecifra.txt ma manca il file Primi2.txt"},
      {"counter behind its list",
       {},
       {{"CHIAVI/CodiceCfr.txt", NumberLine(3)}},
       "il file CIFRATORE.txt contiene 496 chiavi, ma il file CodiceCfr.txt dice che ne sono "
       "state usate 3: insieme dovrebbero fare 500"},
      {"counter not a number",
       {},
       {{"CHIAVI/CodiceDcf.txt", "due\r\n"}},
       "il file CodiceDcf.txt non contiene un numero intero da 0 a 500"},
      {"counter beyond a list",
       {},
       {{"CHIAVI/CodiceDcf.txt", NumberLine(501)}},
       "il file CodiceDcf.txt non contiene un numero intero da 0 a 500"},
      {"position past the text",
       {},
       {{"CHIAVI/Primi2.txt", NumberLine(1201)}},
       "il file Primi2.txt non contiene una posizione valida nel file ArchDecifra.txt"},
      {"position with a fraction",
       {},
       {{"CHIAVI/Primi.txt", " 5.5 \r\n"}},
       "il file Primi.txt non contiene una posizione valida nel file ArchCifra.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // c.name is a const char*, so it is wrapped in std::string to compare by text rather than by
    // pointer.
    FolderStore store =
        std::string(c.name) == "nothing of the store" ? FolderStore{} : StoreInUse();
    // Removals run before changes, so a case could remove a file and then write it again with
    // other bytes.
    for (const std::string& file : c.removed) {
      store.erase(file);
    }
    for (const auto& [file, bytes] : c.changed) {
      store[file] = bytes;
    }
    EXPECT_EQ(StoreDisagreement(store).value_or(""), c.reason);
  }
}

// The incoming store holds only the files a case lists, while the current store is always
// StoreInUse. A lower counter, or an earlier position in the same archive text, counts as going
// back even when another number rises (position 505 to 0 with counter 4 to 40). A new archive text
// starting from 0 does not count, and any change of the decryption text or position makes
// DecryptionListChanges true.
TEST(StoreRollbacks, OnlyTheSameTextWithAnEarlierPlaceOrALowerCounterGoesBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> incoming;
    std::vector<std::string> rollbacks;
    // Defaults to false so that cases that leave the decryption list alone can omit it.
    bool decryptionListChanges = false;
  };
  const Case cases[] = {
      {"the same store", {}, {}},
      {"further on", {{"CHIAVI/CodiceCfr.txt", NumberLine(9)}}, {}},
      {"lower counter",
       {{"CHIAVI/CodiceCfr.txt", NumberLine(1)}},
       {"cifratura: stessa lista di chiavi, ma il contatore CodiceCfr.txt torna da 4 a 1"}},
      {"earlier position, higher counter",
       {{"CHIAVI/Primi.txt", NumberLine(0)}, {"CHIAVI/CodiceCfr.txt", NumberLine(40)}},
       {"cifratura: stesso testo ArchCifra.txt, ma la posizione in Primi.txt torna da 505 a 0"}},
      {"both sides back",
       {{"CHIAVI/Primi.txt", NumberLine(0)}, {"CHIAVI/CodiceDcf.txt", NumberLine(0)}},
       {"cifratura: stesso testo ArchCifra.txt, ma la posizione in Primi.txt torna da 505 a 0",
        "decifrazione: stessa lista di chiavi, ma il contatore CodiceDcf.txt torna da 2 a 0"}},
      {"a new archive text from its start",
       {{"ARCHIVIO/ArchCifra.txt", std::string(2000, 'c')},
        {"CHIAVI/Primi.txt", NumberLine(0)},
        {"CHIAVI/CodiceCfr.txt", NumberLine(0)}},
       {}},
      {"a new decryption text",
       {{"ARCHIVIO/ArchDecifra.txt", std::string(900, 'd')},
        {"CHIAVI/Primi2.txt", NumberLine(0)},
        {"CHIAVI/CodiceDcf.txt", NumberLine(0)}},
       {},
       true},
      {"the next decryption window",
       {{"CHIAVI/Primi2.txt", NumberLine(505)}, {"CHIAVI/CodiceDcf.txt", NumberLine(0)}},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FolderStore current = StoreInUse();
    FolderStore incoming;
    for (const auto& [file, bytes] : c.incoming) {
      incoming[file] = bytes;
    }
    EXPECT_EQ(StoreRollbacks(current, incoming), c.rollbacks);
    EXPECT_EQ(DecryptionListChanges(current, incoming), c.decryptionListChanges);
  }
}

// A save looks at the destination's used keys through the Files given: those the store
// does not hold go, a folder among them stays, and the save's journal is gone at the end.
TEST(SaveFolderStore, RemovesTheUsedKeysTheStoreDoesNotHold) {
  // MemoryFiles keeps the destination in memory; the save sees only what is added here.
  support::MemoryFiles memory;
  memory.addFile("/d/CHIAVI/USATE/1.txt", "old 1");
  memory.addFile("/d/CHIAVI/USATE/2.txt", "old 2");
  // A folder that carries a key-file name, which the save has to keep.
  memory.addFolder("/d/CHIAVI/USATE/3.txt");
  // The store holds only USATE/1.txt, so 1.txt is overwritten and 2.txt is removed.
  SaveFolderStore(memory, {{"CHIAVI/USATE/1.txt", "new 1"}}, "/d");
  // The snapshot lists files only, so the folder that stays is checked separately through status.
  EXPECT_EQ(memory.snapshot(), "/d/CHIAVI/USATE/1.txt=new 1\n");
  EXPECT_EQ(memory.status("/d/CHIAVI/USATE/3.txt").kind, EntryKind::Folder);
  // Without USATE there is nothing to remove.
  memory.clear();
  // Only CHIAVI exists here, with no USATE under it.
  memory.addFolder("/d/CHIAVI");
  SaveFolderStore(memory, {{"CHIAVI/CodiceCfr.txt", "1"}}, "/d");
  EXPECT_EQ(memory.snapshot(), "/d/CHIAVI/CodiceCfr.txt=1\n");
}

TEST(NeverCopied, JournalsAndTheLockStayWhereTheyAre) {
  // The names that must stay behind are the journals whatever their letter case, the lock, and a
  // temporary file of the store's own pattern; a name that only begins like a journal, such as
  // Provv.txt.bak, is still copied.
  for (const char* name : {"Provv.txt", "PROVV.TXT", "SalvaProvv.txt", ".tobrel-lock",
                           ".CodiceCfr.txt.tobrel-tmp-a1B2c3"}) {
    EXPECT_TRUE(NeverCopied(fs::path("CHIAVI") / name)) << name;
  }
  for (const char* name : {"CIFRATORE.txt", "Provv.txt.bak", "INFO.txt"}) {
    EXPECT_FALSE(NeverCopied(fs::path("CHIAVI") / name)) << name;
  }
}

}  // namespace
}  // namespace tobrel
