#include "operations/recovery.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "operations/key_store_texts.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"

namespace tobrel {

namespace texts = key_store_texts;

void RefuseLinks(const Workspace& workspace, Files& files) {
  std::vector<std::filesystem::path> entries = {workspace.archivio(), workspace.chiavi(),
                                                workspace.usate(), workspace.messaggi(),
                                                JournalFile(workspace)};
  for (const StoreSide& side : {EncryptionSide(workspace), DecryptionSide(workspace)}) {
    entries.insert(entries.end(), {side.keyList, side.counter, side.position, side.archive});
  }
  for (const std::filesystem::path& entry : entries) {
    bool isLink = false;
    try {
      isLink = files.status(entry).isLink;
    } catch (const FileError&) {
      // A path whose status cannot be read is not known to be a link: the reads of the
      // recovery that follows meet the same refusal and report it with its cause.
      continue;
    }
    if (isLink) {
      throw FileError("usare", entry, std::string(texts::kLinkCause));
    }
  }
}

std::string RecoveryReport(const Workspace& workspace, const std::vector<JournalRecord>& records) {
  const auto written = [&](const std::filesystem::path& file) -> const JournalRecord* {
    const std::string path = GenericUtf8OfPath(file.lexically_relative(workspace.lavoro()));
    for (const JournalRecord& record : records) {
      if (record.kind == JournalRecord::Kind::Write && record.path == path) {
        return &record;
      }
    }
    return nullptr;
  };
  const auto number = [](const JournalRecord& record) {
    std::string_view line = FirstLine(record.bytes);
    while (!line.empty() && line.front() == ' ') {
      line.remove_prefix(1);
    }
    while (!line.empty() && line.back() == ' ') {
      line.remove_suffix(1);
    }
    return std::string(line);
  };
  std::string text(texts::kRecovered);
  for (const StoreSide& side : {EncryptionSide(workspace), DecryptionSide(workspace)}) {
    const std::string list = Utf8OfPath(side.keyList.filename());
    if (const JournalRecord* position = written(side.position)) {
      text += "\n\n" + std::string(texts::kRecoveredBuild) + list +
              std::string(texts::kRecoveredPosition) + number(*position) +
              std::string(texts::kRecoveredBuildEnd);
    } else if (const JournalRecord* counter = written(side.counter)) {
      text += "\n\n" + std::string(texts::kRecoveredCounter) + Utf8OfPath(side.counter.filename()) +
              std::string(texts::kRecoveredCounterIs) + number(*counter) +
              std::string(texts::kRecoveredCounterEnd) + list + "».";
    }
  }
  return text;
}

Message LinkRefusal(const FileError& error, bool programEnds) {
  std::string text = std::string(texts::kLinkRefused) + "\n\n" + Utf8OfPath(error.path()) + "\n\n" +
                     std::string(texts::kLinkRefusedEnd);
  if (programEnds) {
    text += "\n\n" + std::string(texts::kProgramEnds);
  }
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), text};
}

bool RecoverKeyStoreAndTell(const Workspace& workspace, Dialogs& dialogs, Files& files,
                            bool programEnds) {
  try {
    RefuseLinks(workspace, files);
  } catch (const FileError& error) {
    dialogs.messageBox(LinkRefusal(error, programEnds));
    return false;
  }
  std::vector<JournalRecord> applied;
  try {
    if (RecoverKeyStore(workspace, files, &applied) != Recovery::Completed) {
      return true;
    }
  } catch (const FileError& error) {
    dialogs.messageBox(KeyStoreRecoveryError(error, programEnds));
    return false;
  }
  dialogs.messageBox({Icon::Information, Buttons::Ok, std::string(texts::kRecoveredTitle),
                      RecoveryReport(workspace, applied)});
  return true;
}

Message KeyStoreRecoveryError(const FileError& error, bool programEnds) {
  std::string text = std::string(texts::kRecoveryFailed) + "\n\n" + FileErrorText(error);
  if (programEnds) {
    text += "\n\n" + std::string(texts::kProgramEnds);
  }
  return {Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle), text};
}

bool RecoverKeyStoreBeforeUse(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  return RecoverKeyStoreAndTell(workspace, dialogs, files, false);
}

}  // namespace tobrel
