/*
 * Runs a message end to end through the program. Two folders build their lists from one archive
 * text, and the sending folder encrypts three letters with "cifra". The encrypted files are copied
 * by hand into the receiving folder, where "decifra" decrypts them out of order and decrypts one a
 * second time. Status codes tell the cases apart: 2 for a missing source, 1 when no list exists
 * yet, 3 for a declined overwrite and 0 on success. Finally "hash" on the sending side writes a
 * key-less copy of each letter that must hash like the decrypted one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/utf8_path.h"
#include "store/workspace.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"

namespace tobrel {
namespace {

using support::CliRun;
using support::ReadBytes;
using support::RunCli;
using support::TempFolder;
using support::WriteBytes;

/// Anna sends to Bruno through the real program: both build their lists from the same
/// archive text, Anna encrypts three letters, Bruno decrypts them out of order and one again.
TEST(MessageRoadCli, ThreeMessagesDecryptedOutOfOrderAndAgain) {
  TempFolder anna;
  TempFolder bruno;
  TempFolder desk;
  RunCli(anna.path(), {"verifica"});
  RunCli(bruno.path(), {"verifica"});
  const Workspace a{anna.path()};
  const Workspace b{bruno.path()};
  const std::string archive = ReadBytes(TOBREL_TESTDATA "/archive_sample.txt");
  WriteBytes(a.archivio() / "ArchCifra.txt", archive);
  WriteBytes(b.archivio() / "ArchDecifra.txt", archive);

  // Neither early failure takes a key, so the first real letter below still gets number 1.
  const CliRun unready = RunCli(anna.path(), {"cifra", Utf8OfPath(desk.path() / "x.txt")});
  EXPECT_EQ(unready.status, 2);  // no such file
  WriteBytes(desk.path() / "x.txt", "x");
  EXPECT_EQ(RunCli(anna.path(), {"cifra", Utf8OfPath(desk.path() / "x.txt")}).status,
            1);  // no list

  ASSERT_EQ(RunCli(anna.path(), {"--si", "cifratore"}).status, 0);
  ASSERT_EQ(RunCli(bruno.path(), {"--si", "decifratore"}).status, 0);

  // The second letter is 13 bytes including a NUL, bytes above 127 and a lone CR, and the third
  // has no line end, so arbitrary bytes are checked across the trip.
  const std::vector<std::string> letters = {"Cara Anna,\r\nprima lettera.\r\n",
                                            std::string("seconda \0\xA9\xFF\r", 13), "terza"};
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string name = "Lettera" + std::to_string(i + 1) + ".txt";
    WriteBytes(desk.path() / PathFromUtf8(name), letters[i]);
    const CliRun sent =
        RunCli(anna.path(), {"cifra", Utf8OfPath(desk.path() / PathFromUtf8(name))});
    ASSERT_EQ(sent.status, 0) << sent.out;
    // Message name: base name, ©, the key number, then cfr.txt; keys are taken in order, so letter
    // i+1 gets number i+1.
    const std::string message =
        "Lettera" + std::to_string(i + 1) + "©" + std::to_string(i + 1) + "cfr.txt";
    // Only the message file travels; the receiving folder never sees the sender's key files.
    WriteBytes(b.messaggi() / PathFromUtf8(message),
               ReadBytes(a.messaggi() / PathFromUtf8(message)));
  }

  // Order 3, 1, 2: the highest number first, then two numbers below it.
  for (const size_t n : {3U, 1U, 2U}) {
    SCOPED_TRACE(n);
    const std::string base = "Lettera" + std::to_string(n);
    const CliRun received = RunCli(
        bruno.path(),
        {"decifra",
         Utf8OfPath(b.messaggi() / PathFromUtf8(base + "©" + std::to_string(n) + "cfr.txt"))});
    EXPECT_EQ(received.status, 0) << received.out;
    // Decrypted name is base, ÷, number and .txt, and the content is the original bytes with CRLF
    // appended.
    EXPECT_EQ(ReadBytes(b.messaggi() / PathFromUtf8(base + "÷" + std::to_string(n) + ".txt")),
              letters[n - 1] + "\r\n");
  }
  // The counter stays at 3 after the later, lower numbers.
  EXPECT_EQ(ReadBytes(b.chiavi() / "CodiceDcf.txt"), " 3 \r\n");

  const std::string again = Utf8OfPath(b.messaggi() / u8"Lettera1©1cfr.txt");
  // Without --si the overwrite question is answered No, giving status 3.
  const CliRun declined = RunCli(bruno.path(), {"decifra", again});
  EXPECT_EQ(declined.status, 3);
  EXPECT_NE(declined.out.find("esiste già: vuoi sovrascriverlo?\n\n> No\n"), std::string::npos);
  const CliRun repeated = RunCli(bruno.path(), {"--si", "decifra", again});
  EXPECT_EQ(repeated.status, 0);
  // The second decryption of letter 1 uses the archived key file 1.txt rather than the list.
  EXPECT_NE(repeated.out.find("È stata usata la vecchia chiave «1.txt»"), std::string::npos);

  // Anna's key-less copy hashes like Bruno's decrypted letter.
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string base = "Lettera" + std::to_string(i + 1);
    ASSERT_EQ(RunCli(anna.path(), {"hash", Utf8OfPath(desk.path() / (base + ".txt"))}).status, 0);
    // "hash" leaves base_VER.txt in the sender's messaggi folder; equal BLAKE2b-256 digests mean
    // it matches the receiver's decrypted letter byte for byte.
    EXPECT_EQ(HashBlake2b256Hex(ReadBytes(a.messaggi() / (base + "_VER.txt"))),
              HashBlake2b256Hex(ReadBytes(
                  b.messaggi() / PathFromUtf8(base + "÷" + std::to_string(i + 1) + ".txt"))));
  }
}

}  // namespace
}  // namespace tobrel
