/*
 * Takes the operating system's exclusive lock on the folder's lock file through native::LockFile
 * and releases it through native::UnlockFile, turning a refused lock into FolderBusy and any other
 * failure into FileError.
 */
#include "platform/folder_lock.h"

#include <string>
#include <system_error>

#include "platform/files.h"
#include "platform/native.h"
#include "platform/utf8_path.h"

namespace tobrel {

bool IsFolderLockFile(const std::filesystem::path& path) {
  return path.filename() == kFolderLockName;
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / std::string(kFolderLockName);
  native::LockFailure failure = native::LockFailure::Opening;
  std::error_code error;
  handle_ = native::LockFile(file, failure, error);
  if (handle_ == -1) {
    if (failure == native::LockFailure::Busy) {
      throw FolderBusy("the folder is locked by another program: " + Utf8OfPath(folder));
    }
    // Any failure other than Busy, Opening or Locking, becomes a FileError whose message names the
    // step that failed.
    throw FileError(failure == native::LockFailure::Opening ? "aprire il file" : "bloccare il file",
                    file, error);
  }
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(other.handle_) {
  // The moved-from object keeps -1, so its destructor skips UnlockFile and the lock stays with the
  // new owner.
  other.handle_ = -1;
}

FolderLock::~FolderLock() {
  if (handle_ != -1) {
    native::UnlockFile(handle_);
  }
}

}  // namespace tobrel
