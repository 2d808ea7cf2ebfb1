#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/folder_lock.h"

namespace tobrel {

namespace {

constexpr mode_t kPrivateFolder = 0700;

/// A whole-file write puts its bytes into "." + the start of the target's name + this + six
/// random characters, in the target's folder.
constexpr std::string_view kTemporaryMark = ".tobrel-tmp-";
constexpr size_t kTemporaryRandom = 6;
/// At most this many bytes of the target's name go into the temporary name, so that every
/// name a file system takes (255 bytes) can be written whole.
constexpr size_t kTemporaryNameBytes = 64;

/// The system's error number as the cause of a FileError, which puts it into words.
std::error_code errnoText(int error) {
  return {error, std::generic_category()};
}

/// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }
  /// Closes now and reports whether the close succeeded (a failed close can mean lost data).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw FileError("scrivere il file", path, errnoText(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

/// Makes a rename inside `folder` durable; best effort, since some file systems refuse it.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

/// Writes a file whole: a private temporary file beside `target` receives the bytes that
/// `produce` writes, is flushed, and is renamed over `target`. On any failure the temporary
/// file is removed and `target` is left as it was.
template <typename Producer>
void replaceWhole(const fs::path& target, Producer&& produce) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string start = target.filename().string();
  if (start.size() > kTemporaryNameBytes) {
    size_t cut = kTemporaryNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0U) == 0x80U) {
      --cut;  // whole UTF-8 characters only
    }
    start.resize(cut);
  }
  std::string pattern =
      folder / ("." + start + std::string(kTemporaryMark) + std::string(kTemporaryRandom, 'X'));
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Descriptor fd(::mkstemp(name.data()));  // mkstemp creates the file with mode 0600
  if (fd.get() < 0) {
    throw FileError("creare il file", target, errnoText(errno));
  }
  const fs::path temporary(name.data());
  try {
    produce(fd.get());
    if (::fsync(fd.get()) != 0) {
      throw FileError("scrivere il file", target, errnoText(errno));
    }
    if (!fd.close()) {
      throw FileError("scrivere il file", target, errnoText(errno));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      throw FileError("sostituire il file", target, errnoText(errno));
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  syncFolder(folder);
}

}  // namespace

FileError::FileError(std::string action, const fs::path& path, std::error_code cause)
    : std::runtime_error(action + " " + path.string() + ": " + SystemCauseText(cause)),
      action_(std::move(action)),
      path_(path),
      cause_(cause),
      causeText_(SystemCauseText(cause)) {}

FileError::FileError(std::string action, const fs::path& path, const std::string& reason)
    : std::runtime_error(action + " " + path.string() + ": " + reason),
      action_(std::move(action)),
      path_(path),
      causeText_(reason) {}

bool FileError::isSystemFault() const {
  return cause_ && cause_ != std::errc::no_such_file_or_directory &&
         cause_ != std::errc::not_a_directory;
}

std::string SystemCauseText(const std::error_code& cause) {
  if (cause.category() == std::generic_category() || cause.category() == std::system_category()) {
    switch (cause.value()) {
      case ENOSPC:
        return "spazio su disco esaurito";
#ifdef EDQUOT
      case EDQUOT:
        return "spazio concesso all'utente sul disco esaurito";
#endif
      case EIO:
        return "errore di lettura o scrittura del disco";
      case EACCES:
      case EPERM:
        return "permesso negato";
      case EROFS:
        return "il disco è protetto in scrittura";
      case ENOENT:
        return "il file o la cartella non esiste";
      case ENOTDIR:
        return "una parte del percorso non è una cartella";
      case EISDIR:
        return "al suo posto c'è una cartella";
      case EEXIST:
        return "esiste già";
      case ELOOP:
        return "il percorso passa per un collegamento simbolico";
      case ENAMETOOLONG:
        return "il nome è troppo lungo";
      case EFBIG:
        return "il file è troppo grande";
      case EMFILE:
      case ENFILE:
        return "troppi file aperti";
      case EBUSY:
      case ETXTBSY:
        return "il file è in uso";
      default:
        break;
    }
  }
  return "errore di sistema " + std::to_string(cause.value()) + " (" + cause.message() + ")";
}

