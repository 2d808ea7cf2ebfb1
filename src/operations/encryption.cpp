#include "operations/encryption.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cipher/keystream.h"
#include "cipher/message_file.h"
#include "operations/cipher_texts.h"
#include "operations/operation_messages.h"
#include "operations/recovery.h"
#include "operations/source_text.h"
#include "platform/utf8_path.h"
#include "store/number.h"
#include "store/store_files.h"
#include "store/store_update.h"

namespace fs = std::filesystem;

namespace tobrel {

namespace {

namespace texts = encryption_texts;

/// A message waits under "." + its name + this until its key is taken.
constexpr std::string_view kUnnamedMark = ".tobrel-cifrato";

fs::path UnnamedMessage(const Workspace& workspace, const std::string& name) {
  return workspace.messaggi() / PathFromUtf8("." + name + std::string(kUnnamedMark));
}

}  // namespace

Outcome EncryptMessage(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  const OperationMessages messages(dialogs, texts::kErrorTitle);
  const auto notCorrect = [&] { return messages.fail(Icon::Critical, texts::kNotCorrect); };
  // A disk or system failure is no fault of the chosen file: say what happened.
  const auto notDone = [&](const FileError& error) {
    return messages.notDone(error, texts::kNotDone);
  };
  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }
  const StoreSide side = EncryptionSide(workspace);

  // The list is read once, here: the working folder stays locked for the whole operation,
  // so nothing changes it before its first key is taken.
  std::string keyList;
  try {
    keyList = ReadStoreFile(files, side.keyList);
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      return notDone(error);
    }
    // A list that is missing or is no file has no key on top, like an exhausted one.
  }
  if (FirstLine(keyList).size() < kMinKeyLength) {
    return messages.fail(Icon::Information, texts::kListTooShort, Outcome::Refused);
  }

  const fs::path chosen =
      dialogs.openFile({workspace.appFolder, std::string(cipher_texts::kChooseSourceTitle),
                        std::string(cipher_texts::kSourceFilter)});
  if (chosen.empty()) {
    return Outcome::Cancelled;
  }
  SourceText source;
  try {
    source = ReadSourceText(chosen, dialogs, files,
                            {Icon::Information, Buttons::Ok, std::string(texts::kErrorTitle),
                             std::string(texts::kMarkInName)});
  } catch (const FileError& error) {
    return notDone(error);
  }
  if (source.outcome == Outcome::Refused) {
    return Outcome::Refused;
  }
  if (source.outcome != Outcome::Done) {
    return notCorrect();
  }

  std::optional<std::uint64_t> counter;
  try {
    const NumberItem item = ReadNumberFile(files, side.counter);
    if (item.value) {
      // A counter that is no whole number would number the message like an earlier one.
      counter = WholeNumber(*item.value);
    }
  } catch (const FileError& error) {
    return error.isSystemFault() ? notDone(error) : notCorrect();
  }
  if (!counter) {
    return notCorrect();
  }
  const double keySeed = NumericValue(FirstLine(keyList));
  if (keySeed == 0) {
    return messages.fail(Icon::Exclamation, texts::kKeyNotNumeric, Outcome::Refused);
  }
  const std::uint64_t messageNumber = *counter + 1;

  Keystream keystream(keySeed);
  const std::string name = MessageFileName(source.baseName, static_cast<double>(messageNumber));
  const fs::path message = workspace.messaggi() / PathFromUtf8(name);
  const fs::path unnamed = UnnamedMessage(workspace, name);
  try {
    files.writeFile(
        unnamed, MessageFileBytes(source.text, [&keystream] { return keystream.nextKeyByte(); }));
    // The message, on the disk before its key can be taken: a cut after the update's journal
    // must find it, or the key is gone with no message to show for it.
    files.flushFolder(unnamed.parent_path());
  } catch (const FileError& error) {
    return notDone(error);
  }
  try {
    KeyStoreUpdate update(workspace);
    update.write(side.counter, NumberLine(messageNumber));
    update.write(side.keyList, KeyListFileAfterTaking(keyList, 1));
    update.commit(files);
  } catch (const FileError& error) {
    try {
      files.removeFile(unnamed);
    } catch (const FileError&) {
      // left for the clean-up of the next start
    }
    return notDone(error);
  }
  // Not flushed: a cut that undoes the rename leaves the unnamed message, which the next
  // start names again (FinishInterruptedEncryptions), its key being taken.
  try {
    files.renameFile(unnamed, message);
  } catch (const FileError& error) {
    return messages.fail(Icon::Critical,
                         texts::NotNamed(Utf8OfPath(unnamed), name,
                                         error.cause() ? error.causeText() : std::string()));
  }
  dialogs.returnToIdle();
  messages.show(Icon::Information, texts::kDoneTitle, texts::Done(source.baseName, name));
  return Outcome::Done;
}

void FinishInterruptedEncryptions(const Workspace& workspace, Files& files) {
  std::vector<std::pair<fs::path, std::string>> unnamed;  // each file with its message's name
  for (const FolderEntry& entry : files.listFolder(workspace.messaggi())) {
    const std::string file = Utf8OfPath(entry.path.filename());
    if (file.size() > kUnnamedMark.size() + 1 && file.front() == '.' &&
        file.ends_with(kUnnamedMark)) {
      unnamed.emplace_back(entry.path, file.substr(1, file.size() - 1 - kUnnamedMark.size()));
    }
  }
  if (unnamed.empty()) {
    return;
  }
  std::optional<std::uint64_t> counter;
  try {
    const NumberItem item = ReadNumberFile(files, EncryptionSide(workspace).counter);
    counter = item.value ? WholeNumber(*item.value) : std::nullopt;
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      return;  // the messages wait, unnamed, for a start that can read the counter
    }
    // A counter that is missing or damaged shows no key as taken: each message is deleted
    // below, so that no key can ever serve two messages.
  }
  for (const auto& [file, name] : unnamed) {
    const std::optional<MessageName> split = SplitMessageFileName(name);
    const std::optional<std::uint64_t> number =
        split ? WholeNumber(split->messageNumber) : std::nullopt;
    const fs::path message = workspace.messaggi() / PathFromUtf8(name);
    if (counter && number && *number <= *counter) {
      // The key is taken: the message gets its name, over a stale file of that name as in
      // the normal path, since only this one can be decrypted with the key now gone.
      files.renameFile(file, message);  // a cut that undoes it brings this case back
    } else {
      files.removeFile(file);
    }
  }
}

}  // namespace tobrel
