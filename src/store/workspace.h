#pragma once

#include <filesystem>
#include <string>

#include "store/layout.h"

namespace tobrel {

/// Where the program keeps its files: the AppFolder, with LAVORO directly inside it.
/// Front ends pass the folder of their executable; tests pass a temporary folder.
struct Workspace {
  std::filesystem::path appFolder;

  [[nodiscard]] std::filesystem::path lavoro() const { return appFolder / kLavoroFolderName; }
  [[nodiscard]] std::filesystem::path archivio() const { return lavoro() / kArchivioFolderName; }
  [[nodiscard]] std::filesystem::path chiavi() const { return lavoro() / kChiaviFolderName; }
  [[nodiscard]] std::filesystem::path usate() const { return chiavi() / kUsateFolderName; }
  [[nodiscard]] std::filesystem::path messaggi() const { return lavoro() / kMessaggiFolderName; }
  [[nodiscard]] std::filesystem::path infoFile() const { return lavoro() / kInfoFileName; }
  [[nodiscard]] std::filesystem::path helpFile() const { return appFolder / "Guida TOBREL.chm"; }
};

}  // namespace tobrel
