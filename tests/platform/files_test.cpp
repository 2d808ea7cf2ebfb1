/*
 * Tests the Files interface and the helpers built on it. Typed tests run the same checks against
 * RealFiles in a temporary folder and against support::MemoryFiles, so the in-memory double used
 * by other tests behaves like the disk. Further tests cover RealFiles alone and the counting of
 * reads and changes in FailingFiles. They also cover the free helpers from RequireFile to
 * IsSameOrInside, and the power-cut model of MemoryFiles, where only flushed folder entries
 * survive a cut.
 */
#include "platform/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/utf8_path.h"
#include "support/failing_files.h"
#include "support/memory_files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::ReadBytes;
using support::Snapshot;
using support::TempFolder;
using support::WriteBytes;

/// The real file system in a fresh folder, or the one in memory: both must keep the same
/// promises, or the unit tests that run on memory prove nothing about the disk.
template <typename Kind>
struct Backend;

// The real backend gets a fresh temporary folder as its root for each test.
template <>
struct Backend<RealFiles> {
  TempFolder dir;
  RealFiles files;
  fs::path root() const { return dir.path(); }
};

template <>
struct Backend<support::MemoryFiles> {
  // MemoryFiles starts with no folders, and a write into a missing folder throws, so the root is
  // added before any test step.
  Backend() { files.addFolder(root()); }
  support::MemoryFiles files;
  // A fixed path that lives only in memory and is never looked up on disk.
  static fs::path root() { return "/memoria/radice"; }
};

template <typename Kind>
class EveryFiles : public ::testing::Test {
 protected:
  Backend<Kind> backend;
};

using Backends = ::testing::Types<RealFiles, support::MemoryFiles>;
TYPED_TEST_SUITE(EveryFiles, Backends);

// Folders get a trailing slash, so one vector comparison checks names, kinds and order together.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) {
    names.push_back(Utf8OfPath(entry.path.filename()) +
                    (entry.status.kind == EntryKind::Folder ? "/" : ""));
  }
  return names;
}

TYPED_TEST(EveryFiles, ReadsWhatItWroteWholeUnderALimitAndByFirstLine) {
  Files& files = this->backend.files;
  const fs::path file = this->backend.root() / "a.txt";
  // A missing path gives a default EntryStatus, so the default has to mean missing, no link, size
  // zero.
  EXPECT_EQ(files.status(file), EntryStatus{});
  files.writeFile(file, "prima riga\r\nseconda\r\n");
  // The 21 bytes are 10 for "prima riga", 2 for CRLF, 7 for "seconda" and 2 for the final CRLF.
  EXPECT_EQ(files.status(file), (EntryStatus{EntryKind::File, false, 21}));
  EXPECT_EQ(files.readFile(file, 21), "prima riga\r\nseconda\r\n");
  EXPECT_EQ(files.readStart(file, 5), "prima");
  // readFirstLine stops before the CRLF, and the limit of 4 cuts even a line that has an end.
  EXPECT_EQ(files.readFirstLine(file, 100), "prima riga");
  EXPECT_EQ(files.readFirstLine(file, 4), "prim");
  try {
    // A limit one below the size throws rather than cutting, while the exact size of 21 passes.
    files.readFile(file, 20);
    ADD_FAILURE() << "a file over the limit was read";
  } catch (const FileError& error) {
    EXPECT_EQ(error.causeText(), "il file è troppo grande");
  }
  files.writeFile(file, "");
  // An empty file is read with limit 0, and its first line is empty.
  EXPECT_EQ(files.readFile(file, 0), "");
  EXPECT_EQ(files.readFirstLine(file, 10), "");
}