FileError ReadFailure(const fs::path& file, const std::string& reason) {
  const int error = errno;
  if (error != 0 && error != ENOENT) {
    return {"leggere il file", file, errnoText(error)};
  }
  return {"leggere il file", file, reason};
}

std::string FileErrorText(const FileError& error) {
  std::string text = "Non è stato possibile " + error.action() + ":\n\n" + error.path().string();
  if (error.cause()) {
    text += "\n\nCausa: " + error.causeText();
  }
  return text;
}

void RealFiles::writeFile(const fs::path& target, std::string_view bytes) {
  replaceWhole(target, [&](int fd) { writeAll(fd, bytes, target); });
}

void RealFiles::copyFile(const fs::path& source, const fs::path& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    throw FileError("leggere il file", source, errnoText(errno));
  }
  Descriptor input(in);
  replaceWhole(target, [&](int out) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t got = ::read(input.get(), buffer.data(), buffer.size());
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        throw FileError("leggere il file", source, errnoText(errno));
      }
      if (got == 0) {
        break;
      }
      writeAll(out, std::string_view(buffer.data(), static_cast<size_t>(got)), target);
    }
  });
}

void RealFiles::renameFile(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    throw FileError("rinominare il file", from, errnoText(errno));
  }
  syncFolder(to.has_parent_path() ? to.parent_path() : fs::path("."));
}

void RealFiles::makeFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), kPrivateFolder) != 0) {
    throw FileError("creare la cartella", folder, errnoText(errno));
  }
}

void RealFiles::removeFile(const fs::path& file) {
  if (::unlink(file.c_str()) != 0) {
    throw FileError("cancellare il file", file, errnoText(errno));
  }
}

bool PathExists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error)) && !error;
}

std::string readFile(const fs::path& file) {
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  if (!in || fs::is_directory(file, error)) {
    throw ReadFailure(file, "il file non si apre");
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw ReadFailure(file, "errore di lettura");
  }
  return bytes;
}

void removeAllFilesIn(Files& files, const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (!it->is_directory(kind) && !kind) {
      doomed.push_back(it->path());
    }
  }
  if (error) {
    throw FileError("leggere la cartella", folder, error);
  }
  for (const fs::path& file : doomed) {
    files.removeFile(file);
  }
}

fs::path copyTarget(const fs::path& source, const fs::path& destination) {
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

void copyInto(Files& files, const fs::path& source, const fs::path& target,
              const std::function<bool(const fs::path&)>& skip) {
  std::error_code error;
  if (!fs::is_directory(target, error)) {
    files.makeFolder(target);
  }
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  if (error) {
    throw FileError("leggere la cartella", source, error);
  }
  for (const fs::directory_entry& entry : entries) {
    const fs::path to = target / entry.path().filename();
    if (entry.is_symlink(error) && entry.is_directory(error)) {
      continue;  // a link to a folder could lead back into the copy itself
    }
    if (IsFolderLockFile(entry.path()) || (skip && skip(entry.path()))) {
      continue;
    }
    if (entry.is_directory(error)) {
      copyInto(files, entry.path(), to, skip);
    } else if (entry.is_regular_file(error)) {
      files.copyFile(entry.path(), to);
    }
  }
}

}  // namespace

void copyFolder(Files& files, const fs::path& source, const fs::path& destination,
                const std::function<bool(const fs::path&)>& skip) {
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    throw FileError("copiare la cartella", source, "non è una cartella");
  }
  copyInto(files, source, copyTarget(source, destination), skip);
}

void RemoveLeftoverTemporaryFiles(Files& files, const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const size_t mark = name.rfind(kTemporaryMark);
    std::error_code kind;
    if (name.front() == '.' && mark != std::string::npos &&
        name.size() == mark + kTemporaryMark.size() + kTemporaryRandom &&
        it->is_regular_file(kind)) {
      leftovers.push_back(it->path());
    }
  }
  for (const fs::path& leftover : leftovers) {
    try {
      files.removeFile(leftover);
    } catch (const FileError&) {
      // harmless where it is: nothing reads these names
    }
  }
}

bool isSameOrInside(const fs::path& inner, const fs::path& outer) {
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
