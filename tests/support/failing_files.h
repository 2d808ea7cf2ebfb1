#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "support/memory_files.h"

namespace tobrel::support {

/// Thrown by FailingFiles to stop an operation right after a change, as a power cut would.
/// It derives from nothing the operations catch, so it always reaches the test.
struct Interrupted {
  int change;
};

/// Every read and change passed on to another Files (the real one unless told), for test
/// doubles that change one or two of them.
class ForwardingFiles : public Files {
 public:
  ForwardingFiles() : inner_(real_) {}
  explicit ForwardingFiles(Files& inner) : inner_(inner) {}

  EntryStatus status(const std::filesystem::path& path) override { return inner_.status(path); }
  std::string readStart(const std::filesystem::path& file, std::size_t most) override {
    return inner_.readStart(file, most);
  }
  std::string readAt(const std::filesystem::path& file, std::uintmax_t offset,
                     std::size_t count) override {
    return inner_.readAt(file, offset, count);
  }
  std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) override {
    return inner_.listFolder(folder);
  }
  void writeFile(const std::filesystem::path& target, std::string_view bytes) override {
    inner_.writeFile(target, bytes);
  }
  void copyFile(const std::filesystem::path& source, const std::filesystem::path& target) override {
    inner_.copyFile(source, target);
  }
  void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
    inner_.renameFile(from, to);
  }
  void makeFolder(const std::filesystem::path& folder) override { inner_.makeFolder(folder); }
  void removeFile(const std::filesystem::path& file) override { inner_.removeFile(file); }
  void flushFolder(const std::filesystem::path& folder) override { inner_.flushFolder(folder); }
  std::unique_ptr<HeldLock> lockFolder(const std::filesystem::path& folder) override {
    return inner_.lockFolder(folder);
  }

 private:
  RealFiles real_;
  Files& inner_;
};

/// The file system of `inner` (the real one unless told), with one of its changes, counted
/// from 1, made to fail (FileError, nothing changed) or made to be the last before the
/// program "stops" (Interrupted), and one of its reads, counted apart, made to fail.
class FailingFiles final : public Files {
 public:
  FailingFiles() : inner_(real_) {}
  explicit FailingFiles(Files& inner) : inner_(inner) {}

  /// Makes the n-th change fail; 0 means no change fails.
  void failAt(int n) { failAt_ = n; }
  /// Makes the n-th read (status, read or listing) fail; 0 means no read fails.
  void failReadAt(int n) { failReadAt_ = n; }
  /// Makes the failing change or read fail as the system would with `cause` (ENOSPC, EIO
  /// ...) instead of with a reason of the test's own.
  void failWith(std::error_code cause) { cause_ = cause; }
  /// Throws Interrupted right after the n-th change is done; 0 means never.
  void stopAfter(int n) { stopAfter_ = n; }
  /// Counts each flush as a change too, one that never fails: the program can then also be
  /// stopped between two flushes with no change between them.
  void countFlushes() { countFlushes_ = true; }
  /// How many changes were asked for so far (the failed one included).
  [[nodiscard]] int changes() const { return changes_; }
  /// How many reads were asked for so far (the failed one included).
  [[nodiscard]] int reads() const { return reads_; }
  /// True once the read or change chosen to fail, or to be the last, was reached: false
  /// after a run that went its whole way untouched.
  [[nodiscard]] bool struck() const {
    return (failAt_ > 0 && changes_ >= failAt_) || (stopAfter_ > 0 && changes_ >= stopAfter_) ||
           (failReadAt_ > 0 && reads_ >= failReadAt_);
  }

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
  /// Passed on; it never fails, as the real one never does, and counts as a change only
  /// after countFlushes().
  void flushFolder(const std::filesystem::path& folder) override;
  /// Passed on, neither counted nor failed: the lock comes before any change.
  std::unique_ptr<HeldLock> lockFolder(const std::filesystem::path& folder) override {
    return inner_.lockFolder(folder);
  }

 private:
  template <typename Change>
  void change(const std::filesystem::path& path, Change&& doIt);
  void read(const std::filesystem::path& path, const char* action = "leggere il file");
  [[noreturn]] void fail(const char* action, const std::filesystem::path& path) const;

  RealFiles real_;
  Files& inner_;
  std::error_code cause_;
  int failAt_ = 0;
  int failReadAt_ = 0;
  int stopAfter_ = 0;
  bool countFlushes_ = false;
  int changes_ = 0;
  int reads_ = 0;
};

/// What ForEachFault does to the n-th step of a run.
enum class Fault {
  FailChange,       ///< the n-th change fails
  StopAfterChange,  ///< the program stops right after the n-th change (Interrupted)
  FailRead,         ///< the n-th read fails
};

/// Runs `run` with a fresh FailingFiles upset by `fault` at n = 1, 2 ..., until a run is no
/// longer struck (it made fewer than n changes, or reads): that untouched run is the last.
/// `run` gets the files and n; it catches Interrupted itself, to check what a stop left.
/// The files of each run pass everything on to `inner` (the real file system unless told).
void ForEachFault(Fault fault, const std::function<void(FailingFiles& files, int n)>& run,
                  Files* inner = nullptr);

/// The power-cut proof of a run. For n = 1, 2 ...: a fresh MemoryFiles is filled by
/// `prepare`, `run` works on it until right after its n-th change, the power is cut there
/// (MemoryFiles::powerCut: whatever was not flushed is lost) and `check` gets what is left,
/// with n. The run that makes fewer than n changes goes its whole way untouched; it too is
/// cut once it returns and checked, and it is the last. Flushes count as changes here: two
/// flushes in a row can be cut apart, the first done and the second not.
void ForEachPowerCut(const std::function<void(MemoryFiles& files)>& prepare,
                     const std::function<void(Files& files)>& run,
                     const std::function<void(MemoryFiles& left, int n)>& check);

}  // namespace tobrel::support
