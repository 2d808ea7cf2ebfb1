// Windows versions of the file-system primitives.
//
// Durability: FlushFileBuffers writes a file's bytes through to the disk, and MoveFileExW
// with MOVEFILE_WRITE_THROUGH returns only once the rename itself is on the disk. NTFS
// journals its folder changes, so there is no folder to flush afterwards.
//
// Privacy: the folders the program creates get an access list of their own, protected from
// the parent's, that grants the current user (and the system, which backups and the search
// index run as) full rights and nobody else any. Files and folders created inside inherit
// it, so the whole working folder is the user's alone wherever the program was put. Files
// written elsewhere (a copy the user asked for in a folder of their choice) take that
// folder's rights, as any file the user saves there would.

// clang-format off
#include <filesystem>
#include <windows.h>  // first: the Windows headers below need it
#include <sddl.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/native.h"

namespace fs = std::filesystem;

namespace tobrel::native {

namespace {

std::error_code ErrnoError() {
  return {errno, std::generic_category()};
}

/// The last Windows error, as the portable condition where there is one, so that the
/// user reads the same cause ("spazio su disco esaurito") as on other systems.
std::error_code WindowsError() {
  const DWORD code = ::GetLastError();
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(std::errc::filename_too_long);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
      return std::make_error_code(std::errc::io_error);
    default:
      return {static_cast<int>(code), std::system_category()};
  }
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

/// The text form of the current user's security identifier, or empty when unknown.
std::wstring CurrentUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return {};
  }
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::wstring text;
  if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    LPWSTR sid = nullptr;
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    if (::ConvertSidToStringSidW(user->User.Sid, &sid)) {
      text = sid;
      ::LocalFree(sid);
    }
  }
  ::CloseHandle(token);
  return text;
}

}  // namespace

int OpenForReading(const fs::path& file, std::error_code& error) {
  const int fd = ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    error = ErrnoError();
  }
  return fd;
}

QuickStatus LookAt(const fs::path& /*path*/) {
  return {};  // std::filesystem's two looks tell links and sizes correctly here
}

int CreateTemporary(fs::path& path, std::error_code& error) {
  static constexpr std::wstring_view kLetters =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring name = path.native();
  constexpr size_t kRandom = 6;
  if (name.size() < kRandom || name.compare(name.size() - kRandom, kRandom, L"XXXXXX") != 0) {
    error = std::make_error_code(std::errc::invalid_argument);
    return -1;
  }
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  // The same number of attempts as the C library's mkstemp makes.
  for (int attempt = 0; attempt < 238328; ++attempt) {
    for (size_t i = name.size() - kRandom; i < name.size(); ++i) {
      name[i] = kLetters[pick(device)];
    }
    const int fd = ::_wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      path = fs::path(name);
      return fd;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  error = ErrnoError();
  return -1;
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size, std::error_code& error) {
  constexpr std::size_t kMost = 1U << 30;  // _read counts in an unsigned int
  const int got = ::_read(fd, buffer, static_cast<unsigned>(size < kMost ? size : kMost));
  if (got < 0) {
    error = ErrnoError();
  }
  return got;
}

std::error_code Seek(int fd, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  return ::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0 ? ErrnoError()
                                                                     : std::error_code();
}

std::error_code WriteAll(int fd, std::string_view bytes) {
  constexpr std::size_t kMost = 1U << 30;
  while (!bytes.empty()) {
    const unsigned chunk = static_cast<unsigned>(bytes.size() < kMost ? bytes.size() : kMost);
    const int written = ::_write(fd, bytes.data(), chunk);
    if (written < 0) {
      return ErrnoError();
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return {};
}

std::error_code Flush(int fd) {
  return ::FlushFileBuffers(HandleOf(fd)) ? std::error_code() : WindowsError();
}

std::error_code Close(int fd) {
  return ::_close(fd) == 0 ? std::error_code() : ErrnoError();
}

std::error_code ReplaceByRename(const fs::path& from, const fs::path& to) {
  // The C library's rename refuses an existing target on Windows; this replaces it.
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? std::error_code()
             : WindowsError();
}

std::error_code RemoveFile(const fs::path& file) {
  return ::DeleteFileW(file.c_str()) ? std::error_code() : WindowsError();
}

std::error_code MakePrivateFolder(const fs::path& folder) {
  const std::wstring user = CurrentUserSid();
  if (user.empty()) {
    return WindowsError();
  }
  // P: the parent's rights are not inherited; OICI: what is created inside inherits these.
  const std::wstring rights = L"D:P(A;OICI;FA;;;" + user + L")(A;OICI;FA;;;SY)";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(rights.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return WindowsError();
  }
  std::unique_ptr<void, decltype(&::LocalFree)> owned(descriptor, &::LocalFree);
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  return ::CreateDirectoryW(folder.c_str(), &attributes) ? std::error_code() : WindowsError();
}

void FlushFolder(const fs::path& /*folder*/) {
  // Nothing to do: see the top of this file.
}

std::intptr_t LockFile(const fs::path& file, LockFailure& failure, std::error_code& error) {
  failure = LockFailure::Opening;
  // Shared for reading and writing, so that only the lock, not the opening, decides.
  // FILE_FLAG_OPEN_REPARSE_POINT: a link in its place is opened itself, then refused.
  const HANDLE handle = ::CreateFileW(
      file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = WindowsError();
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    ::CloseHandle(handle);
    error = std::make_error_code(std::errc::invalid_argument);
    return -1;
  }
  // A lock belongs to its handle: a second handle, even in this process, is refused.
  OVERLAPPED whole{};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    failure = ::GetLastError() == ERROR_LOCK_VIOLATION ? LockFailure::Busy : LockFailure::Locking;
    error = WindowsError();
    ::CloseHandle(handle);
    return -1;
  }
  return reinterpret_cast<std::intptr_t>(handle);
}

void UnlockFile(std::intptr_t handle) {
  // Closing the handle releases its lock.
  ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

fs::path ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return {};
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tobrel::native

namespace tobrel {

namespace {

std::string Utf8Of(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
  return text;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    return {argv, argv + argc};
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back(Utf8Of(wide[i]));
  }
  ::LocalFree(wide);
  return arguments;
}

void UseUtf8StandardOutput() {
  ::_setmode(_fileno(stdout), _O_BINARY);
  ::_setmode(_fileno(stderr), _O_BINARY);
  // The console's code page outlives the program: the one it had comes back at the end.
  static UINT previous = ::GetConsoleOutputCP();
  if (previous != 0 && previous != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
    std::atexit([] { ::SetConsoleOutputCP(previous); });
  }
}

bool StandardInputIsTerminal() {
  return ::_isatty(_fileno(stdin)) != 0;
}

}  // namespace tobrel
