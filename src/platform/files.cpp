#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/folder_lock.h"
#include "platform/native.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

/// A whole-file write puts its bytes into "." + the start of the target's name + this + six
/// random characters, in the target's folder.
constexpr std::string_view kTemporaryMark = ".tobrel-tmp-";
constexpr size_t kTemporaryRandom = 6;
/// At most this many bytes of the target's name go into the temporary name, so that every
/// name a file system takes (255 bytes) can be written whole.
constexpr size_t kTemporaryNameBytes = 64;

/// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      native::Close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }
  /// Closes now and reports whether the close succeeded (a failed close can mean lost data).
  std::error_code close() {
    const int fd = fd_;
    fd_ = -1;
    return native::Close(fd);
  }

 private:
  int fd_;
};

void WriteAllOrThrow(int fd, std::string_view bytes, const fs::path& path) {
  if (const std::error_code error = native::WriteAll(fd, bytes)) {
    throw FileError("scrivere il file", path, error);
  }
}

/// Writes a file whole: a private temporary file beside `target` receives the bytes that
/// `produce` writes, is flushed, and is renamed over `target`. On any failure the temporary
/// file is removed and `target` is left as it was.
template <typename Producer>
void ReplaceWhole(const fs::path& target, Producer&& produce) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string start = Utf8OfPath(target.filename());
  if (start.size() > kTemporaryNameBytes) {
    size_t cut = kTemporaryNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0U) == 0x80U) {
      --cut;  // whole UTF-8 characters only
    }
    start.resize(cut);
  }
  fs::path temporary = folder / PathFromUtf8("." + start + std::string(kTemporaryMark) +
                                             std::string(kTemporaryRandom, 'X'));
  std::error_code error;
  Descriptor fd(native::CreateTemporary(temporary, error));
  if (fd.get() < 0) {
    throw FileError("creare il file", target, error);
  }
  try {
    produce(fd.get());
    if ((error = native::Flush(fd.get())) || (error = fd.close())) {
      throw FileError("scrivere il file", target, error);
    }
    if ((error = native::ReplaceByRename(temporary, target))) {
      throw FileError("sostituire il file", target, error);
    }
  } catch (...) {
    native::RemoveFile(temporary);
    throw;
  }
}

}  // namespace

FileError::FileError(std::string action, const fs::path& path, std::error_code cause)
    : std::runtime_error(action + " " + Utf8OfPath(path) + ": " + SystemCauseText(cause)),
      action_(std::move(action)),
      path_(path),
      cause_(cause),
      causeText_(SystemCauseText(cause)) {}

FileError::FileError(std::string action, const fs::path& path, const std::string& reason)
    : std::runtime_error(action + " " + Utf8OfPath(path) + ": " + reason),
      action_(std::move(action)),
      path_(path),
      causeText_(reason) {}

bool FileError::isSystemFault() const {
  return cause_ && cause_ != std::errc::no_such_file_or_directory &&
         cause_ != std::errc::not_a_directory;
}

std::string SystemCauseText(const std::error_code& cause) {
  // Compared as portable conditions, so that the codes of every platform's calls (errno
  // values here, the few Windows ones the platform layer maps) read the same.
  struct Known {
    std::errc condition;
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {std::errc::no_space_on_device, "spazio su disco esaurito"},
      {std::errc::io_error, "errore di lettura o scrittura del disco"},
      {std::errc::permission_denied, "permesso negato"},
      {std::errc::operation_not_permitted, "permesso negato"},
      {std::errc::read_only_file_system, "il disco è protetto in scrittura"},
      {std::errc::no_such_file_or_directory, "il file o la cartella non esiste"},
      {std::errc::not_a_directory, "una parte del percorso non è una cartella"},
      {std::errc::is_a_directory, "al suo posto c'è una cartella"},
      {std::errc::file_exists, "esiste già"},
      {std::errc::too_many_symbolic_link_levels, "il percorso passa per un collegamento simbolico"},
      {std::errc::filename_too_long, "il nome è troppo lungo"},
      {std::errc::file_too_large, "il file è troppo grande"},
      {std::errc::too_many_files_open, "troppi file aperti"},
      {std::errc::too_many_files_open_in_system, "troppi file aperti"},
      {std::errc::device_or_resource_busy, "il file è in uso"},
      {std::errc::text_file_busy, "il file è in uso"},
  };
  for (const Known& known : kKnown) {
    if (cause == known.condition) {
      return known.text;
    }
  }
#ifdef EDQUOT
  if (cause.default_error_condition() == std::error_condition(EDQUOT, std::generic_category())) {
    return "spazio concesso all'utente sul disco esaurito";
  }
#endif
  return "errore di sistema " + std::to_string(cause.value()) + " (" + cause.message() + ")";
}

