/*
 * Tests the two key-list builds, for encryption and for decryption. The pure steps turn a window
 * of archive text into a string of digits, that into a seed stretch and a numeric seed, and the
 * seed into a list of 500 keys. The full builds then run on a temporary working folder with
 * scripted answers. Profile holds what tells the two builds apart, so most tests loop over
 * kProfiles. Store sets up a completed working folder, and a snapshot taken before and after each
 * build shows exactly what changed. The fault tests use FailingFiles to check that a build which
 * fails or stops leaves either the whole old store or the whole new one once recovery or start-up
 * has run.
 */
#include "operations/list_build.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "operations/recovery.h"
#include "operations/working_folder.h"
#include "store/number.h"
#include "store/store_files.h"
#include "store/store_update.h"
#include "support/failing_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {

// Lets GoogleTest print a SeedStretch in failure messages; it is declared in tobrel so that
// argument-dependent lookup finds it.
void PrintTo(const SeedStretch& stretch, std::ostream* out) {
  *out << "{start " << stretch.start << ", length " << stretch.length << ", \"" << stretch.digits
       << "\"}";
}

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

std::string TestFile(const std::string& name) {
  return ReadBytes(fs::path(TOBREL_TESTDATA) / name);
}

// Lower-case hex SHA-256 through libsodium, which is the form of the list hashes in
// list_build_vectors.txt.
std::string Sha256(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
  crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  // sodium_bin2hex writes a terminating NUL, hence the extra byte; the return builds the string up
  // to that NUL.
  std::array<char, 2 * crypto_hash_sha256_BYTES + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  return hex.data();
}

/// One of the two builds with everything that tells it apart.
struct Profile {
  std::string name;
  // The build under test, called with the same workspace, dialogs and files in both profiles.
  Outcome (*build)(const Workspace&, Dialogs&, Files&);
  // Gives the side's file paths: archive, position, counter and key list.
  StoreSide (*side)(const Workspace&);
  // The expected messages are compared field by field, so every byte counts: only the decryption
  // text here ends with a period, and only the decryption confirmation warns that used keys are
  // deleted.
  Message tooShort;
  Message confirmation;
  Message done;
  Message positionMissing;
  Message archiveMissing;
};

const Profile kEncryption{
    "encryption",
    &EncryptionListBuild,
    &EncryptionSide,
    {Icon::Information, Buttons::Ok, "Rinnova",
     "Il file ArchCifra.txt è troppo corto.\n\nDevi ricostruirlo"},
    {Icon::Critical, Buttons::YesNoDefaultNo, "ATTENZIONE!",
     "Stai per modificare in maniera irreversibile il file «CIFRATORE.txt»\n\nSei sicuro di "
     "voler proseguire?"},
    {Icon::Information, Buttons::Ok, "Fine", "Il nuovo file «CIFRATORE.txt» è stato creato."},
    {Icon::Exclamation, Buttons::Ok, "Errore",
     "Nella cartella \"LAVORO\\CHIAVI\"\nmanca il file \"Primi.txt\""},
    {Icon::Exclamation, Buttons::Ok, "Errore",
     "Nella cartella \"LAVORO\\ARCHIVIO\"\nmanca il file \"ArchCifra.txt\""},
};

const Profile kDecryption{
    "decryption",
    &DecryptionListBuild,
    &DecryptionSide,
    {Icon::Information, Buttons::Ok, "Rinnova",
     "Il file ArchDecifra.txt è troppo corto.\n\nDevi ricostruirlo."},
    {Icon::Critical, Buttons::YesNoDefaultNo, "ATTENZIONE!",
     "Stai per modificare in maniera irreversibile il file «Decifratore.txt»\ne verranno "
     "cancellate tutte le vecchie chiavi usate per decifrare.\n\nSei sicuro di voler "
     "proseguire?"},
    {Icon::Information, Buttons::Ok, "Fine", "Il nuovo file «Decifratore.txt» è stato creato."},
    {Icon::Exclamation, Buttons::Ok, "Errore",
     "Nella cartella \"LAVORO\\CHIAVI\"\nmanca il file \"Primi2.txt\""},
    {Icon::Exclamation, Buttons::Ok, "Errore",
     "Nella cartella \"LAVORO\\ARCHIVIO\"\nmanca il file \"ArchDecifra.txt\""},
};

