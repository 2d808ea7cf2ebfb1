/*
 * Checks two recovery helpers. RecoveryReport turns the records of a KeyStoreUpdate into an
 * Italian message naming the counter or list involved. RefuseLinks throws a FileError for a store
 * entry that the given Files reports as a symbolic link. The report cases build their records by
 * writing through a real KeyStoreUpdate, so the write order in each case is the order the report
 * sees. The link cases run on an in-memory file system wrapped by FilesWithLink, which marks one
 * chosen path as a link, or by FailingFiles, which fails a chosen status read.
 */
#include "operations/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/store_files.h"
#include "store/store_update.h"
#include "support/failing_files.h"
#include "support/memory_files.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

TEST(RecoveryReport, NamesTheRebuiltListWithItsPositionOrTheCounterThatMoved) {
  const Workspace ws{"/app"};
  const StoreSide cfr = EncryptionSide(ws);
  const StoreSide dcf = DecryptionSide(ws);
  // Each call starts from a fresh KeyStoreUpdate, so the three cases below share no records and
  // each report reflects only its own writes.
  const auto report = [&](const std::vector<std::pair<fs::path, std::string>>& writes) {
    KeyStoreUpdate update(ws);
    for (const auto& [file, bytes] : writes) {
      update.write(file, bytes);
    }
    return RecoveryReport(ws, update.records());
  };
  // Every report opens with this sentence. The cases differ only in the paragraph after the blank
  // line.
  const std::string start =
      "Un aggiornamento dei file delle chiavi era rimasto interrotto ed è stato completato ora.";
  // An encryption: counter and list.
  EXPECT_EQ(report({{cfr.counter, NumberLine(7)}, {cfr.keyList, "k\r\n"}}),
            start +
                "\n\nIl contatore «CodiceCfr.txt» è ora 7, in accordo con il file "
                "«CIFRATORE.txt».");
  // A decryption: counter, used key and list.
  EXPECT_EQ(
      report({{dcf.counter, NumberLine(3)}, {UsedKeyFile(ws, 3), "k\r\n"}, {dcf.keyList, "k\r\n"}}),
      start +
          "\n\nIl contatore «CodiceDcf.txt» è ora 3, in accordo con il file "
          "«Decifratore.txt».");
  // A build: the position says it, not the counter it resets.
  EXPECT_EQ(
      report(
          {{cfr.keyList, "k\r\n"}, {cfr.position, NumberLine(1015)}, {cfr.counter, TextLine("0")}}),
      start +
          "\n\nÈ stato costruito il nuovo file «CIFRATORE.txt», dalla posizione "
          "1015 del testo di archivio: non ricostruirlo.");
}

// The links are looked for through the Files given, so a test double can show one.
class FilesWithLink final : public support::ForwardingFiles {
 public:
  // Only status is overridden. Every other call goes straight to the wrapped Files.
  FilesWithLink(Files& inner, fs::path link) : ForwardingFiles(inner), link_(std::move(link)) {}
  EntryStatus status(const fs::path& path) override {
    // The wrapped Files answers first, so kind, size and any refusal pass through unchanged. Only
    // the link flag can be added, and a path already reported as a link stays one.
    EntryStatus found = ForwardingFiles::status(path);
    found.isLink = found.isLink || path == link_;
    return found;
  }

 private:
  fs::path link_;
};

TEST(RefuseLinks, NamesTheFirstStoreEntryThatIsALinkAndPassesOverAnUnreadableOne) {
  const Workspace ws{"/app"};
  support::MemoryFiles memory;
  memory.addFolder(ws.usate());
  memory.addFolder(ws.messaggi());
  memory.addFile(EncryptionSide(ws).keyList, "k\r\n");
  // The two folders and the encryption key list are present and the journal file is absent, so an
  // absent entry is also passed over without error.
  EXPECT_NO_THROW(RefuseLinks(ws, memory));
  // A folder, a key list and the journal file each take a turn as the link. The error must name
  // exactly that path, which shows that each of the three is looked at.
  for (const fs::path& link : {ws.usate(), EncryptionSide(ws).keyList, JournalFile(ws)}) {
    FilesWithLink files(memory, link);
    try {
      RefuseLinks(ws, files);
      ADD_FAILURE() << link << " was not refused";
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), link);
      EXPECT_EQ(error.causeText(), "è un collegamento simbolico");
    }
  }
  // A status the system refuses is no link: the reads that follow report the refusal.
  for (int n = 1; n <= 3; ++n) {
    support::FailingFiles failing(memory);
    // Failing the first, second or third read must not make RefuseLinks throw. struck() then
    // proves the chosen read was actually reached, so the pass is not simply because too few reads
    // were made.
    failing.failReadAt(n);
    EXPECT_NO_THROW(RefuseLinks(ws, failing)) << n;
    EXPECT_TRUE(failing.struck()) << n;
  }
}

}  // namespace
}  // namespace tobrel
