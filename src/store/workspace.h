#pragma once

#include <filesystem>
#include <string>

namespace tobrel {

/// Where the program keeps its files: the AppFolder, with LAVORO directly inside it.
/// Front ends pass the folder of their executable; tests pass a temporary folder.
struct Workspace {
  std::filesystem::path appFolder;

  [[nodiscard]] std::filesystem::path lavoro() const { return appFolder / "LAVORO"; }
  [[nodiscard]] std::filesystem::path archivio() const { return lavoro() / "ARCHIVIO"; }
  [[nodiscard]] std::filesystem::path chiavi() const { return lavoro() / "CHIAVI"; }
  [[nodiscard]] std::filesystem::path usate() const { return chiavi() / "USATE"; }
  [[nodiscard]] std::filesystem::path messaggi() const { return lavoro() / "MESSAGGI"; }
  [[nodiscard]] std::filesystem::path infoFile() const { return lavoro() / "INFO.txt"; }
  [[nodiscard]] std::filesystem::path helpFile() const { return appFolder / "Guida TOBREL.chm"; }
};

}  // namespace tobrel