const Profile* const kProfiles[] = {&kEncryption, &kDecryption};

/// A store as start-up leaves it, with a long archive text on both sides, an old list in
/// use (counter 2) and two used keys.
struct Store {
  // app has to stay declared before ws, because members are initialised in declaration order and
  // ws is built from app.path().
  TempFolder app;
  Workspace ws{app.path()};

  // Start-up completes the folder first; then both sides get the same archive, a three-line list
  // and counter 2, and USATE gets two used keys, which the decryption build has to clear.
  Store() {
    ScriptedDialogs quiet;
    RealFiles files;
    WindowState state;
    EXPECT_TRUE(CompleteWorkingFolder(ws, quiet, files, state));
    for (const StoreSide& side : {EncryptionSide(ws), DecryptionSide(ws)}) {
      WriteBytes(side.archive, TestFile("archive_sample.txt"));
      WriteBytes(side.keyList, LinesFile({std::string(230, '1'), "", ""}));
      WriteBytes(side.counter, NumberLine(2));
    }
    WriteBytes(UsedKeyFile(ws, 1), TextLine(std::string(240, '3')));
    WriteBytes(UsedKeyFile(ws, 2), TextLine(std::string(250, '4')));
  }

  // A snapshot of the whole app folder, compared as one string before and after a build.
  [[nodiscard]] std::string now() const { return Snapshot(ws.appFolder); }
};

Outcome RunBuild(const Profile& profile, const Store& store, ScriptedDialogs& dialogs,
                 Files& files) {
  return profile.build(store.ws, dialogs, files);
}

// Scripts a single answer, which is enough for the one confirmation that a build asks.
Outcome RunBuildAnswering(const Profile& profile, const Store& store, Answer answer) {
  ScriptedDialogs dialogs;
  dialogs.answers = {answer};
  RealFiles files;
  return RunBuild(profile, store, dialogs, files);
}

/// The key list that the window of `text` at `place` gives, through the build's own steps.
std::string ListFromWindow(std::string_view text, size_t place) {
  // place counts from 1, so the window starts at index place - 1; the steps match the build's own,
  // so the result equals the list the build should write from that window.
  const SeedStretch stretch =
      SeedStretchOf(DigitStringOf(text.substr(place - 1, kArchiveWindowLength)));
  return DrawKeyList(NumericValue(stretch.digits));
}

TEST(ListBuild, FindsTheSeedStretchAsTheWorkedExamplesDo) {
  // In longPi the 13th character is where "979323846" begins, and 13 + 265 - 1 = 277 stays within
  // its 421 characters, so the whole stretch of 265 digits is taken.
  const std::string pi = "314159265358979323846";
  const std::string longPi = pi + std::string(400, '7');
  const SeedStretch first = SeedStretchOf(longPi);
  EXPECT_EQ(first.start, 13U);
  EXPECT_EQ(first.length, 265U);
  EXPECT_EQ(first.digits.size(), 265U);
  EXPECT_EQ(first.digits.substr(0, 9), "979323846");

  // The string has 8 + 300 = 308 characters; a stretch from 18 with length 298 would end at 315,
  // so it is cut at the end and keeps 308 - 18 + 1 = 291 zeros.
  const SeedStretch second = SeedStretchOf("12349678" + std::string(300, '0'));
  EXPECT_EQ(second.start, 18U);  // 10 is capped to 9
  EXPECT_EQ(second.length, 298U);
  EXPECT_EQ(second.digits, std::string(291, '0'));  // the digit string ends first

  struct Case {
    std::string digits;
    SeedStretch expected;
  };
  // In each case the digits are the characters from start for length, cut at the end of the
  // string: "11111113" from 6 keeps "113", "00000000" from 2 keeps 7 zeros, and "12345" from 7
  // keeps nothing.
  const Case cases[] = {
      {"", {2, 2, ""}},        // no letter in the window: ListSeed 0
      {"12345", {7, 25, ""}},  // no 8th digit; the start lies beyond the end
      {"9999", {2, 2, "99"}},  // no 5th digit either
      {"00000000", {2, 200, "0000000"}},
      {"11111113", {6, 213, "113"}},  // even start: "2", d5, d8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(SeedStretchOf(c.digits), c.expected);
  }
}

