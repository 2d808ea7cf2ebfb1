#include "operations/source_text.h"

#include <system_error>
#include <utility>

#include "cipher/helpers.h"
#include "cipher/message_file.h"
#include "operations/cipher_texts.h"
#include "platform/files.h"

namespace tobrel {

SourceText ReadSourceText(const std::filesystem::path& chosen, Dialogs& dialogs,
                          const Message& markInName) {
  SourceText source;
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(chosen, error);
  if (error) {
    // A refusal of the system is told with its cause; a missing file, or a folder, is the
    // choice's fault.
    if (FileError failure("leggere il file", chosen, error);
        failure.isSystemFault() && error != std::errc::is_a_directory) {
      source.fault = std::move(failure);
    }
    return source;
  }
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
    source.text = ReadFile(chosen);
  } catch (const FileError& failure) {
    if (failure.isSystemFault()) {
      source.fault = failure;
    }
    return source;
  }
  if (source.text.size() > kMaxTextLength) {  // the file grew since its size was read
    return SourceText{};
  }
  source.baseName = std::move(*baseName);
  source.outcome = Outcome::Done;
  return source;
}

}  // namespace tobrel
