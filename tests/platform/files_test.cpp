#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/utf8_path.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::ReadBytes;
using support::Snapshot;
using support::TempFolder;
using support::WriteBytes;

TEST(RealFiles, WritesWholeFilesPrivatelyAndLeavesNoTemporaryFile) {
  TempFolder dir;
  RealFiles files;
  const fs::path target = dir.path() / "a.txt";
  files.writeFile(target, "old\r\n");
  files.writeFile(target, std::string("new\0bytes", 9));
  EXPECT_EQ(ReadBytes(target), std::string("new\0bytes", 9));
#ifndef _WIN32
  EXPECT_TRUE(support::IsPrivate(target));  // on Windows a file takes its folder's rights
#endif
  EXPECT_EQ(Snapshot(dir.path()), "a.txt=" + std::string("new\0bytes", 9) + "\n");
}

TEST(RealFiles, WritesWholeFilesOfEveryNameLengthAFileSystemTakes) {
  // The temporary file of a whole-file write must fit where its target fits: once a name of
  // 237 bytes or more could not be written, and a key store update naming one stayed pending.
  const std::string twoByteLetters = "\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8";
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
    EXPECT_EQ(Snapshot(dir.path()), name + "=new\n");
  }
}

TEST(RealFiles, AFailedChangeLeavesEverythingAsItWas) {
  TempFolder dir;
  RealFiles files;
  WriteBytes(dir.path() / "keep.txt", "keep");
  fs::create_directory(dir.path() / "folder");
  const std::string before = Snapshot(dir.path());

  EXPECT_THROW(files.writeFile(dir.path() / "missing" / "x.txt", "x"), FileError);
  EXPECT_THROW(files.writeFile(dir.path() / "folder", "x"), FileError);  // a folder is no file
  EXPECT_THROW(files.removeFile(dir.path() / "nothing.txt"), FileError);
  EXPECT_THROW(files.makeFolder(dir.path() / "keep.txt"), FileError);
  EXPECT_THROW(files.makeFolder(dir.path() / "a" / "b"), FileError);  // one level only
  EXPECT_THROW(files.copyFile(dir.path() / "nothing.txt", dir.path() / "copy.txt"), FileError);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST(PathExistsTest, IsTrueForFilesAndFoldersAlike) {
  TempFolder dir;
  WriteBytes(dir.path() / "empty.txt", "");
  fs::create_directory(dir.path() / "empty");
  EXPECT_TRUE(PathExists(dir.path() / "empty.txt"));
  EXPECT_TRUE(PathExists(dir.path() / "empty"));
  EXPECT_FALSE(PathExists(dir.path() / "missing"));
  EXPECT_FALSE(PathExists(dir.path() / "empty.txt" / "below"));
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

  EXPECT_EQ(Snapshot(destination),
            "CHIAVI=<folder>\nCHIAVI/USATE=<folder>\nCHIAVI/USATE/3.txt=key\nINFO.txt=new info\n"
            "MESSAGGI=<folder>\nsolo.txt=only here\n");
  EXPECT_TRUE(support::IsPrivate(destination / "CHIAVI"));
}

TEST(CopyFolder, ADestinationEndingWithASeparatorReceivesAFolderOfTheSourceName) {
  TempFolder dir;
  RealFiles files;
  WriteBytes(dir.path() / "LAVORO" / "INFO.txt", "info");
  fs::create_directory(dir.path() / "disco");
  const fs::path withSeparator = dir.path() / "disco" / "";

  EXPECT_EQ(CopyTarget(dir.path() / "LAVORO", withSeparator), dir.path() / "disco" / "LAVORO");
  EXPECT_EQ(CopyTarget(dir.path() / "LAVORO", dir.path() / "disco"), dir.path() / "disco");
  CopyFolder(files, dir.path() / "LAVORO", withSeparator);
  EXPECT_EQ(ReadBytes(dir.path() / "disco" / "LAVORO" / "INFO.txt"), "info");
}

TEST(CopyFolder, AMissingSourceIsAnError) {
  TempFolder dir;
  RealFiles files;
  EXPECT_THROW(CopyFolder(files, dir.path() / "none", dir.path() / "out"), FileError);
  EXPECT_FALSE(PathExists(dir.path() / "out"));
}

TEST(RemoveAllFilesIn, DeletesFilesOnlyAndAcceptsAnEmptyFolder) {
  TempFolder dir;
  RealFiles files;
  RemoveAllFilesIn(files, dir.path());
  WriteBytes(dir.path() / "1.txt", "a");
  WriteBytes(dir.path() / "2.txt", "b");
  fs::create_directory(dir.path() / "sub");
  RemoveAllFilesIn(files, dir.path());
  EXPECT_EQ(Snapshot(dir.path()), "sub=<folder>\n");
}

TEST(IsSameOrInside, ComparesResolvedPaths) {
  TempFolder dir;
  const fs::path lavoro = dir.path() / "app" / "LAVORO";
  fs::create_directories(lavoro / "CHIAVI");
  const bool linked = support::MakeSymlink(lavoro, dir.path() / "link", true);
  struct Case {
    fs::path inner;
    bool inside;
  };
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
    if (!linked && Utf8OfPath(c.inner).find("link") != std::string::npos) {
      continue;
    }
    EXPECT_EQ(IsSameOrInside(c.inner, lavoro), c.inside);
  }
}

}  // namespace
}  // namespace tobrel