TYPED_TEST(EveryFiles, ReadsAWindowAtAnOffsetAndNothingPastTheEnd) {
  Files& files = this->backend.files;
  const fs::path file = this->backend.root() / "testo.txt";
  files.writeFile(file, "abcdefghij");
  struct Case {
    std::uintmax_t offset;
    std::size_t count;
    std::string window;
  };
  // Offset 8 with count 5 stops at the end and gives 2 bytes. An offset at or past the end, even 2
  // to the 40th, gives an empty string rather than an error, and so does a count of 0.
  const Case cases[] = {
      {0, 3, "abc"}, {7, 3, "hij"}, {8, 5, "ij"}, {10, 1, ""}, {std::uintmax_t{1} << 40U, 4, ""},
      {2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.count));
    EXPECT_EQ(files.readAt(file, c.offset, c.count), c.window);
  }
  files.makeFolder(this->backend.root() / "cartella");
  for (const fs::path& notAFile :
       {this->backend.root() / "manca.txt", this->backend.root() / "cartella"}) {
    SCOPED_TRACE(Utf8OfPath(notAFile));
    EXPECT_THROW(files.readAt(notAFile, 0, 0), FileError);  // even for no bytes
  }
}

TYPED_TEST(EveryFiles, ListsAFolderByNameWithTheKindOfEachEntry) {
  Files& files = this->backend.files;
  const fs::path root = this->backend.root();
  files.makeFolder(root / "B");
  files.writeFile(root / "c.txt", "c");
  files.writeFile(root / "B" / "dentro.txt", "d");
  files.writeFile(root / "a.txt", "a");
  // The copy is then renamed into B, so it leaves the root and only a.txt and c.txt stay beside B.
  files.copyFile(root / "a.txt", root / "copia.txt");
  files.renameFile(root / "copia.txt", root / "B" / "spostato.txt");
  // Names come back in byte order, which puts the uppercase B before a.txt.
  EXPECT_EQ(Names(files.listFolder(root)), (std::vector<std::string>{"B/", "a.txt", "c.txt"}));
  EXPECT_EQ(Names(files.listFolder(root / "B")),
            (std::vector<std::string>{"dentro.txt", "spostato.txt"}));
  EXPECT_EQ(files.readFile(root / "B" / "spostato.txt", 10), "a");
  files.removeFile(root / "a.txt");
  EXPECT_EQ(files.status(root / "a.txt").kind, EntryKind::Missing);
  // Removing a file leaves its sibling folder in place.
  EXPECT_EQ(files.status(root / "B").kind, EntryKind::Folder);
}

TYPED_TEST(EveryFiles, RefusesWhatTheSystemRefuses) {
  Files& files = this->backend.files;
  const fs::path root = this->backend.root();
  files.makeFolder(root / "cartella");
  // Each step must throw FileError, and the final listing proves none of them left anything
  // behind.
  const std::vector<std::pair<std::string, std::function<void()>>> refused = {
      {"reading a missing file", [&] { files.readFile(root / "manca.txt", 10); }},
      {"reading a folder", [&] { files.readFile(root / "cartella", 10); }},
      {"listing a missing folder", [&] { files.listFolder(root / "manca"); }},
      {"writing into a missing folder", [&] { files.writeFile(root / "manca" / "a.txt", "x"); }},
      {"writing over a folder", [&] { files.writeFile(root / "cartella", "x"); }},
      {"making a folder twice", [&] { files.makeFolder(root / "cartella"); }},
      {"making a folder in a missing one", [&] { files.makeFolder(root / "manca" / "b"); }},
      {"removing a missing file", [&] { files.removeFile(root / "manca.txt"); }},
      {"renaming a missing file", [&] { files.renameFile(root / "manca.txt", root / "b.txt"); }},
      {"copying a missing file", [&] { files.copyFile(root / "manca.txt", root / "b.txt"); }},
  };
  for (const auto& [what, step] : refused) {
    SCOPED_TRACE(what);
    EXPECT_THROW(step(), FileError);
  }
  EXPECT_EQ(Names(files.listFolder(root)), std::vector<std::string>{"cartella/"});
}

