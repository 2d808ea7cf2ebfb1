#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/folder_lock.h"

namespace tobrel {

/// A file or folder that could not be read, written, created, renamed or removed.
/// `action` is what failed, in Italian ("creare la cartella"). The cause is either the
/// system's error code (a full disk, a refused permission) or, for a fault the program
/// found itself, an Italian reason ("il file è troppo grande").
class FileError : public std::runtime_error {
 public:
  FileError(std::string action, const std::filesystem::path& path, std::error_code cause);
  FileError(std::string action, const std::filesystem::path& path, const std::string& reason);
  [[nodiscard]] const std::string& action() const { return action_; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  /// The system's error code; empty (false) for a fault the program found itself.
  [[nodiscard]] const std::error_code& cause() const { return cause_; }
  /// The cause, in Italian, for the user.
  [[nodiscard]] const std::string& causeText() const { return causeText_; }
  /// True when the system refused the change or the read for a reason of its own (disk
  /// full, input/output error, permission, read-only disk ...), not because the file is
  /// missing or wrong: the user's file is not to blame.
  [[nodiscard]] bool isSystemFault() const;

 private:
  std::string action_;
  std::filesystem::path path_;
  std::error_code cause_;
  std::string causeText_;
};

/// The Italian text of a system error: "spazio su disco esaurito", "permesso negato" ...
/// The one place where system errors are put into words for the user.
std::string SystemCauseText(const std::error_code& cause);

/// What a failed file step tells the user: "Non è stato possibile " + the action + ":", the
/// path, and for an error the system reported, "Causa: " + its Italian text, each after two
/// line breaks.
std::string FileErrorText(const FileError& error);

/// What is at a path: nothing, a file, a folder or something else (a device, a pipe ...).
enum class EntryKind { Missing, File, Folder, Other };

/// The status of one path. `kind` and `size` are those of what a symbolic link leads to;
/// `isLink` tells that the path itself is a link.
struct EntryStatus {
  EntryKind kind = EntryKind::Missing;
  bool isLink = false;
  std::uintmax_t size = 0;  ///< of a file; 0 for anything else
  /// For a link whose target cannot be looked at: why (it is missing, the links loop, the
  /// system refused); empty otherwise.
  std::error_code linkError = {};
  bool operator==(const EntryStatus&) const = default;
};

/// One entry of a folder listing.
struct FolderEntry {
  std::filesystem::path path;
  EntryStatus status;
};

/// Every look at the disk and every change the program makes on it go through this
/// interface, so that tests can run on a file system in memory and make any single read or
/// change fail, or stop the program right after a change.
///
/// The reads throw FileError when the disk refuses them. Each change throws FileError when
/// it cannot be done and then leaves the target as it was.
class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  virtual ~Files() = default;

  /// What is at `path`; a missing path is no error.
  virtual EntryStatus status(const std::filesystem::path& path) = 0;

  /// The first `most` bytes of `file` (all of a shorter one), read in one step of the size
  /// the file has. A file that is missing or is not a file is an error.
  virtual std::string readStart(const std::filesystem::path& file, std::size_t most) = 0;

  /// Up to `count` bytes of `file` from byte `offset` on (counted from 0), read in one step;
  /// fewer, or none, where the file ends. The file is opened even for no bytes, so that a
  /// file that cannot be read says so. A file that is missing or is not a file is an error.
  virtual std::string readAt(const std::filesystem::path& file, std::uintmax_t offset,
                             std::size_t count) = 0;

  /// The entries directly inside `folder`, ordered by name. A folder that cannot be listed
  /// is an error; an entry whose status cannot be read is listed as EntryKind::Other.
  virtual std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) = 0;

  /// The whole of `file`; a file longer than `limit` bytes is refused ("il file è troppo
  /// grande") without being read past the limit.
  std::string readFile(const std::filesystem::path& file, std::size_t limit);

  /// The first line of `file` without its line end, looking at no more than `limit` bytes.
  std::string readFirstLine(const std::filesystem::path& file, std::size_t limit);

  /// Replaces `target` (or creates it) with exactly `bytes`: the bytes go to a temporary
  /// file in the same folder, are flushed to disk, and the temporary file is renamed over
  /// `target`. A failure at any point leaves the old `target` untouched.
  ///
  /// Durability: the bytes reach the disk before the rename, so after a power cut `target`
  /// holds either its old content or the new one whole, never a part. Which of the two it
  /// holds is decided only once flushFolder(target's folder) has run: until then the
  /// folder's entry may still name the old file (or none).
  virtual void writeFile(const std::filesystem::path& target, std::string_view bytes) = 0;

  /// Replaces `target` (or creates it) with a copy of `source`, whole or not at all; durable
  /// as writeFile is.
  virtual void copyFile(const std::filesystem::path& source,
                        const std::filesystem::path& target) = 0;

