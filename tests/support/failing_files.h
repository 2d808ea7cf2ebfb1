#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/files.h"

namespace tobrel::support {

/// Thrown by FailingFiles to stop an operation right after a change, as a power cut would.
/// It derives from nothing the operations catch, so it always reaches the test.
struct Interrupted {
  int change;
};

/// Real file changes, counted from 1, with one of them made to fail (FileError, nothing
/// changed) or made to be the last before the program "stops" (Interrupted).
class FailingFiles final : public Files {
 public:
  /// Makes the n-th change fail; 0 means no change fails.
  void failAt(int n) { failAt_ = n; }
  /// Makes the failing change fail as the system would with `cause` (ENOSPC, EIO ...)
  /// instead of with a reason of the test's own.
  void failWith(std::error_code cause) { cause_ = cause; }
  /// Throws Interrupted right after the n-th change is done; 0 means never.
  void stopAfter(int n) { stopAfter_ = n; }
  /// How many changes were asked for so far (the failed one included).
  [[nodiscard]] int changes() const { return changes_; }

  void writeFile(const std::filesystem::path& target, std::string_view bytes) override;
  void copyFile(const std::filesystem::path& source, const std::filesystem::path& target) override;
  void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void makeFolder(const std::filesystem::path& folder) override;
  void removeFile(const std::filesystem::path& file) override;

 private:
  template <typename Change>
  void change(const std::filesystem::path& path, Change&& doIt);

  RealFiles real_;
  std::error_code cause_;
  int failAt_ = 0;
  int stopAfter_ = 0;
  int changes_ = 0;
};

}  // namespace tobrel::support