TEST(FailingFiles, FailsTheNthReadOfAnyFilesAndTheNthChangeAlike) {
  // RemoveAllFilesIn lists (read 1), then removes (changes 1 and 2).
  for (int n = 1; n <= 3; ++n) {
    for (const bool read : {true, false}) {
      SCOPED_TRACE((read ? "read " : "change ") + std::to_string(n));
      support::MemoryFiles memory;
      memory.addFile("/m/a.txt", "a");
      memory.addFile("/m/b.txt", "b");
      const std::string before = memory.snapshot();
      support::FailingFiles failing(memory);
      read ? failing.failReadAt(n) : failing.failAt(n);
      failing.failWith(std::make_error_code(std::errc::io_error));
      // With one read and two changes made, a read fault strikes only at n 1 and a change fault at
      // n 1 or 2. A change fault at n 3 is never reached, so both files go.
      const bool fails = read ? n == 1 : n <= 2;
      if (!fails) {
        RemoveAllFilesIn(failing, "/m");
        EXPECT_EQ(memory.snapshot(), "");
        continue;
      }
      try {
        RemoveAllFilesIn(failing, "/m");
        ADD_FAILURE() << "no failure";
      } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), std::make_error_code(std::errc::io_error));
        // The injected io_error comes back as the cause and is marked as a system fault.
        EXPECT_TRUE(error.isSystemFault());
      }
      if (read) {
        // A failed listing comes before any removal, so memory is unchanged. After a change fault
        // one file may already be gone, so no snapshot is compared then.
        EXPECT_EQ(memory.snapshot(), before);
      }
      // Exactly one read in every run, failed or not, shows the folder is listed once before any
      // removal.
      EXPECT_EQ(failing.reads(), 1);
    }
  }
}

TEST(RealFiles, WritesWholeFilesPrivatelyAndLeavesNoTemporaryFile) {
  TempFolder dir;
  RealFiles files;
  const fs::path target = dir.path() / "a.txt";
  files.writeFile(target, "old\r\n");
  // Overwriting an existing file with bytes that include a NUL gives exactly those 9 bytes.
  files.writeFile(target, std::string("new\0bytes", 9));
  EXPECT_EQ(ReadBytes(target), std::string("new\0bytes", 9));
#ifndef _WIN32
  EXPECT_TRUE(support::IsPrivate(target));  // on Windows a file takes its folder's rights
#endif
  // The snapshot lists only a.txt, so no temporary file of the write is left beside it.
  EXPECT_EQ(Snapshot(dir.path()), "a.txt=" + std::string("new\0bytes", 9) + "\n");
}

TEST(RealFiles, StatusTellsEveryKindOfEntryAndLooksThroughLinks) {
  // A plain file or folder is looked at in one call; a link, a pipe or a missing path takes
  // the longer way, and both must tell the same.
  TempFolder dir;
  RealFiles files;
  WriteBytes(dir.path() / "a.txt", "12345");
  fs::create_directory(dir.path() / "B");
  EXPECT_EQ(files.status(dir.path() / "a.txt"), (EntryStatus{EntryKind::File, false, 5}));
  // A folder's status has size 0.
  EXPECT_EQ(files.status(dir.path() / "B"), (EntryStatus{EntryKind::Folder, false, 0}));
  EXPECT_EQ(files.status(dir.path() / "manca"), EntryStatus{});
  // A path through a missing folder is simply missing, not an error.
  EXPECT_EQ(files.status(dir.path() / "manca" / "a.txt"), EntryStatus{});
  if (support::MakeSymlink(dir.path() / "a.txt", dir.path() / "to-file")) {
    EXPECT_EQ(files.status(dir.path() / "to-file"), (EntryStatus{EntryKind::File, true, 5}));
    ASSERT_TRUE(support::MakeSymlink(dir.path() / "B", dir.path() / "to-folder", true));
    EXPECT_EQ(files.status(dir.path() / "to-folder"), (EntryStatus{EntryKind::Folder, true, 0}));
    ASSERT_TRUE(support::MakeSymlink(dir.path() / "manca", dir.path() / "dangling"));
    // A dangling link is Other, flagged as a link, and carries the no-such-file error of its
    // target.
    const EntryStatus dangling = files.status(dir.path() / "dangling");
    EXPECT_EQ(dangling.kind, EntryKind::Other);
    EXPECT_TRUE(dangling.isLink);
    EXPECT_EQ(dangling.linkError, std::errc::no_such_file_or_directory);
  }
#ifndef _WIN32
  // A named pipe is reported as Other, neither file nor folder.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(files.status(dir.path() / "pipe"), (EntryStatus{EntryKind::Other, false, 0}));
#endif
}

