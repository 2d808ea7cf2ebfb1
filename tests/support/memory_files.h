#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tobrel::support {

/// A file system held in memory, for unit tests that need no disk: files with their bytes
/// and folders, failing as the real one does (a missing parent, a name taken by a folder, a
/// missing file) with the same system error codes. Paths are compared as written after
/// lexical normalisation; it knows no links.
///
/// It also knows what a power cut would leave. A file's content is durable as soon as
/// writeFile or copyFile returns (the real one flushes it before the rename); a folder's
/// entries (files created, replaced, renamed or removed in it, folders made in it) are
/// durable only as they stood at the last flushFolder of that folder, and a folder whose own
/// entry is not durable is lost with all it holds. What addFolder and addFile prepare is
/// durable at once. powerCut() drops everything else.
class MemoryFiles final : public Files {
 public:
  /// Creates `folder` and every folder above it, durably; for preparing a test.
  void addFolder(const std::filesystem::path& folder);
  /// Creates or replaces `file` with `bytes`, and the folders above it, durably; for
  /// preparing a test.
  void addFile(const std::filesystem::path& file, std::string_view bytes);
  /// Forgets every file and folder.
  void clear() {
    nodes_.clear();
    durable_.clear();
  }
  /// Takes every file and folder of `model`, and what of them is durable: a prepared state
  /// loaded again for each run, without building it anew.
  void loadFrom(const MemoryFiles& model) {
    nodes_ = model.nodes_;
    durable_ = model.durable_;
  }
  /// Makes everything as it stands durable, as if every folder had been flushed; for
  /// preparing a test.
  void makeDurable() { durable_ = nodes_; }
  /// Forgets `folder` and everything under it, durably; for preparing a test.
  void removeTree(const std::filesystem::path& folder);
  /// Every file with its bytes, as "path=bytes" lines in the order of their paths: the
  /// current state, flushed or not.
  [[nodiscard]] std::string snapshot() const;
  /// Loses, as a power cut would, every change not yet made durable: afterwards the files
  /// are what a restarted program would find.
  void powerCut();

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
  /// One holder at a time per folder, as the real lock: a second one is refused
  /// (FolderBusy) until the first is gone. The lock file is made when missing.
  std::unique_ptr<HeldLock> lockFolder(const std::filesystem::path& folder) override;

 private:
  struct Node {
    bool folder = false;
    std::string bytes;
  };
  static std::string Key(const std::filesystem::path& path);
  [[nodiscard]] const Node* find(const std::filesystem::path& path) const;
  /// Throws as the system would unless `path`'s parent is a folder and `path` no folder.
  void checkFileTarget(const char* action, const std::filesystem::path& path) const;
  const Node& existingFile(const char* action, const std::filesystem::path& path) const;

  using Nodes = std::map<std::string, Node>;
  Nodes nodes_;                   ///< what the program sees now
  Nodes durable_;                 ///< each folder's entries as they were last flushed
  std::set<std::string> locked_;  ///< the folders whose lock is held
};

}  // namespace tobrel::support
