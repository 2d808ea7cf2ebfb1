/*
 * Decrypts one chosen message file through a fixed order of checks: it recovers the key store,
 * makes sure the decryption list has a key on top, and reads the message's value count and number
 * from its name. It then finds the key for that number, asks before overwriting, deciphers every
 * value, and only then writes the text and archives a list key. System faults end with a report,
 * while some refusals end silently with Failed or Cancelled.
 */
#include "operations/decryption.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "cipher/key_lookup.h"
#include "cipher/keystream.h"
#include "cipher/message_file.h"
#include "operations/cipher_texts.h"
#include "operations/operation_messages.h"
#include "operations/recovery.h"
#include "platform/utf8_path.h"
#include "store/number.h"
#include "store/store_files.h"
#include "store/store_update.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

namespace texts = decryption_texts;

}  // namespace

Outcome DecryptMessage(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  const OperationMessages messages(dialogs, texts::kErrorTitle);
  // A disk or system failure is no fault of the chosen message: say what happened.
  const auto notDone = [&](const FileError& error) {
    return messages.notDone(error, texts::kNotDone);
  };
  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }

  try {
    // An empty or too-short decryption list refuses the run before any file is chosen, whatever
    // key the message would need.
    if (!HasKeyOnTop(files, DecryptionSide(workspace).keyList)) {
      return messages.fail(Icon::Information, texts::kListTooShort, Outcome::Refused);
    }
  } catch (const FileError& error) {
    return notDone(error);
  }

  // Choosing the message. Failures here end silently, like a cancelled dialog.
  const fs::path chosen =
      dialogs.openFile({workspace.messaggi() / "", std::string(texts::kChooseMessageTitle),
                        std::string(texts::kMessageFilter)});
  if (chosen.empty()) {
    return Outcome::Cancelled;
  }
  std::optional<MessageFileReader> reader;
  std::optional<double> count;
  try {
    reader.emplace(files, chosen);
    count = reader->readCount();
  } catch (const FileError& error) {
    // A non-system FileError is swallowed here, leaving count empty so that the run ends silently
    // below.
    if (error.isSystemFault()) {
      return notDone(error);
    }
  }
  if (!count) {
    return Outcome::Failed;
  }
  // A count of zero means the file holds no enciphered values.
  if (*count == 0) {
    return messages.fail(Icon::Exclamation, texts::kNotEncrypted, Outcome::Refused);
  }
  const std::optional<MessageName> name = SplitMessageFileName(Utf8OfPath(chosen));
  if (!name) {
    return Outcome::Failed;
  }
  const std::string number = NumberText(name->messageNumber);

  // The key.
  std::variant<DecryptionKey, KeyLookupFailure> found;
  try {
    found = FindDecryptionKey(workspace, files, name->messageNumber);
  } catch (const FileError& error) {
    return notDone(error);
  }
  // An unreadable counter ends silently. Any other lookup failure reports the message number as
  // having no key.
  if (const auto* failure = std::get_if<KeyLookupFailure>(&found)) {
    if (*failure == KeyLookupFailure::CounterUnreadable) {
      return Outcome::Failed;
    }
    return messages.fail(Icon::Critical, texts::KeyMissing(number));
  }
  const DecryptionKey& key = std::get<DecryptionKey>(found);
  if (key.keyLine.empty()) {
    return messages.fail(Icon::Exclamation, texts::kKeyEmpty, Outcome::Refused);
  }
  // A seed of 0 is the sign that the key line is not numeric, so such a key is refused rather than
  // used.
  const double keySeed = NumericValue(key.keyLine);
  if (keySeed == 0) {
    messages.show(Icon::Exclamation, texts::kKeyNotNumericTitle, texts::kKeyNotNumeric);
    return Outcome::Refused;
  }
  const std::string decryptedName = DecryptedFileName(name->baseName, name->messageNumber);
  const fs::path decrypted = workspace.messaggi() / PathFromUtf8(decryptedName);
  bool exists = false;
  try {
    // Any existing entry, not just a file, counts as present and triggers the overwrite question.
    exists = KindAt(files, decrypted) != EntryKind::Missing;
  } catch (const FileError& error) {
    return notDone(error);  // never written over without the question
  }
  if (exists &&
      dialogs.messageBox({Icon::Question, Buttons::YesNo, std::string(texts::kOverwriteTitle),
                          texts::Overwrite(decryptedName)}) == Answer::No) {
    return Outcome::Cancelled;
  }

  // Deciphering, then the store.
  Keystream keystream(keySeed);
  // The keystream yields one key byte per call, in order, so the values are deciphered with the
  // bytes seeded from this key.
  const std::optional<std::string> text =
      DecryptedTextBytes(*reader, *count, [&keystream] { return keystream.nextKeyByte(); });
  // The reader is released before any store write.
  reader.reset();  // the message file's bytes are not held while the store is updated
  if (!text) {
    return messages.fail(Icon::Critical, texts::kDecryptionFailed);
  }
  try {
    // Not flushed: a cut may lose the text, never the key, which stays in USATE for another
    // decryption of the same message.
    files.writeFile(decrypted, *text);
    // Only a key taken from the list changes the store; an archived key is used as it stands.
    if (key.fromList()) {
      TakeDecryptionKeys(workspace, files, *WholeNumber(name->messageNumber), key);
    }
  } catch (const FileError& error) {
    return notDone(error);
  }
  messages.show(Icon::Information, texts::kDoneTitle,
                texts::Done(name->baseName, decryptedName, number, key.fromList()));
  return Outcome::Done;
}

}  // namespace tobrel