TEST(RealFiles, WritesWholeFilesOfEveryNameLengthAFileSystemTakes) {
  // The temporary file of a whole-file write must fit where its target fits: once a name of
  // 237 bytes or more could not be written, and a key store update naming one stayed pending.
  const std::string twoByteLetters = "\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8";
  // 236 and 237 bytes sit on either side of the length that once failed, and 255 is a common
  // maximum for one name.
  const std::string names[] = {
      "a",
      std::string(236, 'b'),
      std::string(237, 'c'),
      std::string(255, 'd'),
      std::string(63, 'e') + twoByteLetters,  // the temporary name cuts no letter in two
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    TempFolder dir;
    RealFiles files;
    files.writeFile(dir.path() / PathFromUtf8(name), "new");
    // The snapshot holds just the target, so the write ended with the name it was given and no
    // temporary file.
    EXPECT_EQ(Snapshot(dir.path()), name + "=new\n");
  }
}

TEST(RealFiles, AFailedChangeLeavesEverythingAsItWas) {
  TempFolder dir;
  RealFiles files;
  WriteBytes(dir.path() / "keep.txt", "keep");
  fs::create_directory(dir.path() / "folder");
  const std::string before = Snapshot(dir.path());

  // Each of these throws, and the snapshot comparison below shows that none of them created,
  // removed or changed an entry.
  EXPECT_THROW(files.writeFile(dir.path() / "missing" / "x.txt", "x"), FileError);
  EXPECT_THROW(files.writeFile(dir.path() / "folder", "x"), FileError);  // a folder is no file
  EXPECT_THROW(files.removeFile(dir.path() / "nothing.txt"), FileError);
  EXPECT_THROW(files.makeFolder(dir.path() / "keep.txt"), FileError);
  EXPECT_THROW(files.makeFolder(dir.path() / "a" / "b"), FileError);  // one level only
  EXPECT_THROW(files.copyFile(dir.path() / "nothing.txt", dir.path() / "copy.txt"), FileError);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// A reader's own reason for what is no file; the system's cause for a link it will not follow.
TEST(RequireFile, GivesTheReadersReasonOrTheSystemsCause) {
  TempFolder dir;
  WriteBytes(dir.path() / "a.txt", "abc");
  fs::create_directory(dir.path() / "cartella");
  std::error_code linking;
  // One self-loop, one dangling link and one link to a real file. linking holds the result of the
  // last call.
  fs::create_symlink(dir.path() / "anello", dir.path() / "anello", linking);
  fs::create_symlink(dir.path() / "manca.txt", dir.path() / "rotto", linking);
  fs::create_symlink(dir.path() / "a.txt", dir.path() / "link.txt", linking);
  RealFiles files;
  // A regular file passes, and RequireFile returns its status with the size of 3 bytes.
  EXPECT_EQ(RequireFile(files, dir.path() / "a.txt", "no").size, 3U);
  struct Case {
    const char* name;
    std::string causeText;
  };
  // A missing path, a folder and a dangling link all get the reader's own text "no". Only the loop
  // gets the system's cause.
  std::vector<Case> cases = {{"manca.txt", "no"}, {"cartella", "no"}};
  if (!linking) {
    EXPECT_EQ(RequireFile(files, dir.path() / "link.txt", "no").size, 3U);
    cases.push_back({"rotto", "no"});
    cases.push_back({"anello", SystemCauseText(std::make_error_code(
                                   std::errc::too_many_symbolic_link_levels))});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      RequireFile(files, dir.path() / c.name, "no");
      ADD_FAILURE() << "no file, yet accepted";
    } catch (const FileError& error) {
      EXPECT_EQ(error.causeText(), c.causeText);
      // Every refusal carries the action "leggere il file", whatever its cause.
      EXPECT_EQ(error.action(), "leggere il file");
    }
  }
}

