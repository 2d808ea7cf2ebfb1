/*
 * Creates a fresh, uniquely named folder under the temporary folder from a mkdtemp pattern and
 * deletes it with all its contents when the object is destroyed. Copying is deleted, so only one
 * object ever removes a given folder.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tobrel::bench {

/// A fresh empty folder under the temporary folder (TMPDIR), removed with all it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "tobrel-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, nul-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = name.data();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tobrel::bench
