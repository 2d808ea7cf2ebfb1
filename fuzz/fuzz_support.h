#pragma once

// What the fuzz targets share: a private scratch folder for the readers that take a path,
// and a check that turns a broken property into a crash that libFuzzer keeps with its input.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace tobrel::fuzz {

/// Stops the run when `holds` is false; libFuzzer saves the input that did it.
inline void Check(bool holds, std::string_view what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
  }
}

/// A fresh folder of this process (under TMPDIR), removed when the run ends normally.
inline const std::filesystem::path& ScratchFolder() {
  static const support::TempFolder folder;
  return folder.path();
}

/// Replaces `file` with `bytes`, creating its folders: for preparing an input.
inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out.flush()), "the input file could not be written");
}

/// The bytes of `file`.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every entry under `folder` but those under `skip`, by relative path: a file with its
/// bytes, a folder as "<folder>", anything else as "<other>".
inline std::map<std::string, std::string> TreeOf(const std::filesystem::path& folder,
                                                 const std::filesystem::path& skip = {}) {
  std::map<std::string, std::string> tree;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (!skip.empty() && it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string name = it->path().lexically_relative(folder).generic_string();
    if (it->is_symlink()) {
      tree[name] = "<other>";
    } else if (it->is_directory()) {
      tree[name] = "<folder>";
    } else if (it->is_regular_file()) {
      tree[name] = ReadBytes(it->path());
    } else {
      tree[name] = "<other>";
    }
  }
  return tree;
}

}  // namespace tobrel::fuzz
