#pragma once

#include <filesystem>
#include <string>

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// A text chosen for encryption or for the verification copy, after its checks.
struct SourceText {
  /// Done: `text` and `baseName` are set. Refused: a check's message was shown.
  /// Failed: the file is missing, no file, or its name is too short; nothing was shown.
  Outcome outcome = Outcome::Failed;
  std::string text;
  std::string baseName;
};

/// Reads the chosen file through `files` as encryption and the verification copy do. Its size is
/// checked before it is read, so a file of gigabytes is refused at once with the over-length
/// message; a BaseName that holds © is refused with `markInName`. A look or read the system
/// refuses (FileError::isSystemFault: an input/output error, a permission, a link it will
/// not follow) throws that FileError, for the caller to tell with its cause.
SourceText ReadSourceText(const std::filesystem::path& chosen, Dialogs& dialogs, Files& files,
                          const Message& markInName);

}  // namespace tobrel