TEST(ListBuild, OnlyTheLettersAToZGiveDigits) {
  // Capital A and the comma, CR, LF, space and 9 add nothing; only the four lower-case letters
  // give digits.
  EXPECT_EQ(DigitStringOf("Ab,c\r\n\xC8\xE8z9 q"), "8293");  // b c z q; È è are bytes > 127
  // 300 lower-case letters among 500 characters give 300 digits.
  std::string window;
  // 100 copies of "abcXY" make 500 characters, of which 300 are lower-case.
  for (int i = 0; i < 100; ++i) {
    window += "abcXY";
  }
  EXPECT_EQ(DigitStringOf(window).size(), 300U);
}

TEST(ListBuild, EveryKeyHasItsOwnLengthFrom200To299Digits) {
  // A fixed seed of 250 sixes; the last check draws the same seed again to show that the list
  // depends only on the seed.
  const std::string list = DrawKeyList(NumericValue(std::string(250, '6')));
  const std::vector<std::string> keys = SplitLines(list);
  ASSERT_EQ(keys.size(), 500U);
  EXPECT_EQ(LinesFile(keys), list);  // every line ends with CR LF
  size_t shortest = 1000;
  size_t longest = 0;
  for (const std::string& key : keys) {
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
    shortest = std::min(shortest, key.size());
    longest = std::max(longest, key.size());
  }
  EXPECT_GE(shortest, 200U);
  EXPECT_LE(longest, 299U);
  EXPECT_LT(shortest + 50, longest);  // lengths vary from key to key
  EXPECT_EQ(DrawKeyList(NumericValue(std::string(250, '6'))), list);
}

/// One line of list_build_vectors.txt, recomputed by make_generator_vectors.py.
struct BuildVector {
  std::string archive;
  std::uint64_t position = 0;
  // The position that the build writes back, which is also where its window starts.
  std::uint64_t place = 0;
  size_t digits = 0;
  size_t start = 0;
  size_t length = 0;
  // The exact bits of the double seed, read as hex, so the check does not depend on how a
  // floating-point value is printed.
  std::uint64_t seedBits = 0;
  std::string listSha256;
};

std::vector<BuildVector> LoadBuildVectors() {
  std::istringstream in(TestFile("list_build_vectors.txt"));
  std::vector<BuildVector> vectors;
  // Blank lines and lines that start with # are skipped; each other line holds the fields in this
  // order, separated by spaces.
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::istringstream fields(line);
    BuildVector v;
    // std::hex stays in effect after seedBits, but it has no effect on the string read after it.
    fields >> v.archive >> v.position >> v.place >> v.digits >> v.start >> v.length >> std::hex >>
        v.seedBits >> v.listSha256;
    vectors.push_back(v);
  }
  return vectors;
}

// Each vector is checked twice: first through the pure steps one at a time, then by running both
// real builds on the same text and starting position.
TEST(ListBuild, BothBuildsWriteTheKnownListOfEachWindow) {
  const std::vector<BuildVector> vectors = LoadBuildVectors();
  ASSERT_FALSE(vectors.empty()) << "list_build_vectors.txt is missing";
  for (const BuildVector& v : vectors) {
    SCOPED_TRACE(v.archive + " from position " + std::to_string(v.position));
    const std::string text = TestFile(v.archive);
    const std::string digits = DigitStringOf(text.substr(v.place - 1, kArchiveWindowLength));
    EXPECT_EQ(digits.size(), v.digits);
    const SeedStretch stretch = SeedStretchOf(digits);
    EXPECT_EQ(stretch.start, v.start);
    EXPECT_EQ(stretch.length, v.length);
    // bit_cast compares the seed bit for bit, so even a difference in the last bit of the double
    // fails the test.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(NumericValue(stretch.digits)), v.seedBits);

    for (const Profile* profile : kProfiles) {
      SCOPED_TRACE(profile->name);
      Store store;
      const StoreSide side = profile->side(store.ws);
      WriteBytes(side.archive, text);
      // A starting position of 0 is written as a bare "0"; every other position is written as a
      // number line.
      WriteBytes(side.position, v.position == 0 ? "0" : NumberLine(v.position));
      ASSERT_EQ(RunBuildAnswering(*profile, store, Answer::Yes), Outcome::Done);
      EXPECT_EQ(Sha256(ReadBytes(side.keyList)), v.listSha256);
      EXPECT_EQ(ReadBytes(side.position), NumberLine(v.place));
      // A build resets the counter to "0\r\n" and leaves the archive text untouched.
      EXPECT_EQ(ReadBytes(side.counter), "0\r\n");
      EXPECT_EQ(ReadBytes(side.archive), text);
    }
  }
}

