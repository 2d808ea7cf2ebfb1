#include "operations/list_build.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "operations/list_build_texts.h"
#include "operations/operation_messages.h"
#include "operations/recovery.h"
#include "platform/utf8_path.h"
#include "store/number.h"
#include "store/store_files.h"
#include "store/store_update.h"

namespace tobrel {

namespace {

namespace texts = list_build_texts;

struct Profile {
  StoreSide side;
  bool emptiesUsedKeys;
  const texts::ProfileTexts& texts;
};

/// The position a file holds, when it holds one: a whole number, not negative. A negative
/// or fractional value would put the window before the text or between characters, and no
/// build ever writes one, so it is treated as no position at all and nothing is written.
std::optional<std::uint64_t> PositionIn(const NumberItem& item) {
  if (!item.present || !item.value) {
    return std::nullopt;
  }
  return WholeNumber(*item.value);
}

Outcome ListBuild(const Workspace& workspace, Dialogs& dialogs, Files& files,
                  const Profile& profile) {
  const StoreSide& side = profile.side;
  const OperationMessages messages(dialogs, texts::kErrorTitle);
  const auto fail = [&](std::string_view text) { return messages.fail(Icon::Exclamation, text); };
  // A disk or system failure is no fault of the archive text: say what happened, and that
  // the list is as it was, so that the build can simply be run again.
  const std::string notChanged = texts::NotChanged(Utf8OfPath(side.keyList.filename()));
  const auto notDone = [&](const FileError& error) { return messages.notDone(error, notChanged); };

  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }

  std::optional<std::uint64_t> previous;
  try {
    previous = PositionIn(ReadNumberFile(files, side.position));
  } catch (const FileError& error) {
    if (error.isSystemFault()) {
      return notDone(error);
    }
    // a missing position file, or one that is no file, ends the build like an empty one
  }
  if (!previous) {
    return fail(profile.texts.positionMissing);
  }
  const std::uint64_t place =
      *previous == 0 ? kFirstArchivePosition : *previous + kArchivePositionAdvance;

  ArchiveWindow archive;
  try {
    archive = ReadArchiveWindow(files, side.archive, place, kArchiveWindowLength);
  } catch (const FileError& error) {
    return error.isSystemFault() ? notDone(error) : fail(profile.texts.archiveMissing);
  }
  if (archive.length < place + kArchiveWindowLength) {
    messages.show(Icon::Information, texts::kTooShortTitle, profile.texts.tooShort);
    // The text before its position: cut short in between, the old position with the short
    // text only leads to this reset again, while a position of 0 with the old text would
    // lead a later build back over windows already used.
    try {
      files.writeFile(side.archive, TextLine(kResetArchiveText));
      // The reset text on the disk before the position 0 can be: any later flush of CHIAVI
      // would make that durable. The position needs none: lost, it leads here again.
      files.flushFolder(side.archive.parent_path());
      files.writeFile(side.position, TextLine("0"));
    } catch (const FileError& error) {
      return messages.fail(Icon::Critical, FileErrorText(error));
    }
    return Outcome::Refused;
  }
  const SeedStretch stretch = SeedStretchOf(DigitStringOf(archive.window));

  if (dialogs.messageBox({Icon::Critical, Buttons::YesNoDefaultNo,
                          std::string(texts::kConfirmationTitle),
                          std::string(profile.texts.confirmation)}) == Answer::No) {
    return Outcome::Cancelled;
  }

  try {
    KeyStoreUpdate update(workspace);
    update.write(side.keyList, DrawKeyList(NumericValue(stretch.digits)));
    if (profile.emptiesUsedKeys) {
      update.emptyUsedKeys(files);
    }
    update.write(side.position, NumberLine(place));
    update.write(side.counter, TextLine("0"));
    update.commit(files);  // throws only when nothing has changed
  } catch (const FileError& error) {
    return notDone(error);
  }
  dialogs.returnToIdle();
  messages.show(Icon::Information, texts::kDoneTitle, profile.texts.done);
  return Outcome::Done;
}

}  // namespace

Outcome EncryptionListBuild(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  return ListBuild(workspace, dialogs, files,
                   {EncryptionSide(workspace), false, texts::kEncryption});
}

Outcome DecryptionListBuild(const Workspace& workspace, Dialogs& dialogs, Files& files) {
  return ListBuild(workspace, dialogs, files,
                   {DecryptionSide(workspace), true, texts::kDecryption});
}

}  // namespace tobrel
