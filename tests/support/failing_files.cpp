/*
 * Injects faults into file operations for tests. Every change passes through change(), which
 * counts it and may throw FileError before passing it on or Interrupted after. Reads are counted
 * apart by read(). ForEachFault and ForEachPowerCut rerun a test with the fault set at step 1, 2
 * and so on, until a run ends without reaching it.
 */
#include "support/failing_files.h"

#include <stdexcept>

namespace tobrel::support {

void FailingFiles::fail(const char* action, const std::filesystem::path& path) const {
  // cause_ stays a default error_code, which tests false, until failWith sets it, so without
  // failWith the message is the test's own.
  if (cause_) {
    throw FileError(action, path, cause_);
  }
  throw FileError(action, path, "failure injected by the test");
}

template <typename Change>
void FailingFiles::change(const std::filesystem::path& path, Change&& doIt) {
  ++changes_;
  // Failing before doIt leaves the inner files unchanged: with failAt(3), two changes go through
  // and the third throws without being made.
  if (changes_ == failAt_) {
    fail("scrivere il file", path);
  }
  doIt();
  // The check comes after doIt, so the n-th change is fully made before Interrupted is thrown.
  if (changes_ == stopAfter_) {
    throw Interrupted{changes_};
  }
}

void FailingFiles::read(const std::filesystem::path& path, const char* action) {
  ++reads_;
  if (reads_ == failReadAt_) {
    fail(action, path);
  }
}

EntryStatus FailingFiles::status(const std::filesystem::path& path) {
  read(path);
  return inner_.status(path);
}

std::string FailingFiles::readStart(const std::filesystem::path& file, std::size_t most) {
  read(file);
  return inner_.readStart(file, most);
}

std::string FailingFiles::readAt(const std::filesystem::path& file, std::uintmax_t offset,
                                 std::size_t count) {
  read(file);
  return inner_.readAt(file, offset, count);
}

std::vector<FolderEntry> FailingFiles::listFolder(const std::filesystem::path& folder) {
  read(folder, "leggere la cartella");  // as RealFiles tells a listing it cannot make
  return inner_.listFolder(folder);
}

void FailingFiles::writeFile(const std::filesystem::path& target, std::string_view bytes) {
  change(target, [&] { inner_.writeFile(target, bytes); });
}

void FailingFiles::copyFile(const std::filesystem::path& source,
                            const std::filesystem::path& target) {
  change(target, [&] { inner_.copyFile(source, target); });
}

void FailingFiles::renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  change(to, [&] { inner_.renameFile(from, to); });
}

void FailingFiles::makeFolder(const std::filesystem::path& folder) {
  change(folder, [&] { inner_.makeFolder(folder); });
}

void FailingFiles::removeFile(const std::filesystem::path& file) {
  change(file, [&] { inner_.removeFile(file); });
}

void FailingFiles::flushFolder(const std::filesystem::path& folder) {
  inner_.flushFolder(folder);
  // The && means a flush is counted only after countFlushes(). failAt_ is never checked here, so a
  // flush never fails.
  if (countFlushes_ && ++changes_ == stopAfter_) {
    throw Interrupted{changes_};
  }
}

void ForEachFault(Fault fault, const std::function<void(FailingFiles& files, int n)>& run,
                  Files* inner) {
  RealFiles real;
  // A run struck at every n would loop for ever: no operation makes this many steps.
  constexpr int kMostSteps = 100000;
  for (int n = 1; n <= kMostSteps; ++n) {
    // Each n gets a new FailingFiles, so both counters restart from zero.
    FailingFiles files(inner != nullptr ? *inner : real);
    switch (fault) {
      case Fault::FailChange:
        files.failAt(n);
        break;
      case Fault::StopAfterChange:
        files.stopAfter(n);
        break;
      case Fault::FailRead:
        files.failReadAt(n);
        break;
    }
    run(files, n);
    // An untouched run made fewer steps than n, so every larger n would be untouched too. That run
    // is the last.
    if (!files.struck()) {
      return;
    }
  }
  throw std::logic_error("ForEachFault: the run never ended untouched");
}

void ForEachPowerCut(const std::function<void(MemoryFiles& files)>& prepare,
                     const std::function<void(Files& files)>& run,
                     const std::function<void(MemoryFiles& left, int n)>& check) {
  constexpr int kMostSteps = 100000;
  for (int n = 1; n <= kMostSteps; ++n) {
    MemoryFiles memory;
    prepare(memory);
    FailingFiles files(memory);
    files.stopAfter(n);
    files.countFlushes();
    try {
      // Only Interrupted is caught. Any other exception from run leaves the loop and reaches the
      // caller.
      run(files);
    } catch (const Interrupted&) {
      // the power goes right after the n-th change
    }
    // The untouched last run is cut too, so check also sees what a complete run leaves after power
    // loss.
    memory.powerCut();
    check(memory, n);
    if (!files.struck()) {
      return;
    }
  }
  throw std::logic_error("ForEachPowerCut: the run never ended untouched");
}

}  // namespace tobrel::support