// From the set-up's position the build reads its window at place 5 and writes position 5. It shows
// exactly the confirmation and the done message, and leaves no journal behind.
TEST(ListBuild, ASuccessfulBuildAsksOnceAndReplacesListPositionAndCounter) {
  for (const Profile* profile : kProfiles) {
    SCOPED_TRACE(profile->name);
    Store store;
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    RealFiles files;
    ASSERT_EQ(RunBuild(*profile, store, dialogs, files), Outcome::Done);
    EXPECT_EQ(dialogs.messages(), (std::vector<Message>{profile->confirmation, profile->done}));

    const StoreSide side = profile->side(store.ws);
    EXPECT_EQ(ReadBytes(side.keyList), ListFromWindow(TestFile("archive_sample.txt"), 5));
    EXPECT_EQ(ReadBytes(side.position), " 5 \r\n");
    EXPECT_EQ(ReadBytes(side.counter), "0\r\n");
    EXPECT_FALSE(PathExists(JournalFile(store.ws)));
    // Only the decryption build touches USATE, and empties it.
    EXPECT_EQ(fs::is_empty(store.ws.usate()), profile == &kDecryption);
  }
}

// The first run shows that a missing USATE is recreated empty. The second shows that every file in
// USATE is removed, even one that is not a key and a link to nowhere, while a subfolder stays.
TEST(ListBuild, TheDecryptionBuildLeavesUsateEmptyWhetherOrNotItExisted) {
  Store store;
  fs::remove_all(store.ws.usate());
  ASSERT_EQ(RunBuildAnswering(kDecryption, store, Answer::Yes), Outcome::Done);
  EXPECT_TRUE(fs::is_directory(store.ws.usate()));
  EXPECT_TRUE(fs::is_empty(store.ws.usate()));

  WriteBytes(store.ws.usate() / "7.txt", TextLine(std::string(200, '7')));
  WriteBytes(store.ws.usate() / "appunti.doc", "not a key, deleted all the same");
  fs::create_directory(store.ws.usate() / "cartella");  // folders stay, as before
  support::MakeSymlink(store.app.path() / "nowhere", store.ws.usate() / "8.txt");
  ASSERT_EQ(RunBuildAnswering(kDecryption, store, Answer::Yes), Outcome::Done);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(store.ws.usate())) {
    left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<fs::path>{"cartella"});
}

// Answering No gives Cancelled after the confirmation alone, and every file keeps its bytes.
TEST(ListBuild, AnsweringNoLeavesEveryFileAsItWas) {
  for (const Profile* profile : kProfiles) {
    SCOPED_TRACE(profile->name);
    Store store;
    const std::string before = store.now();
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::No};
    RealFiles files;
    EXPECT_EQ(RunBuild(*profile, store, dialogs, files), Outcome::Cancelled);
    EXPECT_EQ(dialogs.messages(), std::vector<Message>{profile->confirmation});
    EXPECT_EQ(store.now(), before);
  }
}

