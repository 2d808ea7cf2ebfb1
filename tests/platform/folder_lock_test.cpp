#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace tobrel {
namespace {

using support::ReadBytes;
using support::TempFolder;
using support::WriteBytes;

TEST(FolderLock, OneHolderAtATimeAndFreeOnceItIsGone) {
  TempFolder dir;
  std::optional<FolderLock> first(std::in_place, dir.path());
  EXPECT_THROW(FolderLock{dir.path()}, FolderBusy);
  const FolderLock moved(std::move(*first));
  first.reset();  // the moved-from lock releases nothing
  EXPECT_THROW(FolderLock{dir.path()}, FolderBusy);
  TempFolder other;
  EXPECT_NO_THROW(FolderLock{other.path()});  // each folder has its own lock
}

TEST(FolderLock, IsFreeAgainWhenItsHolderEnds) {
  TempFolder dir;
  { const FolderLock held(dir.path()); }
  EXPECT_NO_THROW(FolderLock{dir.path()});
}

TEST(FolderLock, ALinkInPlaceOfTheLockFileIsNotFollowed) {
  TempFolder dir;
  TempFolder elsewhere;
  WriteBytes(elsewhere.path() / "target.txt", "not to be touched");
  const fs::path lockFile = dir.path() / std::string(kFolderLockName);
  // The link step is left out where a test run may not make links (Windows).
  if (support::MakeSymlink(elsewhere.path() / "target.txt", lockFile)) {
    EXPECT_THROW(FolderLock{dir.path()}, FileError);
    EXPECT_EQ(ReadBytes(elsewhere.path() / "target.txt"), "not to be touched");
    fs::remove(lockFile);
  }
  // Nor is a folder of that name taken for the lock file, on any system.
  fs::create_directory(lockFile);
  EXPECT_THROW(FolderLock{dir.path()}, FileError);
  EXPECT_TRUE(fs::is_directory(lockFile));
}

TEST(FolderLock, TheLockFileIsNeitherCopiedNorReplacedNorCleanedAway) {
  TempFolder dir;
  const fs::path source = dir.path() / "LAVORO";
  const fs::path destination = dir.path() / "copia";
  fs::create_directories(source);
  fs::create_directories(destination);
  const FolderLock held(source);
  WriteBytes(source / "INFO.txt", "info");
  WriteBytes(destination / std::string(kFolderLockName), "the copy's own");
  RealFiles files;

  CopyFolder(files, source, destination);
  CopyFolder(files, destination, source);  // an import must not replace the held file
  RemoveLeftoverTemporaryFiles(files, source);

  EXPECT_EQ(ReadBytes(destination / std::string(kFolderLockName)), "the copy's own");
  EXPECT_EQ(ReadBytes(source / std::string(kFolderLockName)), "");
  EXPECT_THROW(FolderLock{source}, FolderBusy);  // still the same locked file
}

}  // namespace
}  // namespace tobrel