TEST(PathExistsTest, IsTrueForFilesAndFoldersAlike) {
  TempFolder dir;
  WriteBytes(dir.path() / "empty.txt", "");
  fs::create_directory(dir.path() / "empty");
  EXPECT_TRUE(PathExists(dir.path() / "empty.txt"));
  EXPECT_TRUE(PathExists(dir.path() / "empty"));
  EXPECT_FALSE(PathExists(dir.path() / "missing"));
  // A path below a file is false rather than an error.
  EXPECT_FALSE(PathExists(dir.path() / "empty.txt" / "below"));
}

// Through a Files: what it shows, and a status it refuses counts as nothing there.
TEST(PathExistsTest, LooksThroughTheFilesGivenAndNeverFails) {
  support::MemoryFiles memory;
  memory.addFile("/m/a.txt", "");
  memory.addFolder("/m/b");
  EXPECT_TRUE(PathExists(memory, "/m/a.txt"));
  EXPECT_TRUE(PathExists(memory, "/m/b"));
  EXPECT_FALSE(PathExists(memory, "/m/c"));
  support::FailingFiles failing(memory);
  failing.failReadAt(1);
  failing.failWith(std::make_error_code(std::errc::io_error));
  // A status read failing with io_error counts as nothing there, and struck() shows the failure
  // was reached.
  EXPECT_FALSE(PathExists(failing, "/m/a.txt"));
  EXPECT_TRUE(failing.struck());
}

// On the real disk a path through a file is nothing there; through a Files, a status the
// system refuses is thrown with its cause, while one of the program's own is nothing there.
TEST(KindAtTest, TellsMissingPathsFromStatusesTheSystemRefuses) {
  TempFolder dir;
  WriteBytes(dir.path() / "a.txt", "");
  RealFiles real;
  EXPECT_EQ(KindAt(real, dir.path() / "a.txt"), EntryKind::File);
  EXPECT_EQ(KindAt(real, dir.path()), EntryKind::Folder);
  EXPECT_EQ(KindAt(real, dir.path() / "missing"), EntryKind::Missing);
  EXPECT_EQ(KindAt(real, dir.path() / "a.txt" / "below"), EntryKind::Missing);

  support::MemoryFiles memory;
  memory.addFile("/m/a.txt", "");
  support::FailingFiles failing(memory);
  failing.failReadAt(1);
  EXPECT_EQ(KindAt(failing, "/m/a.txt"), EntryKind::Missing);  // a reason, no system cause
  // The read count continues from the call above, so the next status read is the second. It now
  // fails with a system cause, which KindAt throws with the path instead of answering Missing.
  failing.failReadAt(2);
  failing.failWith(std::make_error_code(std::errc::io_error));
  try {
    KindAt(failing, "/m/a.txt");
    ADD_FAILURE() << "a refused status taken for an answer";
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), std::errc::io_error);
    EXPECT_EQ(error.path(), "/m/a.txt");
  }
}

TEST(CopyFolder, MergesIntoTheDestinationAndReplacesFilesOfTheSameName) {
  TempFolder dir;
  RealFiles files;
  const fs::path source = dir.path() / "LAVORO";
  WriteBytes(source / "INFO.txt", "new info");
  WriteBytes(source / "CHIAVI" / "USATE" / "3.txt", "key");
  fs::create_directories(source / "MESSAGGI");
  const fs::path destination = dir.path() / "copia";
  WriteBytes(destination / "INFO.txt", "old info");
  WriteBytes(destination / "solo.txt", "only here");

  CopyFolder(files, source, destination);

  // solo.txt survives, INFO.txt is replaced, and both the nested USATE and the empty MESSAGGI are
  // copied.
  EXPECT_EQ(Snapshot(destination),
            "CHIAVI=<folder>\nCHIAVI/USATE=<folder>\nCHIAVI/USATE/3.txt=key\nINFO.txt=new info\n"
            "MESSAGGI=<folder>\nsolo.txt=only here\n");
  // CHIAVI in the copy must satisfy support::IsPrivate.
  EXPECT_TRUE(support::IsPrivate(destination / "CHIAVI"));
}