TEST(ListBuild, ATextTooShortForTheNextWindowIsResetWithoutAQuestion) {
  struct Case {
    std::string position;
    size_t length;
    bool builds;
  };
  // The thresholds that the shown cases prove: from position 0, 505 characters build and 504 do
  // not; from position 5, 1010 characters build and 1009 do not; 1630 characters are too few from
  // 1515.
  const Case cases[] = {
      {"0", 505, true},         {"0", 504, false}, {" 5 \r\n", 1010, true},
      {" 5 \r\n", 1009, false}, {"0", 36, false},  {" 1515 \r\n", 1630, false},
  };
  const std::string sample = TestFile("archive_sample.txt");
  for (const Profile* profile : kProfiles) {
    for (const Case& c : cases) {
      SCOPED_TRACE(profile->name + ", position " + c.position + ", " + std::to_string(c.length) +
                   " characters");
      Store store;
      const StoreSide side = profile->side(store.ws);
      WriteBytes(side.archive, sample.substr(0, c.length));
      WriteBytes(side.position, c.position);
      const std::string before = store.now();
      ScriptedDialogs dialogs;
      dialogs.answers = {Answer::Yes};
      RealFiles files;
      // Every case scripts Yes; a case that cannot build must never ask, so the answer goes
      // unused.
      const Outcome outcome = RunBuild(*profile, store, dialogs, files);
      if (c.builds) {
        EXPECT_EQ(outcome, Outcome::Done);
        // From 0 the window is read at place 5; from 5 it moves on by 505 to 510.
        EXPECT_EQ(ReadBytes(side.position), c.position == "0" ? " 5 \r\n" : " 510 \r\n");
        continue;
      }
      EXPECT_EQ(outcome, Outcome::Refused);
      EXPECT_EQ(dialogs.messages(), std::vector<Message>{profile->tooShort});
      // Too short a text resets the archive to a fixed short line and the position to "0\r\n",
      // shows only the too-short message and returns Refused.
      EXPECT_EQ(ReadBytes(side.archive), "abcdefghijklmnopqrstuvxwyz\r\n");
      EXPECT_EQ(ReadBytes(side.position), "0\r\n");
      // Nothing else changed.
      WriteBytes(side.archive, sample.substr(0, c.length));
      WriteBytes(side.position, c.position);
      EXPECT_EQ(store.now(), before);
    }
  }
}

TEST(ListBuild, APositionFileWithoutAPositionEndsTheBuildWithNothingWritten) {
  // Each entry, including a missing file, must be rejected before anything is asked or written.
  const std::vector<std::optional<std::string>> positions = {
      std::nullopt,  // missing
      "",
      " \r\n\r\n",
      "abc\r\n",
      "-5\r\n",
      "5.5\r\n",
      "9007199254740992\r\n",  // beyond what a position can count
  };
  for (const Profile* profile : kProfiles) {
    for (const std::optional<std::string>& position : positions) {
      SCOPED_TRACE(profile->name + ", " + ::testing::PrintToString(position));
      Store store;
      const StoreSide side = profile->side(store.ws);
      if (position) {
        WriteBytes(side.position, *position);
      } else {
        fs::remove(side.position);
      }
      const std::string before = store.now();
      ScriptedDialogs dialogs;
      dialogs.answers = {Answer::Yes};
      RealFiles files;
      // Failed comes with the position message alone, which shows that the check runs before the
      // confirmation.
      EXPECT_EQ(RunBuild(*profile, store, dialogs, files), Outcome::Failed);
      EXPECT_EQ(dialogs.messages(), std::vector<Message>{profile->positionMissing});
      EXPECT_EQ(store.now(), before);
    }
  }
}

// No answers are scripted, because a missing archive text ends the build before the question.
TEST(ListBuild, AMissingArchiveTextEndsTheBuildWithItsMessage) {
  for (const Profile* profile : kProfiles) {
    SCOPED_TRACE(profile->name);
    Store store;
    fs::remove(profile->side(store.ws).archive);
    const std::string before = store.now();
    ScriptedDialogs dialogs;
    RealFiles files;
    EXPECT_EQ(RunBuild(*profile, store, dialogs, files), Outcome::Failed);
    EXPECT_EQ(dialogs.messages(), std::vector<Message>{profile->archiveMissing});
    EXPECT_EQ(store.now(), before);
  }
}

