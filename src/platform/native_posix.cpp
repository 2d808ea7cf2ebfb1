#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/native.h"

namespace fs = std::filesystem;

namespace tobrel::native {

namespace {

constexpr mode_t kPrivateFolder = 0700;

std::error_code LastError() {
  return {errno, std::generic_category()};
}

}  // namespace

int OpenForReading(const fs::path& file, std::error_code& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = LastError();
  }
  return fd;
}

QuickStatus LookAt(const fs::path& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    return {errno == ENOENT ? QuickStatus::Kind::Missing : QuickStatus::Kind::Unknown, 0};
  }
  if (S_ISREG(own.st_mode)) {
    return {QuickStatus::Kind::File, static_cast<std::uintmax_t>(own.st_size)};
  }
  return {S_ISDIR(own.st_mode) ? QuickStatus::Kind::Folder : QuickStatus::Kind::Unknown, 0};
}

int CreateTemporary(fs::path& path, std::error_code& error) {
  const std::string pattern = path.native();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());  // mkstemp creates the file with mode 0600
  if (fd < 0) {
    error = LastError();
    return fd;
  }
  path = fs::path(name.data());
  return fd;
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size, std::error_code& error) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) {
      if (got < 0) {
        error = LastError();
      }
      return got;
    }
  }
}

std::error_code Seek(int fd, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? LastError() : std::error_code();
}

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return LastError();
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return {};
}

std::error_code Flush(int fd) {
  return ::fsync(fd) == 0 ? std::error_code() : LastError();
}

std::error_code Close(int fd) {
  return ::close(fd) == 0 ? std::error_code() : LastError();
}

std::error_code ReplaceByRename(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : LastError();
}

std::error_code RemoveFile(const fs::path& file) {
  return ::unlink(file.c_str()) == 0 ? std::error_code() : LastError();
}

std::error_code MakePrivateFolder(const fs::path& folder) {
  return ::mkdir(folder.c_str(), kPrivateFolder) == 0 ? std::error_code() : LastError();
}

void FlushFolder(const fs::path& folder) {
  // Some file systems refuse to sync a folder; the rename stands all the same.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::intptr_t LockFile(const fs::path& file, LockFailure& failure, std::error_code& error) {
  failure = LockFailure::Opening;
  // O_NOFOLLOW: a link in its place must not lead the program to a file elsewhere.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = LastError();
    return -1;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    error = std::make_error_code(std::errc::invalid_argument);
    return -1;
  }
  // flock, not fcntl: an fcntl lock is dropped when the process closes any descriptor of the
  // file, which a copy of the folder would do; flock belongs to this descriptor alone.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(fd);
    failure = cause == EWOULDBLOCK || cause == EINTR ? LockFailure::Busy : LockFailure::Locking;
    error = {cause, std::generic_category()};
    return -1;
  }
  return fd;
}

void UnlockFile(std::intptr_t handle) {
  ::close(static_cast<int>(handle));  // closing the only descriptor releases the lock
}

fs::path ExecutablePath() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self;
}

}  // namespace tobrel::native

namespace tobrel {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return {argv, argv + argc};
}

void UseUtf8StandardOutput() {
  // POSIX streams never change the bytes; terminals take UTF-8.
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace tobrel