TEST(CopyFolder, ADestinationEndingWithASeparatorReceivesAFolderOfTheSourceName) {
  TempFolder dir;
  RealFiles files;
  WriteBytes(dir.path() / "LAVORO" / "INFO.txt", "info");
  fs::create_directory(dir.path() / "disco");
  // Appending an empty component gives the path a trailing separator.
  const fs::path withSeparator = dir.path() / "disco" / "";

  EXPECT_EQ(CopyTarget(dir.path() / "LAVORO", withSeparator), dir.path() / "disco" / "LAVORO");
  // Without the separator, the destination itself is the target.
  EXPECT_EQ(CopyTarget(dir.path() / "LAVORO", dir.path() / "disco"), dir.path() / "disco");
  CopyFolder(files, dir.path() / "LAVORO", withSeparator);
  EXPECT_EQ(ReadBytes(dir.path() / "disco" / "LAVORO" / "INFO.txt"), "info");
}

TEST(CopyFolder, AMissingSourceIsAnError) {
  TempFolder dir;
  RealFiles files;
  EXPECT_THROW(CopyFolder(files, dir.path() / "none", dir.path() / "out"), FileError);
  // A missing source throws before the destination is created.
  EXPECT_FALSE(PathExists(dir.path() / "out"));
}

TEST(RemoveAllFilesIn, DeletesFilesOnlyAndAcceptsAnEmptyFolder) {
  TempFolder dir;
  RealFiles files;
  // An empty folder is accepted without error.
  RemoveAllFilesIn(files, dir.path());
  WriteBytes(dir.path() / "1.txt", "a");
  WriteBytes(dir.path() / "2.txt", "b");
  fs::create_directory(dir.path() / "sub");
  RemoveAllFilesIn(files, dir.path());
  // Subfolders are kept. Only files are removed.
  EXPECT_EQ(Snapshot(dir.path()), "sub=<folder>\n");
}

// Leftovers are found through the Files given, at any depth; a folder with a temporary
// name, a name that only looks close, and a missing folder are left alone.
TEST(RemoveLeftoverTemporaryFiles, RemovesTemporaryFilesAtAnyDepthAndNothingElse) {
  support::MemoryFiles memory;
  RemoveLeftoverTemporaryFiles(memory, "/f");  // missing: no error
  memory.addFile("/f/.a.txt.tobrel-tmp-Ab12Cd", "cut short");
  memory.addFile("/f/sub/.b.txt.tobrel-tmp-XXXXXX", "cut short");
  memory.addFile("/f/sub/b.txt", "kept");
  // The removed names end in six characters after the mark. This one has five and is kept, as is
  // the folder with the mark in its name.
  memory.addFile("/f/.c.txt.tobrel-tmp-short", "kept");
  memory.addFolder("/f/.d.tobrel-tmp-Folder");
  RemoveLeftoverTemporaryFiles(memory, "/f");
  EXPECT_EQ(memory.snapshot(), "/f/.c.txt.tobrel-tmp-short=kept\n/f/sub/b.txt=kept\n");
  EXPECT_EQ(memory.status("/f/.d.tobrel-tmp-Folder").kind, EntryKind::Folder);
}