// The sender's encryption side and the receiver's decryption side read the same text, cut at 40
// characters, from position 5, so both must write the list of window 510 and the same position.
// The receiver's USATE is removed beforehand.
TEST(ListBuild, MirroredStoresGetByteIdenticalLists) {
  Store sender;
  Store receiver;
  const std::string text = TestFile("archive_sample.txt").substr(40);
  WriteBytes(EncryptionSide(sender.ws).archive, text);
  WriteBytes(EncryptionSide(sender.ws).position, " 5 \r\n");
  WriteBytes(DecryptionSide(receiver.ws).archive, text);
  WriteBytes(DecryptionSide(receiver.ws).position, " 5 \r\n");
  fs::remove_all(receiver.ws.usate());

  ASSERT_EQ(RunBuildAnswering(kEncryption, sender, Answer::Yes), Outcome::Done);
  ASSERT_EQ(RunBuildAnswering(kDecryption, receiver, Answer::Yes), Outcome::Done);
  const std::string list = ReadBytes(EncryptionSide(sender.ws).keyList);
  EXPECT_EQ(ReadBytes(DecryptionSide(receiver.ws).keyList), list);
  EXPECT_EQ(list, ListFromWindow(text, 510));
  EXPECT_EQ(ReadBytes(EncryptionSide(sender.ws).position),
            ReadBytes(DecryptionSide(receiver.ws).position));
}

// Each build moves the position on, from 5 to 510, so the list that is left is the one from the
// second window.
TEST(ListBuild, TwoBuildsInARowLeaveTheListOfTheSecondWindow) {
  Store store;
  ASSERT_EQ(RunBuildAnswering(kEncryption, store, Answer::Yes), Outcome::Done);
  ASSERT_EQ(RunBuildAnswering(kEncryption, store, Answer::Yes), Outcome::Done);
  const StoreSide side = EncryptionSide(store.ws);
  EXPECT_EQ(ReadBytes(side.position), " 510 \r\n");
  EXPECT_EQ(ReadBytes(side.keyList), ListFromWindow(TestFile("archive_sample.txt"), 510));
}

// A text in capitals gives an empty digit string, so the list is the one drawn from seed 0.
TEST(ListBuild, AWindowWithoutLowerCaseLettersStillBuildsFromSeedZero) {
  Store store;
  const StoreSide side = DecryptionSide(store.ws);
  WriteBytes(side.archive, TestFile("archive_capitals.txt"));
  ASSERT_EQ(RunBuildAnswering(kDecryption, store, Answer::Yes), Outcome::Done);
  EXPECT_EQ(ReadBytes(side.keyList), DrawKeyList(0.0));
}

/// The store before and after a successful decryption build, and its file changes.
struct BuildStates {
  std::string before;
  std::string after;
  // How many file changes the build made, counted by a FailingFiles with no fault set.
  int changes = 0;
};

BuildStates DecryptionBuildStates() {
  Store store;
  BuildStates states;
  states.before = store.now();
  ScriptedDialogs dialogs;
  dialogs.answers = {Answer::Yes};
  FailingFiles counting;
  // With no fault set, FailingFiles only counts the changes, so this run writes the reference
  // after-state.
  EXPECT_EQ(RunBuild(kDecryption, store, dialogs, counting), Outcome::Done);
  states.after = store.now();
  states.changes = counting.changes();
  return states;
}

TEST(ListBuild, AFailureAtAnyChangeLeavesTheWholeOldStoreOrTheWholeNewOne) {
  const BuildStates states = DecryptionBuildStates();
  // With more than 4 changes there are several steps to break, so the matrix below tests more than
  // a trivial one.
  ASSERT_GT(states.changes, 4);
  ForEachFault(Fault::FailChange, [&](FailingFiles& files, int n) {
    SCOPED_TRACE("change " + std::to_string(n) + " fails");
    Store store;
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    const Outcome outcome = RunBuild(kDecryption, store, dialogs, files);
    RealFiles real;
    RecoverKeyStore(store.ws, real);  // what the next operation does first
    // A build that still reports Done must have completed, with the done message last.
    if (outcome == Outcome::Done) {
      EXPECT_EQ(store.now(), states.after);
      EXPECT_EQ(dialogs.messages().back(), kDecryption.done);
    } else {
      // A failed write is no fault of the archive text: the message names the file and
      // says the list is as it was.
      EXPECT_EQ(outcome, Outcome::Failed);
      EXPECT_EQ(store.now(), states.before);
      const Message shown = dialogs.messages().back();
      EXPECT_EQ(shown.icon, Icon::Critical);
      EXPECT_TRUE(shown.text.starts_with("Non è stato possibile ")) << shown.text;
      EXPECT_TRUE(shown.text.ends_with("\n\nIl file «Decifratore.txt» non è stato modificato."))
          << shown.text;
    }
  });
}