std::string FileErrorText(const FileError& error) {
  std::string text = "Non è stato possibile " + error.action() + ":\n\n" + Utf8OfPath(error.path());
  if (error.cause()) {
    text += "\n\nCausa: " + error.causeText();
  }
  return text;
}

void RealFiles::writeFile(const fs::path& target, std::string_view bytes) {
  ReplaceWhole(target, [&](int fd) { WriteAllOrThrow(fd, bytes, target); });
}

void RealFiles::copyFile(const fs::path& source, const fs::path& target) {
  std::error_code opening;
  Descriptor input(native::OpenForReading(source, opening));
  if (input.get() < 0) {
    throw FileError("leggere il file", source, opening);
  }
  ReplaceWhole(target, [&](int out) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      std::error_code error;
      const std::ptrdiff_t got = native::ReadSome(input.get(), buffer.data(), buffer.size(), error);
      if (got < 0) {
        throw FileError("leggere il file", source, error);
      }
      if (got == 0) {
        break;
      }
      WriteAllOrThrow(out, std::string_view(buffer.data(), static_cast<size_t>(got)), target);
    }
  });
}

void RealFiles::renameFile(const fs::path& from, const fs::path& to) {
  if (const std::error_code error = native::ReplaceByRename(from, to)) {
    throw FileError("rinominare il file", from, error);
  }
}

void RealFiles::makeFolder(const fs::path& folder) {
  if (const std::error_code error = native::MakePrivateFolder(folder)) {
    throw FileError("creare la cartella", folder, error);
  }
}

void RealFiles::removeFile(const fs::path& file) {
  if (const std::error_code error = native::RemoveFile(file)) {
    throw FileError("cancellare il file", file, error);
  }
}

void RealFiles::flushFolder(const fs::path& folder) {
  native::FlushFolder(folder.empty() ? fs::path(".") : folder);
}

std::unique_ptr<HeldLock> RealFiles::lockFolder(const fs::path& folder) {
  return std::make_unique<FolderLock>(folder);
}

std::string Files::readFile(const fs::path& file, std::size_t limit) {
  const std::size_t most = limit < std::string::npos - 1 ? limit + 1 : limit;
  std::string bytes = readStart(file, most);
  if (bytes.size() > limit) {
    throw FileError("leggere il file", file, "il file è troppo grande");
  }
  return bytes;
}

std::string Files::readFirstLine(const fs::path& file, std::size_t limit) {
  std::string bytes = readStart(file, limit);
  bytes.resize(std::min(bytes.find_first_of("\r\n"), bytes.size()));
  return bytes;
}

namespace {

EntryKind KindOf(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::not_found:
      return EntryKind::Missing;
    case fs::file_type::regular:
      return EntryKind::File;
    case fs::file_type::directory:
      return EntryKind::Folder;
    default:
      return EntryKind::Other;
  }
}

/// Fills `bytes` from `fd` in one read of its size; the loop only takes what a file grown or
/// cut meanwhile, or a system that hands out less at once, leaves over. A file that ends
/// sooner leaves `bytes` shorter.
void ReadInto(int fd, std::string& bytes, const fs::path& file) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    std::error_code error;
    const std::ptrdiff_t step = native::ReadSome(fd, bytes.data() + got, bytes.size() - got, error);
    if (step < 0) {
      throw FileError("leggere il file", file, error);
    }
    if (step == 0) {
      break;
    }
    got += static_cast<std::size_t>(step);
  }
  bytes.resize(got);
}

}  // namespace

