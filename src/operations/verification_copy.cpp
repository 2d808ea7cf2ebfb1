#include "operations/verification_copy.h"

#include <filesystem>
#include <string>

#include "cipher/message_file.h"
#include "operations/cipher_texts.h"
#include "operations/operation_messages.h"
#include "operations/recovery.h"
#include "operations/source_text.h"
#include "platform/utf8_path.h"
#include "store/layout.h"
#include "store/store_update.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

namespace texts = verification_texts;

/// Stands where a message's key bytes stand, so the copy goes through the same numbers.
constexpr int kMask = 312;

/// Reads the number file back into text with the one writer that decryption uses, so the
/// copy holds the very bytes a decrypted message would.
std::optional<std::string> RebuildText(Files& files, const fs::path& numberFile) {
  MessageFileReader reader(files, numberFile);
  const std::optional<double> count = reader.readCount();
  if (!count) {
    return std::nullopt;
  }
  return DecryptedTextBytes(reader, *count, [] { return kMask; });
}

}  // namespace

fs::path VerificationNumberFile(const Workspace& workspace) {
  return workspace.messaggi() / kVerificationNumberFileName;
}

Outcome MakeVerificationCopy(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  // The copy touches no key, but a MESSAGGI that is a link must not lead it elsewhere.
  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }
  const fs::path chosen =
      dialogs.openFile({workspace.appFolder, std::string(cipher_texts::kChooseSourceTitle),
                        std::string(cipher_texts::kSourceFilter)});
  if (chosen.empty()) {
    return Outcome::Cancelled;
  }
  const Message markInName{Icon::Information, Buttons::Ok, std::string(texts::kMarkInNameTitle),
                           std::string(texts::kMarkInName)};
  const OperationMessages messages(dialogs, cipher_texts::kErrorTitle);
  const auto failed = [&](const FileError& failure) {
    return messages.notDone(failure, texts::kFailed);
  };
  SourceText source;
  try {
    source = ReadSourceText(chosen, dialogs, files, markInName);
  } catch (const FileError& failure) {
    return failed(failure);
  }
  if (source.outcome == Outcome::Failed) {
    return failed(FileError("leggere il file", chosen, "non leggibile o nome troppo corto"));
  }
  if (source.outcome != Outcome::Done) {
    return source.outcome;
  }

  const fs::path numberFile = VerificationNumberFile(workspace);
  const fs::path copy = workspace.messaggi() / PathFromUtf8(VerificationCopyName(source.baseName));
  try {
    // Nothing here is flushed: the copy can always be made again from its text, and a number
    // file a cut brings back is removed at the next start.
    files.writeFile(numberFile, MessageFileBytes(source.text, [] { return kMask; }));
    std::optional<std::string> rebuilt;
    try {
      rebuilt = RebuildText(files, numberFile);
      if (!rebuilt) {
        throw FileError("leggere il file", numberFile, "numeri non validi");
      }
      files.writeFile(copy, *rebuilt);
    } catch (const FileError&) {
      files.removeFile(numberFile);
      throw;
    }
    files.removeFile(numberFile);
  } catch (const FileError& failure) {
    return failed(failure);
  }
  messages.show(Icon::Information, texts::kDoneTitle,
                "Il file " + source.baseName + std::string(texts::kDone));
  return Outcome::Done;
}

}  // namespace tobrel