// Each stop throws Interrupted after change n; a build that returns normally means the stop never
// struck. Start-up must then carry every stopped build forward to the after-state, never back to
// the before-state.
TEST(ListBuild, AnInterruptionAtAnyChangeIsCompletedAtTheNextStart) {
  const BuildStates states = DecryptionBuildStates();
  ForEachFault(Fault::StopAfterChange, [&](FailingFiles& files, int n) {
    SCOPED_TRACE("stopped after change " + std::to_string(n));
    Store store;
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes};
    try {
      RunBuild(kDecryption, store, dialogs, files);
      EXPECT_FALSE(files.struck());
    } catch (const Interrupted&) {
    }
    ScriptedDialogs startUp;
    RealFiles real;
    WindowState state;
    ASSERT_TRUE(CompleteWorkingFolder(store.ws, startUp, real, state));
    EXPECT_EQ(store.now(), states.after);
  });
}

TEST(ListBuild, APendingUpdateIsFinishedBeforeThePositionIsRead) {
  Store store;
  const StoreSide side = EncryptionSide(store.ws);
  // A pending update that moves the encryption position to 5, written as a journal by hand as if
  // an earlier run had stopped.
  KeyStoreUpdate pending(store.ws);
  pending.write(side.position, NumberLine(5));
  WriteBytes(JournalFile(store.ws), EncodeJournal(pending.records()));

  // The build first completes the journal, then reads position 5 and builds window 510.
  ASSERT_EQ(RunBuildAnswering(kEncryption, store, Answer::Yes), Outcome::Done);
  EXPECT_EQ(ReadBytes(side.position), " 510 \r\n");

  // A pending update that cannot be finished stops the build with its own message.
  WriteBytes(JournalFile(store.ws), EncodeJournal(pending.records()));
  const std::string before = store.now();
  ScriptedDialogs dialogs;
  FailingFiles failing;
  failing.failAt(1);
  // Change 1 is the recovery's own write, so it fails before any build step. The build reports the
  // recovery error naming the position file and the "injected" cause, and the store keeps its
  // bytes.
  EXPECT_EQ(RunBuild(kEncryption, store, dialogs, failing), Outcome::Failed);
  EXPECT_EQ(dialogs.messages(),
            std::vector<Message>{KeyStoreRecoveryError(
                FileError("scrivere il file", side.position, "injected"), false)});
  EXPECT_EQ(store.now(), before);
}

// The text is too short, so the build resets it, and the reset's first write is made to fail. The
// too-short message comes first, then an error naming the archive file, and the archive keeps its
// short text.
TEST(ListBuild, AFailedResetIsReportedAfterTheTooShortMessage) {
  Store store;
  const StoreSide side = EncryptionSide(store.ws);
  WriteBytes(side.archive, "troppo corto\r\n");
  ScriptedDialogs dialogs;
  FailingFiles files;
  files.failAt(1);
  EXPECT_EQ(RunBuild(kEncryption, store, dialogs, files), Outcome::Failed);
  const Message failed{Icon::Critical, Buttons::Ok, "Errore",
                       "Non è stato possibile scrivere il file:\n\n" + side.archive.string()};
  EXPECT_EQ(dialogs.messages(), (std::vector<Message>{kEncryption.tooShort, failed}));
  EXPECT_EQ(ReadBytes(side.archive), "troppo corto\r\n");
  EXPECT_EQ(ReadBytes(side.position), "0\r\n");
}

}  // namespace
}  // namespace tobrel
