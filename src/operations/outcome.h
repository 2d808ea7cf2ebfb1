#pragma once

#include <string>

namespace tobrel {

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
  /// Something went wrong. Most failures were shown to the user; a few end without a word
  /// on purpose, as a cancelled dialog does (a chosen file that is no message, a counter
  /// that cannot be read), so a caller must not take Failed to mean a message was shown.
  Failed,
};

}  // namespace tobrel
