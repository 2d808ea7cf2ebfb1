#include "support/failing_files.h"

namespace tobrel::support {

template <typename Change>
void FailingFiles::change(const std::filesystem::path& path, Change&& doIt) {
  ++changes_;
  if (changes_ == failAt_) {
    if (cause_) {
      throw FileError("scrivere il file", path, cause_);
    }
    throw FileError("scrivere il file", path, "failure injected by the test");
  }
  doIt();
  if (changes_ == stopAfter_) {
    throw Interrupted{changes_};
  }
}

void FailingFiles::writeFile(const std::filesystem::path& target, std::string_view bytes) {
  change(target, [&] { real_.writeFile(target, bytes); });
}

void FailingFiles::copyFile(const std::filesystem::path& source,
                            const std::filesystem::path& target) {
  change(target, [&] { real_.copyFile(source, target); });
}

void FailingFiles::renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  change(to, [&] { real_.renameFile(from, to); });
}

void FailingFiles::makeFolder(const std::filesystem::path& folder) {
  change(folder, [&] { real_.makeFolder(folder); });
}

void FailingFiles::removeFile(const std::filesystem::path& file) {
  change(file, [&] { real_.removeFile(file); });
}

}  // namespace tobrel::support
