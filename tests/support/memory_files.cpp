/*
 * Keeps a file system in two maps from path keys to nodes: nodes_ is what every call sees now, and
 * durable_ is what a power cut would leave. The Files operations change only nodes_, after the
 * same checks on the parent and on the kind of entry that raise the system's error codes.
 * flushFolder copies one folder's direct children from nodes_ into durable_. powerCut keeps only
 * the durable entries that are reachable through durable folders, then replaces nodes_ with them.
 * The preparing calls addFolder, addFile and removeTree change both maps at once, and every lookup
 * goes through Key, so spellings that normalise alike reach the same entry.
 */
#include "support/memory_files.h"

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace tobrel::support {

namespace {

std::error_code Errc(std::errc code) {
  return std::make_error_code(code);
}

// lexically_normal keeps a trailing separator as an empty filename, so for "a/b/" parent_path
// gives "a/b", and one more step gives the wanted "a".
fs::path ParentOf(const fs::path& path) {
  const fs::path normal = path.lexically_normal();
  return normal.has_filename() ? normal.parent_path() : normal.parent_path().parent_path();
}

/// The key of the folder that holds the entry of key `key`.
std::string ParentKey(const std::string& key) {
  // Works on keys as Key makes them, with '/' separators and no trailing slash: "a/b" gives "a",
  // "/a" gives "/", and a single name such as "a" gives an empty key.
  const size_t slash = key.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : key.substr(0, slash);
}

}  // namespace

// Normalised, with generic '/' separators in UTF-8, and trailing slashes dropped so "a/b/" and
// "a/b" meet; the loop stops at one character, so a lone "/" is kept.
std::string MemoryFiles::Key(const fs::path& path) {
  std::string key = GenericUtf8OfPath(path.lexically_normal());
  while (key.size() > 1 && key.back() == '/') {
    key.pop_back();
  }
  return key;
}

// The pointer is into nodes_ and stays valid until that entry is erased or nodes_ is replaced.
const MemoryFiles::Node* MemoryFiles::find(const fs::path& path) const {
  const auto found = nodes_.find(Key(path));
  return found == nodes_.end() ? nullptr : &found->second;
}

void MemoryFiles::addFolder(const fs::path& folder) {
  const fs::path normal = folder.lexically_normal();
  fs::path built;
  // Builds the path one part at a time, so "a/b/c" marks "a", "a/b" and "a/b/c" as folders in both
  // maps; the root part "/" and the empty part a trailing separator leaves are not entered.
  for (const fs::path& part : normal) {
    built /= part;
    if (!part.empty() && part != "/") {
      nodes_[Key(built)].folder = true;
      durable_[Key(built)].folder = true;
    }
  }
}

void MemoryFiles::addFile(const fs::path& file, std::string_view bytes) {
  // The parent chain is made first, so the file is still reachable after a powerCut; an existing
  // entry at the key is overwritten in both maps.
  addFolder(ParentOf(file));
  nodes_[Key(file)] = Node{false, std::string(bytes)};
  durable_[Key(file)] = Node{false, std::string(bytes)};
}

void MemoryFiles::removeTree(const fs::path& folder) {
  const std::string key = Key(folder);
  // Matches the key itself and the keys that continue with "/", so removing "a/b" keeps "a/bc".
  const auto inside = [&key](const auto& entry) {
    return entry.first == key || entry.first.starts_with(key + "/");
  };
  std::erase_if(nodes_, inside);
  std::erase_if(durable_, inside);
}

// Durable children that are gone from nodes_ are dropped first and every current child is then
// copied, so removals and renames in the folder persist too. Deeper entries and the folder's own
// entry are untouched; they need flushes of their own folders.
void MemoryFiles::flushFolder(const fs::path& folder) {
  const Node* node = find(folder);
  if (node == nullptr || !node->folder) {
    return;  // as the real one: nothing to flush, and no failure
  }
  const std::string key = Key(folder);
  std::erase_if(durable_, [&key](const auto& entry) { return ParentKey(entry.first) == key; });
  for (const auto& [path, child] : nodes_) {
    if (ParentKey(path) == key) {
      durable_[path] = child;
    }
  }
}

void MemoryFiles::powerCut() {
  // An entry survives when it is durable and so is every folder on the way to it: a folder
  // whose own entry was never flushed takes its flushed entries with it.
  const auto reachable = [this](const std::string& key) {
    // Climbs from the parent, e.g. "a/b/f" checks "a/b" and then "a"; it stops before the empty
    // key or "/", so a top-level entry needs no durable parent.
    for (std::string up = ParentKey(key); !up.empty() && up != "/"; up = ParentKey(up)) {
      const auto found = durable_.find(up);
      if (found == durable_.end() || !found->second.folder) {
        return false;
      }
    }
    return true;
  };
  std::erase_if(durable_, [&reachable](const auto& entry) { return !reachable(entry.first); });
  // durable_ now holds only reachable entries, so a second powerCut changes nothing.
  nodes_ = durable_;
}

std::string MemoryFiles::snapshot() const {
  std::string lines;
  // Folders are left out, and the map's order sorts the lines by key; an empty file still gives a
  // "key=" line.
  for (const auto& [key, node] : nodes_) {
    if (!node.folder) {
      lines += key + "=" + node.bytes + "\n";
    }
  }
  return lines;
}

EntryStatus MemoryFiles::status(const fs::path& path) {
  const Node* node = find(path);
  if (node == nullptr) {
    return {};
  }
  // Folders report size 0 and files the length of their bytes; a missing path gives the default
  // EntryStatus.
  return {node->folder ? EntryKind::Folder : EntryKind::File, false,
          node->folder ? 0 : node->bytes.size()};
}

const MemoryFiles::Node& MemoryFiles::existingFile(const char* action, const fs::path& path) const {
  const Node* node = find(path);
  if (node == nullptr) {
    throw FileError(action, path, "il file non esiste o non si apre");
  }
  if (node->folder) {
    throw FileError(action, path, Errc(std::errc::is_a_directory));
  }
  return *node;
}

// Gives the whole file when it is shorter than most; substr from position 0 never throws.
std::string MemoryFiles::readStart(const fs::path& file, std::size_t most) {
  return existingFile("leggere il file", file).bytes.substr(0, most);
}

std::string MemoryFiles::readAt(const fs::path& file, std::uintmax_t offset, std::size_t count) {
  const std::string& bytes = existingFile("leggere il file", file).bytes;
  // An offset at or past the end gives an empty string instead of substr's out_of_range; otherwise
  // at most count bytes, e.g. offset 3 and count 10 on 5 bytes gives the last 2.
  return offset < bytes.size() ? bytes.substr(static_cast<std::size_t>(offset), count)
                               : std::string();
}

std::vector<FolderEntry> MemoryFiles::listFolder(const fs::path& folder) {
  const Node* node = find(folder);
  if (node == nullptr || !node->folder) {
    throw FileError(
        "leggere la cartella", folder,
        Errc(node == nullptr ? std::errc::no_such_file_or_directory : std::errc::not_a_directory));
  }
  const std::string key = Key(folder);
  std::vector<FolderEntry> entries;
  for (const auto& [path, child] : nodes_) {
    // Only direct children pass; the path != key test keeps out the folder itself when its key is
    // its own parent, as "/" is.
    if (Key(ParentOf(PathFromUtf8(path))) == key && path != key) {
      entries.push_back({folder / PathFromUtf8(path).filename(),
                         {child.folder ? EntryKind::Folder : EntryKind::File, false,
                          child.folder ? 0 : child.bytes.size()}});
    }
  }
  // Sorting by path gives a stable order; each result is folder / name, keeping the caller's
  // spelling of folder.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
  return entries;
}

void MemoryFiles::checkFileTarget(const char* action, const fs::path& path) const {
  const Node* parent = find(ParentOf(path));
  if (parent == nullptr || !parent->folder) {
    throw FileError(action, path, Errc(std::errc::no_such_file_or_directory));
  }
  // An existing file passes, so writing, copying or renaming onto it replaces it.
  const Node* node = find(path);
  if (node != nullptr && node->folder) {
    throw FileError(action, path, Errc(std::errc::is_a_directory));
  }
}

void MemoryFiles::writeFile(const fs::path& target, std::string_view bytes) {
  checkFileTarget("creare il file", target);
  nodes_[Key(target)] = Node{false, std::string(bytes)};
}

void MemoryFiles::copyFile(const fs::path& source, const fs::path& target) {
  // The bytes are copied out before the target is written, so copying a file onto itself leaves it
  // as it was.
  const std::string bytes = existingFile("leggere il file", source).bytes;
  checkFileTarget("creare il file", target);
  nodes_[Key(target)] = Node{false, bytes};
}

void MemoryFiles::renameFile(const fs::path& from, const fs::path& to) {
  // A copy, not a reference, because the erase below frees the node existingFile returns.
  const Node moving = existingFile("rinominare il file", from);
  checkFileTarget("rinominare il file", to);
  nodes_.erase(Key(from));
  nodes_[Key(to)] = moving;
}

// Makes one level only, and fails with file_exists whether a file or a folder holds the name; the
// new folder is not durable until its parent is flushed.
void MemoryFiles::makeFolder(const fs::path& folder) {
  const Node* parent = find(ParentOf(folder));
  if (parent == nullptr || !parent->folder) {
    throw FileError("creare la cartella", folder, Errc(std::errc::no_such_file_or_directory));
  }
  if (find(folder) != nullptr) {
    throw FileError("creare la cartella", folder, Errc(std::errc::file_exists));
  }
  nodes_[Key(folder)].folder = true;
}

void MemoryFiles::removeFile(const fs::path& file) {
  // Throws for a missing path or a folder, so no folder is removed this way.
  existingFile("cancellare il file", file);
  nodes_.erase(Key(file));
}

std::unique_ptr<HeldLock> MemoryFiles::lockFolder(const fs::path& folder) {
  // Holds a reference to locked_, so it must not outlive this MemoryFiles; its destructor frees
  // the lock.
  class Held final : public HeldLock {
   public:
    Held(std::set<std::string>& locked, std::string key) : locked_(locked), key_(std::move(key)) {}
    ~Held() override { locked_.erase(key_); }

   private:
    std::set<std::string>& locked_;
    std::string key_;
  };
  const fs::path file = folder / std::string(kFolderLockName);
  const Node* node = find(file);
  if (node != nullptr && node->folder) {
    throw FileError("aprire il file", file, std::make_error_code(std::errc::is_a_directory));
  }
  if (node == nullptr) {
    // Goes through writeFile, so a missing folder fails the same way a write would.
    writeFile(file, "");
  }
  std::string key = Key(folder);
  // The key is normalised, so two spellings of one folder refuse each other.
  if (!locked_.insert(key).second) {
    throw FolderBusy("the folder is locked by another holder: " + key);
  }
  return std::make_unique<Held>(locked_, std::move(key));
}

}  // namespace tobrel::support
