#pragma once

// The few file-system calls whose form differs between POSIX and Windows, behind one set of
// functions; native_posix.cpp and native_win32.cpp implement them. Internal to the platform
// layer: the rest of the program goes through Files and the helpers of files.h.
//
// Descriptors are the C runtime's file descriptors on both platforms. Functions that can
// fail return the cause as a std::error_code (an empty one on success).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tobrel::native {

/// Opens an existing file for reading, in binary mode. Returns -1 and sets `error` on failure.
int OpenForReading(const std::filesystem::path& file, std::error_code& error);

/// Creates a new file, private to the user, for writing in binary mode: `path` ends with
/// six 'X's, which are replaced by random characters until the name is new. Returns the
/// descriptor and leaves the name in `path`; returns -1 and sets `error` on failure.
int CreateTemporary(std::filesystem::path& path, std::error_code& error);

/// Reads up to `size` bytes; returns how many (0 at the end) or -1 and sets `error`.
std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size, std::error_code& error);

/// Moves the read position of `fd` to byte `offset`, counted from the start.
std::error_code Seek(int fd, std::uint64_t offset);

/// Writes every byte of `bytes`.
std::error_code WriteAll(int fd, std::string_view bytes);

/// Waits until the bytes written to `fd` are on the disk.
std::error_code Flush(int fd);

/// Closes `fd`; a failed close can mean lost data.
std::error_code Close(int fd);

/// Renames `from` to `to`, replacing a file `to` in one step.
std::error_code ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to);

/// Deletes one file.
std::error_code RemoveFile(const std::filesystem::path& file);

/// Creates one folder, private to the user; fails when anything of that name exists.
std::error_code MakePrivateFolder(const std::filesystem::path& folder);

/// Makes the renames inside `folder` durable where the platform needs it; best effort.
void FlushFolder(const std::filesystem::path& folder);

/// What one look at a path itself (a link not followed) tells, in the common cases alone.
struct QuickStatus {
  enum class Kind {
    Unknown,  ///< a link, anything but a file or folder, or a failure: look the full way
    Missing,
    File,
    Folder,
  };
  Kind kind = Kind::Unknown;
  std::uintmax_t size = 0;  ///< of a file
};

/// One system call where the platform allows it: a plain file with its size, a folder, or
/// nothing there. Unknown when the platform has no such call.
QuickStatus LookAt(const std::filesystem::path& path);

/// Why LockFile failed.
enum class LockFailure {
  Opening,  ///< the file could not be created or opened, or is a link or a folder
  Locking,  ///< the system refused the lock for a reason of its own
  Busy,     ///< another holder has the lock: another process, or another handle of this one
};

/// Opens `file` (creating it, private to the user) and takes the system's exclusive lock on
/// it at once, held until UnlockFile or the end of the process. Returns the open handle, or
/// -1 with `failure` and `error` set.
std::intptr_t LockFile(const std::filesystem::path& file, LockFailure& failure,
                       std::error_code& error);

/// Releases the lock of LockFile and closes its handle.
void UnlockFile(std::intptr_t handle);

/// The full path of the running executable, or an empty path when it cannot be known.
std::filesystem::path ExecutablePath();

}  // namespace tobrel::native