  /// Renames `from` to `to`, replacing `to` if it exists. After a power cut the rename may
  /// be undone until flushFolder has run for the folders of both names.
  virtual void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

  /// Creates one folder whose parent exists. Fails when anything of that name exists.
  virtual void makeFolder(const std::filesystem::path& folder) = 0;

  /// Deletes one file. A missing file is an error.
  virtual void removeFile(const std::filesystem::path& file) = 0;

  /// Makes every change of `folder`'s entries so far (files written, copied, renamed or
  /// removed in it, folders made in it) survive a power cut. makeFolder, removeFile,
  /// renameFile and the entry that writeFile and copyFile create or replace are durable
  /// only once their folder is flushed. Best effort: a file system that refuses it keeps
  /// the changes all the same, so it never fails.
  virtual void flushFolder(const std::filesystem::path& folder) = 0;

  /// Takes the exclusive lock that makes one program the only user of `folder` (through its
  /// file kFolderLockName, made when missing), held until the returned object goes. Takes
  /// it at once or not at all: throws FolderBusy when another holder has it, FileError when
  /// the lock file cannot be made or opened.
  virtual std::unique_ptr<HeldLock> lockFolder(const std::filesystem::path& folder) = 0;
};

/// The real file system. Folders it creates are private to the owner (0700), files too (0600);
/// on Windows folders get an access list for the user alone and files inherit their folder's.
class RealFiles final : public Files {
 public:
  EntryStatus status(const std::filesystem::path& path) override;
  std::string readStart(const std::filesystem::path& file, std::size_t most) override;
  std::string readAt(const std::filesystem::path& file, std::uintmax_t offset,
                     std::size_t count) override;
  std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) override;
  void writeFile(const std::filesystem::path& target, std::string_view bytes) override;
  void copyFile(const std::filesystem::path& source, const std::filesystem::path& target) override;
  void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void makeFolder(const std::filesystem::path& folder) override;
  void removeFile(const std::filesystem::path& file) override;
  void flushFolder(const std::filesystem::path& folder) override;
  std::unique_ptr<HeldLock> lockFolder(const std::filesystem::path& folder) override;
};

/// True when anything (file or folder) exists at `path`; never fails.
bool PathExists(const std::filesystem::path& path);

/// True when `files` shows anything at `path`; never fails: a status the system refuses
/// counts as nothing there, and the step that then meets the path reports the refusal.
bool PathExists(Files& files, const std::filesystem::path& path);

/// The status of what `files` shows at `path`. Nothing there, or a path that leads through
/// a file, is EntryKind::Missing (the step that then meets the path says why); a status the
/// system refuses (FileError::isSystemFault) throws FileError with its cause.
EntryStatus StatusAt(Files& files, const std::filesystem::path& path);

/// StatusAt(files, path).kind.
EntryKind KindAt(Files& files, const std::filesystem::path& path);

/// The status of `file`, which must be a file (or a link to one): anything else there, or
/// nothing, throws FileError("leggere il file", file, `reason`); a status the system refuses,
/// or a link it refuses to follow, throws with the system's cause.
EntryStatus RequireFile(Files& files, const std::filesystem::path& file, const std::string& reason);

/// Deletes every file directly inside `folder` (subfolders stay); a folder without files is
/// no error. Throws FileError.
void RemoveAllFilesIn(Files& files, const std::filesystem::path& folder);

/// The folder that CopyFolder(source, destination) fills: `destination` itself, or, when
/// `destination` ends with a separator, a folder named like `source` inside it.
std::filesystem::path CopyTarget(const std::filesystem::path& source,
                                 const std::filesystem::path& destination);

/// Copies every file and subfolder of `source` into CopyTarget(source, destination),
/// creating folders as needed and replacing files of the same name; files that exist only
/// in the destination stay. Symbolic links to folders and special files are not followed.
/// Throws FileError; files copied before a failure stay. Once it returns, the copy survives
/// a power cut: each folder it copied into is flushed once, and so is the parent of a
/// folder it made.
/// Entries for which `skip` answers true are left out (a folder with all it holds), and so
/// is every folder lock file: the lock of one folder means nothing in another.
void CopyFolder(Files& files, const std::filesystem::path& source,
                const std::filesystem::path& destination,
                const std::function<bool(const std::filesystem::path&)>& skip = {});

/// True for the name of a temporary file of a whole-file write; nothing else is named so.
bool IsTemporaryFileName(std::string_view name);

/// Deletes, anywhere under `folder`, the temporary files that whole-file writes cut short by
/// an interruption left behind; what cannot be deleted stays. Never fails.
void RemoveLeftoverTemporaryFiles(Files& files, const std::filesystem::path& folder);

/// True when `inner` is `outer` or lies inside it, comparing absolute paths with symbolic
/// links resolved as far as the paths exist.
bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace tobrel
