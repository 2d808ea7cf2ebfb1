#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/files.h"

namespace tobrel {

bool IsFolderLockFile(const std::filesystem::path& path) {
  return path.filename() == kFolderLockName;
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / std::string(kFolderLockName);
  // flock, not fcntl: an fcntl lock is dropped when the process closes any descriptor of the
  // file, which a copy of the folder would do; flock belongs to this descriptor alone.
  // O_NOFOLLOW: a link in its place must not lead the program to a file elsewhere.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw FileError("aprire il file", file, std::error_code(errno, std::generic_category()));
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    throw FileError("aprire il file", file, std::make_error_code(std::errc::invalid_argument));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK || error == EINTR) {
      throw FolderBusy("the folder is locked by another program: " + folder.string());
    }
    throw FileError("bloccare il file", file, std::error_code(error, std::generic_category()));
  }
  handle_ = fd;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) {
    ::close(static_cast<int>(handle_));  // closing the only descriptor releases the lock
  }
}

}  // namespace tobrel