EntryStatus RealFiles::status(const fs::path& path) {
  // Start-up alone looks at some fifty paths, nearly all plain files and folders: one call
  // each for those; a link or anything rarer takes the full way below.
  const native::QuickStatus quick = native::LookAt(path);
  EntryStatus result;
  switch (quick.kind) {
    case native::QuickStatus::Kind::Missing:
      return result;
    case native::QuickStatus::Kind::File:
      result.kind = EntryKind::File;
      result.size = quick.size;
      return result;
    case native::QuickStatus::Kind::Folder:
      result.kind = EntryKind::Folder;
      return result;
    case native::QuickStatus::Kind::Unknown:
      break;
  }
  std::error_code error;
  const fs::file_status own = fs::symlink_status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    throw FileError("leggere il file", path, error);
  }
  result.isLink = fs::is_symlink(own);
  // A link whose target is missing is itself something: it is listed as Other.
  const fs::file_status target = result.isLink ? fs::status(path, error) : own;
  if (result.isLink) {
    result.linkError = error;
  }
  result.kind = KindOf(target);
  if (result.isLink && result.kind == EntryKind::Missing) {
    result.kind = EntryKind::Other;
  }
  if (result.kind == EntryKind::File) {
    result.size = fs::file_size(path, error);
    if (error) {
      throw FileError("leggere il file", path, error);
    }
  }
  return result;
}

std::string RealFiles::readStart(const fs::path& file, std::size_t most) {
  return readAt(file, 0, most);
}

std::string RealFiles::readAt(const fs::path& file, std::uintmax_t offset, std::size_t count) {
  const EntryStatus found = status(file);
  if (found.kind != EntryKind::File) {
    throw FileError("leggere il file", file, "il file non esiste o non si apre");
  }
  std::error_code error;
  Descriptor input(native::OpenForReading(file, error));
  if (input.get() < 0) {
    throw FileError("leggere il file", file, error);
  }
  const std::uintmax_t available = offset < found.size ? found.size - offset : 0;
  std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(available, count)), '\0');
  if (bytes.empty()) {
    return bytes;
  }
  if (offset != 0 && (error = native::Seek(input.get(), offset))) {
    throw FileError("leggere il file", file, error);
  }
  ReadInto(input.get(), bytes, file);
  return bytes;
}

std::vector<FolderEntry> RealFiles::listFolder(const fs::path& folder) {
  std::error_code error;
  std::vector<FolderEntry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    FolderEntry entry{it->path(), {}};
    try {
      entry.status = status(entry.path);
    } catch (const FileError&) {
      // Listed all the same: a caller that needs to know what it is will fail on it.
      entry.status.kind = EntryKind::Other;
    }
    entries.push_back(std::move(entry));
  }
  if (error) {
    throw FileError("leggere la cartella", folder, error);
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
  return entries;
}

bool PathExists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error)) && !error;
}

bool PathExists(Files& files, const fs::path& path) {
  try {
    return files.status(path).kind != EntryKind::Missing;
  } catch (const FileError&) {
    return false;  // never fails, like PathExists(path): the next step reports the cause
  }
}

EntryStatus StatusAt(Files& files, const fs::path& path) {
  try {
    return files.status(path);
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      throw;
    }
    return {};
  }
}

EntryKind KindAt(Files& files, const fs::path& path) {
  return StatusAt(files, path).kind;
}

EntryStatus RequireFile(Files& files, const fs::path& file, const std::string& reason) {
  const EntryStatus found = files.status(file);
  if (found.kind != EntryKind::File) {
    // A link the system refuses to follow (a loop, a permission) is told with that cause.
    if (found.linkError && found.linkError != std::errc::no_such_file_or_directory) {
      throw FileError("leggere il file", file, found.linkError);
    }
    throw FileError("leggere il file", file, reason);
  }
  return found;
}

