/*
 * Tests how the decryption key of message n is found from the store's counter, key list and
 * archive of used keys. It also tests taking keys, which moves them from the list into the
 * archive. The fixture writes the counter, the list and the used-key files. FindDecryptionKey
 * reads them, and TakeDecryptionKeys rewrites all three.
 */
#include "cipher/key_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/store_files.h"
#include "support/store_fixture.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::ReadBytes;
using support::WriteBytes;

class KeyLookup : public support::StoreFixture {
 protected:
  /// A decryption store at counter `h` whose list holds `listed` and whose archive holds
  /// the keys of the messages in `archived`.
  void prepare(std::uint64_t h, const std::vector<std::string>& listed,
               const std::vector<std::uint64_t>& archived) {
    WriteBytes(side.counter, NumberLine(h));
    WriteBytes(side.keyList, LinesFile(listed));
    for (const std::uint64_t m : archived) {
      // Archived keys read "archived<m>", so a key found in the archive can be told apart from one
      // read from the list.
      WriteBytes(UsedKeyFile(ws, m), TextLine("archived" + std::to_string(m)));
    }
  }

  StoreSide side = DecryptionSide(ws);
  std::vector<std::string> list = {"k1", "k2", "k3", "k4", "k5"};
};

TEST_F(KeyLookup, FindsTheKeyByTheOffsetFromTheCounter) {
  struct Case {
    std::uint64_t h;
    double n;
    std::string key;  // empty: KeyMissing
    std::uint64_t offset;
  };
  // Above the counter h, the key is the list line at offset n - h: h = 3 and n = 8 give offset 5
  // and "k5", and n = 9 runs past the five keys. At or below h, the key comes from the archive
  // with offset 0, and n = 2 was never archived. Zero, fractional, negative and huge n are all
  // KeyMissing.
  const Case cases[] = {
      {0, 1, "k1", 1},        {3, 6, "k3", 3},        {3, 8, "k5", 5},   {3, 9, "", 0},
      {6, 6, "archived6", 0}, {6, 5, "archived5", 0}, {6, 2, "", 0},     {0, 0, "", 0},
      {0, 2.5, "", 0},        {0, -1, "", 0},         {0, 1e300, "", 0},
  };
  prepare(0, list, {5, 6});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.n));
    WriteBytes(side.counter, NumberLine(c.h));
    const auto found = FindDecryptionKey(ws, files, c.n);
    if (c.key.empty()) {
      EXPECT_EQ(std::get<KeyLookupFailure>(found), KeyLookupFailure::KeyMissing);
      continue;
    }
    const auto& key = std::get<DecryptionKey>(found);
    EXPECT_EQ(key.keyLine, c.key);
    EXPECT_EQ(key.counter, c.h);
    EXPECT_EQ(key.offset, c.offset);
  }
}

TEST_F(KeyLookup, AnExhaustedListGivesAnEmptyKeyAndABadCounterNoKeyAtAll) {
  // Blank list lines still count as keys and give an empty key line, while an empty used-key file
  // counts as missing.
  prepare(2, {"", ""}, {});
  EXPECT_EQ(std::get<DecryptionKey>(FindDecryptionKey(ws, files, 3)).keyLine, "");
  EXPECT_EQ(std::get<DecryptionKey>(FindDecryptionKey(ws, files, 4)).keyLine, "");
  WriteBytes(UsedKeyFile(ws, 1), "");
  EXPECT_EQ(std::get<KeyLookupFailure>(FindDecryptionKey(ws, files, 1)),
            KeyLookupFailure::KeyMissing);
  // A counter that is empty, not a number, fractional, negative or absent is CounterUnreadable
  // rather than KeyMissing.
  for (const char* counter : {"", "abc\r\n", "2.5\r\n", "-1\r\n"}) {
    WriteBytes(side.counter, counter);
    EXPECT_EQ(std::get<KeyLookupFailure>(FindDecryptionKey(ws, files, 3)),
              KeyLookupFailure::CounterUnreadable);
  }
  fs::remove(side.counter);
  EXPECT_EQ(std::get<KeyLookupFailure>(FindDecryptionKey(ws, files, 3)),
            KeyLookupFailure::CounterUnreadable);
}

TEST_F(KeyLookup, TakingKeysArchivesThemAndShortensTheList) {
  prepare(3, list, {1, 2, 3});
  const auto key = std::get<DecryptionKey>(FindDecryptionKey(ws, files, 6));
  // Going from counter 3 to message 6 turns k1 to k3 into used-key files 4 to 6 and sets the
  // counter to 6. The list keeps only the lines after them.
  TakeDecryptionKeys(ws, files, 6, key);
  EXPECT_EQ(ReadBytes(side.counter), " 6 \r\n");
  EXPECT_EQ(ReadBytes(UsedKeyFile(ws, 4)), "k1\r\n");
  EXPECT_EQ(ReadBytes(UsedKeyFile(ws, 5)), "k2\r\n");
  EXPECT_EQ(ReadBytes(UsedKeyFile(ws, 6)), "k3\r\n");
  EXPECT_EQ(ReadBytes(UsedKeyFile(ws, 3)), "archived3\r\n");
  EXPECT_EQ(ReadBytes(side.keyList), "k4\r\nk5\r\n\r\n");

  // With the counter now 6, message 9 spans k4, k5 and the trailing blank line, so the list
  // shrinks to one empty line.
  const auto last = std::get<DecryptionKey>(FindDecryptionKey(ws, files, 9));  // all three lines
  TakeDecryptionKeys(ws, files, 9, last);
  EXPECT_EQ(ReadBytes(side.keyList), "\r\n");
  EXPECT_FALSE(fs::exists(JournalFile(ws)));
}

}  // namespace
}  // namespace tobrel
