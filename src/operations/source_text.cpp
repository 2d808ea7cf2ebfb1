#include "operations/source_text.h"

#include <system_error>
#include <utility>

#include "cipher/helpers.h"
#include "cipher/message_file.h"
#include "operations/cipher_texts.h"
#include "platform/files.h"

namespace tobrel {

SourceText ReadSourceText(const std::filesystem::path& chosen, Dialogs& dialogs, Files& files,
                          const Message& markInName) {
  SourceText source;
  EntryStatus found;
  try {
    found = files.status(chosen);
  } catch (const FileError& failure) {
    // A refusal of the system is told with its cause; a missing folder on the way is the
    // choice's fault.
    if (failure.isSystemFault()) {
      throw;
    }
    return source;
  }
  if (found.kind != EntryKind::File) {
    // Nothing there, a folder or a link to nothing is the choice's fault. A device or a pipe
    // cannot be measured (the system's "not supported"), and a link the system refuses to
    // follow (a loop, a permission) is told with that cause.
    if (found.kind == EntryKind::Other) {
      const std::error_code cause =
          found.linkError ? found.linkError : std::make_error_code(std::errc::not_supported);
      if (FileError failure("leggere il file", chosen, cause); failure.isSystemFault()) {
        throw failure;
      }
    }
    return source;
  }
  const std::uintmax_t length = found.size;
  if (length > kMaxTextLength) {
    dialogs.messageBox({Icon::Information, Buttons::Ok, std::string(cipher_texts::kTooLongTitle),
                        cipher_texts::TooLong(length)});
    source.outcome = Outcome::Refused;
    return source;
  }
  std::optional<std::string> baseName = BaseNameOf(chosen);
  if (!baseName) {
    return source;
  }
  if (baseName->find(kFieldMark) != std::string::npos) {
    dialogs.messageBox(markInName);
    source.outcome = Outcome::Refused;
    return source;
  }
  try {
    source.text = files.readFile(chosen, kMaxTextLength);
  } catch (const FileError& failure) {
    // A file grown past the limit since its size was read is refused quietly, as too long.
    if (failure.isSystemFault()) {
      throw;
    }
    return source;
  }
  source.baseName = std::move(*baseName);
  source.outcome = Outcome::Done;
  return source;
}

}  // namespace tobrel
