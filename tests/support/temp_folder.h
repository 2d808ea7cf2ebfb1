#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tobrel::support {

/// A fresh empty folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Creates the symbolic link `link` to `target` (a folder when `folder`). Answers false,
/// creating nothing, where links need rights that a test run does not have (Windows): the
/// test then checks the rest of its cases.
bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link,
                 bool folder = false);

/// True when only the user can use `path`: mode 0700 for a folder and 0600 for a file on
/// POSIX; on Windows an access list that allows the user and the system alone.
bool IsPrivate(const std::filesystem::path& path);

/// Writes `bytes` to `file`, creating its folders; for preparing fixtures.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

/// Copies every file and folder under `from` into the existing folder `to`, which holds none
/// of their names. Unlike std::filesystem::copy it also fills a folder that exists already
/// under MinGW, whose library refuses that with "File exists". Throws on any failure.
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);

/// The bytes of `file`; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

/// Every file under `folder` with its bytes, as "relative/path=bytes" lines, sorted: two
/// snapshots compare equal exactly when the trees hold the same files with the same bytes.
std::string Snapshot(const std::filesystem::path& folder);

}  // namespace tobrel::support
