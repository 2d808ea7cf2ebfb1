#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tobrel {

/// The file in LAVORO whose lock says which program owns the working folder. It is never
/// copied, imported or cleaned away: replacing it while it is locked would free the folder.
inline constexpr std::string_view kFolderLockName = ".tobrel-lock";

/// True when `path` names a folder lock file, wherever it lies.
bool IsFolderLockFile(const std::filesystem::path& path);

/// Another program holds the lock on the folder.
class FolderBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A folder's lock, held for the life of the object (Files::lockFolder gives one).
class HeldLock {
 public:
  HeldLock() = default;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  virtual ~HeldLock() = default;
};

/// An exclusive lock of the operating system on the file kFolderLockName in a folder, held
/// for the life of the object. The system drops it when the process ends, however it ends,
/// so a crash leaves no stale lock behind; the file itself stays and is reused.
///
/// Only one FolderLock on a folder exists at a time on the whole machine, whatever the
/// process: a second one in the same process is refused too.
class FolderLock final : public HeldLock {
 public:
  /// Takes the lock at once or not at all: throws FolderBusy when another holder has it,
  /// FileError when the lock file cannot be created or opened (or is no plain file).
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() override;

 private:
  /// The open lock file: a descriptor on POSIX, a handle elsewhere; -1 when moved from.
  std::intptr_t handle_ = -1;
};

}  // namespace tobrel
