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

/// What the window remembers between operations (one CLI run holds a fresh one).
struct WindowState {
  /// The folder code as last read by start-up or by the code verification.
  std::string currentFolderCode;
  /// The folder code read at start-up; never changes afterwards.
  std::string startupFolderCode;
  /// The folder code read after the last completed replacement of the working folder.
  std::string lastImportedCode;
};

/// How an operation ended.
enum class Outcome {
  Done,       ///< it did its job
  Refused,    ///< a check stopped it, with its own message
  Cancelled,  ///< the user cancelled a dialog or answered No
  Failed,     ///< something went wrong, and the user was told
};

}  // namespace tobrel
