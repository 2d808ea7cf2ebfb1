#include "store/store_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/files.h"
#include "store/layout.h"
#include "store/number.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

/// The size of a regular file, refused when it is too large to be a store file.
std::uintmax_t CheckedSize(Files& files, const fs::path& file, std::uintmax_t limit) {
  const std::uintmax_t size = RequireFile(files, file, "il file non esiste o non si apre").size;
  if (size > limit) {
    throw FileError("leggere il file", file, "il file è troppo grande");
  }
  return size;
}

/// Walks the lines of a text as SplitLines cuts them. Each kind of line end is searched
/// with memchr, and where it was found is kept until the walk passes it, so the text is
/// scanned at most once for each kind instead of byte by byte.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

  [[nodiscard]] bool done() const { return at_ >= bytes_.size(); }

  /// The next line, without its end; only while !done().
  std::string_view next() {
    const size_t end = std::min(nextOf('\r', carriageReturn_), nextOf('\n', lineFeed_));
    const std::string_view line = bytes_.substr(at_, end - at_);
    at_ = end + 1;
    if (end < bytes_.size() && bytes_[end] == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') {
      ++at_;
    }
    return line;
  }

  /// Where the next line begins: the size of the text once done.
  [[nodiscard]] size_t position() const { return std::min(at_, bytes_.size()); }

 private:
  /// The place of the first `c` at or after the cursor, or the size of the text.
  size_t nextOf(char c, size_t& found) {
    if (found == kNotSearched || found < at_) {
      const void* hit = std::memchr(bytes_.data() + at_, c, bytes_.size() - at_);
      found = hit == nullptr ? bytes_.size()
                             : static_cast<size_t>(static_cast<const char*>(hit) - bytes_.data());
    }
    return found;
  }

  std::string_view bytes_;
  size_t at_ = 0;
  // Where each kind of line end was last found; stale once the cursor has passed it.
  static constexpr size_t kNotSearched = std::string_view::npos;
  size_t carriageReturn_ = kNotSearched;
  size_t lineFeed_ = kNotSearched;
};

StoreSide SideOf(const Workspace& workspace, const StoreSideNames& names) {
  const fs::path chiavi = workspace.chiavi();
  return {chiavi / names.keyList, chiavi / names.counter, chiavi / names.position,
          workspace.archivio() / names.archive};
}

}  // namespace

StoreSide EncryptionSide(const Workspace& workspace) {
  return SideOf(workspace, kEncryptionSideNames);
}

StoreSide DecryptionSide(const Workspace& workspace) {
  return SideOf(workspace, kDecryptionSideNames);
}

fs::path UsedKeyFile(const Workspace& workspace, std::uint64_t messageNumber) {
  return workspace.usate() / (std::to_string(messageNumber) + ".txt");
}

fs::path JournalFile(const Workspace& workspace) {
  return workspace.chiavi() / kJournalFileName;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  LineCursor cursor(bytes);
  while (!cursor.done()) {
    lines.emplace_back(cursor.next());
  }
  return lines;
}

std::vector<std::string_view> FirstLines(std::string_view bytes, std::uint64_t count) {
  std::vector<std::string_view> lines;
  LineCursor cursor(bytes);
  while (lines.size() < count && !cursor.done()) {
    lines.push_back(cursor.next());
  }
  return lines;
}

std::string_view FirstLine(std::string_view bytes) {
  size_t end = 0;
  while (end < bytes.size() && !IsLineEnd(bytes[end])) {
    ++end;
  }
  return bytes.substr(0, end);
}

std::string TextLine(std::string_view text) {
  std::string line(text);
  line += kLineEnd;
  return line;
}

std::string NumberLine(std::uint64_t number) {
  return " " + std::to_string(number) + " " + std::string(kLineEnd);
}

std::string LinesFile(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) {
    size += line.size() + kLineEnd.size();
  }
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) {
    bytes += line;
    bytes += kLineEnd;
  }
  return bytes;
}

std::vector<std::string> KeyListAfterTaking(std::vector<std::string> lines, std::size_t taken) {
  lines.erase(lines.begin(),
              lines.begin() + static_cast<std::ptrdiff_t>(std::min(taken, lines.size())));
  lines.emplace_back();
  return lines;
}

std::string KeyListFileAfterTaking(std::string_view bytes, std::size_t taken) {
  LineCursor cursor(bytes);
  for (std::size_t i = 0; i < taken && !cursor.done(); ++i) {
    cursor.next();
  }
  std::string file;
  // Exact for a list whose lines all end with CR LF, as every list written here does.
  file.reserve(bytes.size() - cursor.position() + 2 * kLineEnd.size());
  while (!cursor.done()) {
    file += cursor.next();
    file += kLineEnd;
  }
  file += kLineEnd;
  return file;
}

NumberItem ParseNumberItem(std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size() && (IsBlank(bytes[start]) || IsLineEnd(bytes[start]))) {
    ++start;
  }
  std::string_view item = FirstLine(bytes.substr(start));
  while (!item.empty() && IsBlank(item.back())) {
    item.remove_suffix(1);
  }
  NumberItem result;
  result.present = !item.empty();
  if (result.present) {
    result.value = LeadingNumber(item);
  }
  return result;
}

std::string ReadStoreFile(Files& files, const fs::path& file) {
  CheckedSize(files, file, kMaxStoreFileBytes);
  return files.readFile(file, kMaxStoreFileBytes);
}

std::vector<std::string> ReadKeyList(Files& files, const fs::path& file) {
  return SplitLines(ReadStoreFile(files, file));
}

std::string ReadFirstLine(Files& files, const fs::path& file) {
  return std::string(FirstLine(ReadStoreFile(files, file)));
}

bool HasKeyOnTop(Files& files, const fs::path& file) {
  try {
    CheckedSize(files, file, kMaxStoreFileBytes);
    // A first line that long has no line end among its first kMinKeyLength bytes: the rest
    // of the list is not read for this check.
    return FirstLine(files.readStart(file, kMinKeyLength)).size() >= kMinKeyLength;
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      throw;
    }
    return false;
  }
}

NumberItem ReadNumberFile(Files& files, const fs::path& file) {
  return ParseNumberItem(ReadStoreFile(files, file));
}

ArchiveWindow ReadArchiveWindow(Files& files, const fs::path& file, std::uint64_t place,
                                std::size_t count) {
  ArchiveWindow result;
  result.length = CheckedSize(files, file, std::numeric_limits<std::uintmax_t>::max());
  // Read even when the window lies outside the text: a text that cannot be read says so.
  const bool inside = place != 0 && place <= result.length;
  const std::uint64_t available = inside ? result.length - (place - 1) : 0;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, available));
  result.window = files.readAt(file, inside ? place - 1 : 0, wanted);
  if (result.window.size() != wanted) {
    throw FileError("leggere il file", file, "errore di lettura");
  }
  return result;
}

}  // namespace tobrel