void RemoveAllFilesIn(Files& files, const fs::path& folder) {
  for (const FolderEntry& entry : files.listFolder(folder)) {
    if (entry.status.kind != EntryKind::Folder) {
      files.removeFile(entry.path);
    }
  }
}

fs::path CopyTarget(const fs::path& source, const fs::path& destination) {
  if (destination.has_filename()) {
    return destination;
  }
  fs::path named = source.lexically_normal();
  if (!named.has_filename()) {
    named = named.parent_path();
  }
  return destination / named.filename();
}

namespace {

/// Copies `source` into `target`; true when it made `target`, a new entry of its parent.
bool CopyInto(Files& files, const fs::path& source, const fs::path& target,
              const std::function<bool(const fs::path&)>& skip) {
  bool made = false;
  if (files.status(target).kind != EntryKind::Folder) {
    files.makeFolder(target);
    made = true;
  }
  bool changed = false;
  for (const FolderEntry& entry : files.listFolder(source)) {
    const fs::path to = target / entry.path.filename();
    if (entry.status.isLink && entry.status.kind == EntryKind::Folder) {
      continue;  // a link to a folder could lead back into the copy itself
    }
    if (IsFolderLockFile(entry.path) || (skip && skip(entry.path))) {
      continue;
    }
    if (entry.status.kind == EntryKind::Folder) {
      changed = CopyInto(files, entry.path, to, skip) || changed;
    } else if (entry.status.kind == EntryKind::File) {
      files.copyFile(entry.path, to);
      changed = true;
    }
  }
  if (changed) {
    // The copies on the disk once the copy returns, each folder flushed once: a save that
    // says it is done has its messages in the backup.
    files.flushFolder(target);
  }
  return made;
}

}  // namespace

void CopyFolder(Files& files, const fs::path& source, const fs::path& destination,
                const std::function<bool(const fs::path&)>& skip) {
  if (files.status(source).kind != EntryKind::Folder) {
    throw FileError("copiare la cartella", source, "non è una cartella");
  }
  const fs::path target = CopyTarget(source, destination);
  if (CopyInto(files, source, target, skip)) {
    files.flushFolder(target.parent_path());  // the folder the copy made, with all it holds
  }
}

bool IsTemporaryFileName(std::string_view name) {
  const size_t mark = name.rfind(kTemporaryMark);
  return name.starts_with('.') && mark != std::string_view::npos &&
         name.size() == mark + kTemporaryMark.size() + kTemporaryRandom;
}

namespace {

/// Gathers the temporary files under `folder`, not following links to folders. False when a
/// folder cannot be listed: the walk stops there, and what it found so far is still removed.
bool GatherLeftovers(Files& files, const fs::path& folder, std::vector<fs::path>& leftovers) {
  std::vector<FolderEntry> entries;
  try {
    entries = files.listFolder(folder);
  } catch (const FileError&) {
    return false;  // never fails: a folder out of reach keeps its leftovers, which are harmless
  }
  for (const FolderEntry& entry : entries) {
    if (entry.status.kind == EntryKind::Folder && !entry.status.isLink) {
      if (!GatherLeftovers(files, entry.path, leftovers)) {
        return false;
      }
    } else if (entry.status.kind == EntryKind::File &&
               IsTemporaryFileName(Utf8OfPath(entry.path.filename()))) {
      leftovers.push_back(entry.path);
    }
  }
  return true;
}

}  // namespace

void RemoveLeftoverTemporaryFiles(Files& files, const fs::path& folder) {
  std::vector<fs::path> leftovers;
  GatherLeftovers(files, folder, leftovers);
  for (const fs::path& leftover : leftovers) {
    try {
      files.removeFile(leftover);
    } catch (const FileError&) {
      // harmless where it is: nothing reads these names
    }
  }
}

bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
  // Resolve each path as far as it exists; one that cannot be resolved is compared as
  // written, made absolute.
  const auto resolved = [](const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
      absolute = path;
    }
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return (error ? absolute : canonical).lexically_normal();
  };
  const fs::path relative = resolved(inner).lexically_relative(resolved(outer));
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace tobrel