// A power cut keeps what the set-up made, file contents written whole, and each folder's
// entries as they were at its last flush; a folder whose own entry was never flushed goes
// with everything in it.
TEST(MemoryFilesPowerCut, KeepsWhatWasFlushedAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void(support::MemoryFiles&)> steps;
    const char* left;  ///< snapshot() after the cut
  };
  // Each case starts from a.txt with "old" in /r and the folder /r/s, both made by set-up and so
  // durable.
  const Case cases[] = {
      {"write without flush", [](auto& m) { m.writeFile("/r/b.txt", "new"); }, "/r/a.txt=old\n"},
      {"write then flush",
       [](auto& m) {
         m.writeFile("/r/b.txt", "new");
         m.flushFolder("/r");
       },
       "/r/a.txt=old\n/r/b.txt=new\n"},
      {"replacement without flush", [](auto& m) { m.writeFile("/r/a.txt", "new"); },
       "/r/a.txt=old\n"},
      {"rename without flush reverts",
       [](auto& m) {
         m.writeFile("/r/b.txt", "new");
         m.flushFolder("/r");
         m.renameFile("/r/b.txt", "/r/a.txt");
       },
       "/r/a.txt=old\n/r/b.txt=new\n"},
      {"rename then flush",
       [](auto& m) {
         m.writeFile("/r/b.txt", "new");
         m.renameFile("/r/b.txt", "/r/a.txt");
         m.flushFolder("/r");
       },
       "/r/a.txt=new\n"},
      {"remove without flush comes back", [](auto& m) { m.removeFile("/r/a.txt"); },
       "/r/a.txt=old\n"},
      {"remove then flush",
       [](auto& m) {
         m.removeFile("/r/a.txt");
         m.flushFolder("/r");
       },
       ""},
      {"folder whose parent was not flushed",
       [](auto& m) {
         // Flushing n keeps its file, but n's own entry in /r was never flushed, so n and
         // everything in it are lost.
         m.makeFolder("/r/n");
         m.writeFile("/r/n/f.txt", "new");
         m.flushFolder("/r/n");
       },
       "/r/a.txt=old\n"},
      {"folder and parent flushed",
       [](auto& m) {
         m.makeFolder("/r/n");
         m.writeFile("/r/n/f.txt", "new");
         m.flushFolder("/r/n");
         m.flushFolder("/r");
       },
       "/r/a.txt=old\n/r/n/f.txt=new\n"},
      {"flush of another folder",
       [](auto& m) {
         // Flushing /r/s keeps b.txt there but not the unflushed replacement of a.txt in /r.
         m.writeFile("/r/a.txt", "new");
         m.writeFile("/r/s/b.txt", "new");
         m.flushFolder("/r/s");
       },
       "/r/a.txt=old\n/r/s/b.txt=new\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::MemoryFiles memory;
    memory.addFile("/r/a.txt", "old");
    memory.addFolder("/r/s");
    c.steps(memory);
    memory.powerCut();
    EXPECT_EQ(memory.snapshot(), c.left);
    // What the cut left is durable in its turn.
    memory.powerCut();
    // A second cut changes nothing, so what the first one left counts as flushed.
    EXPECT_EQ(memory.snapshot(), c.left);
  }
}

// The snapshot shows the files as they are now, flushed or not, and a folder lost in a cut
// is gone for status and listing alike.
TEST(MemoryFilesPowerCut, SnapshotIsTheCurrentState) {
  support::MemoryFiles memory;
  memory.addFolder("/r");
  memory.makeFolder("/r/n");
  memory.writeFile("/r/n/f.txt", "new");
  EXPECT_EQ(memory.snapshot(), "/r/n/f.txt=new\n");
  memory.powerCut();
  EXPECT_EQ(memory.snapshot(), "");
  // Once the unflushed folder is lost, status and listing agree that it is gone.
  EXPECT_EQ(memory.status("/r/n").kind, EntryKind::Missing);
  EXPECT_TRUE(memory.listFolder("/r").empty());
}

TEST(IsSameOrInside, ComparesResolvedPaths) {
  TempFolder dir;
  const fs::path lavoro = dir.path() / "app" / "LAVORO";
  fs::create_directories(lavoro / "CHIAVI");
  // A folder link to LAVORO, made where the platform allows.
  const bool linked = support::MakeSymlink(lavoro, dir.path() / "link", true);
  struct Case {
    fs::path inner;
    bool inside;
  };
  // A path that does not exist yet below LAVORO counts as inside, and ".." is resolved before
  // comparing. LAVORO2 shares LAVORO's name as a prefix but is not inside.
  const Case cases[] = {
      {lavoro, true},
      {lavoro / "", true},
      {lavoro / "CHIAVI", true},
      {lavoro / "nuova" / "sotto", true},
      {lavoro / ".." / "LAVORO" / "CHIAVI", true},
      {dir.path() / "link" / "CHIAVI", true},
      {dir.path() / "app", false},
      {dir.path() / "app" / "LAVORO2", false},
      {dir.path(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8OfPath(c.inner));
    // Cases through the link are skipped when no link could be made.
    if (!linked && Utf8OfPath(c.inner).find("link") != std::string::npos) {
      continue;
    }
    EXPECT_EQ(IsSameOrInside(c.inner, lavoro), c.inside);
  }
}

}  // namespace
}  // namespace tobrel
