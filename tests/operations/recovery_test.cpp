#include "operations/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/store_files.h"
#include "store/store_update.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

TEST(RecoveryReport, NamesTheRebuiltListWithItsPositionOrTheCounterThatMoved) {
  const Workspace ws{"/app"};
  const StoreSide cfr = EncryptionSide(ws);
  const StoreSide dcf = DecryptionSide(ws);
  const auto report = [&](const std::vector<std::pair<fs::path, std::string>>& writes) {
    KeyStoreUpdate update(ws);
    for (const auto& [file, bytes] : writes) {
      update.write(file, bytes);
    }
    return RecoveryReport(ws, update.records());
  };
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

}  // namespace
}  // namespace tobrel
