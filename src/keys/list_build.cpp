#include "keys/list_build.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "keys/list_build_texts.h"
#include "keys/number.h"
#include "keys/store_files.h"
#include "keys/store_update.h"
#include "platform/random.h"
#include "platform/utf8_path.h"

namespace tobrel {

namespace {

namespace texts = list_build_texts;

/// The digit of each letter from 'a' to 'z'.
constexpr std::string_view kLetterDigits = "68225442798134013983898499";
static_assert(kLetterDigits.size() == 26);

struct Profile {
  StoreSide side;
  bool emptiesUsedKeys;
  const texts::ProfileTexts& texts;
};

/// A generator digit: the character whose code is floor(r * 10 + 48), in double precision.
char drawDigit(Random& random) {
  return static_cast<char>(std::floor(static_cast<double>(random.next()) * 10.0 + 48.0));
}

/// The position a file holds, when it holds one: a whole number, not negative. A negative
/// or fractional value would put the window before the text or between characters, and no
/// build ever writes one, so it is treated as no position at all and nothing is written.
std::optional<std::uint64_t> positionIn(const NumberItem& item) {
  if (!item.present || !item.value) {
    return std::nullopt;
  }
  return WholeNumber(*item.value);
}

Outcome ListBuild(const Workspace& workspace, Dialogs& dialogs, Files& files,
                  const Profile& profile) {
  const StoreSide& side = profile.side;
  const auto show = [&](Icon icon, Buttons buttons, std::string_view title, std::string_view text) {
    return dialogs.messageBox({icon, buttons, std::string(title), std::string(text)});
  };
  const auto fail = [&](std::string_view text) {
    show(Icon::Exclamation, Buttons::Ok, texts::kErrorTitle, text);
    return Outcome::Failed;
  };
  // A disk or system failure is no fault of the archive text: say what happened, and that
  // the list is as it was, so that the build can simply be run again.
  const auto notDone = [&](const FileError& error) {
    show(Icon::Critical, Buttons::Ok, texts::kErrorTitle,
         FileErrorText(error) + "\n\n" + texts::NotChanged(Utf8OfPath(side.keyList.filename())));
    return Outcome::Failed;
  };

  if (!RecoverKeyStoreBeforeUse(workspace, dialogs, files)) {
    return Outcome::Failed;
  }

  std::optional<std::uint64_t> previous;
  try {
    previous = positionIn(ReadNumberFile(side.position));
  } catch (const FileError&) {
    // a missing or unreadable position file ends the build like an empty one
  }
  if (!previous) {
    return fail(profile.texts.positionMissing);
  }
  const std::uint64_t place =
      *previous == 0 ? kFirstArchivePosition : *previous + kArchivePositionAdvance;

  ArchiveWindow archive;
  try {
    archive = ReadArchiveWindow(side.archive, place, kArchiveWindowLength);
  } catch (const FileError& error) {
    return error.isSystemFault() ? notDone(error) : fail(profile.texts.archiveMissing);
  }
  if (archive.length < place + kArchiveWindowLength) {
    show(Icon::Information, Buttons::Ok, texts::kTooShortTitle, profile.texts.tooShort);
    // The text before its position: cut short in between, the old position with the short
    // text only leads to this reset again, while a position of 0 with the old text would
    // lead a later build back over windows already used.
    try {
      files.writeFile(side.archive, TextLine(kResetArchiveText));
      files.writeFile(side.position, TextLine("0"));
    } catch (const FileError& error) {
      show(Icon::Critical, Buttons::Ok, texts::kErrorTitle, FileErrorText(error));
      return Outcome::Failed;
    }
    return Outcome::Refused;
  }
  const SeedStretch stretch = SeedStretchOf(DigitStringOf(archive.window));

  if (show(Icon::Critical, Buttons::YesNoDefaultNo, texts::kConfirmationTitle,
           profile.texts.confirmation) == Answer::No) {
    return Outcome::Cancelled;
  }

  try {
    KeyStoreUpdate update(workspace);
    update.write(side.keyList, DrawKeyList(NumericValue(stretch.digits)));
    if (profile.emptiesUsedKeys) {
      update.emptyUsedKeys();
    }
    update.write(side.position, NumberLine(place));
    update.write(side.counter, TextLine("0"));
    update.commit(files);  // throws only when nothing has changed
  } catch (const FileError& error) {
    return notDone(error);
  }
  dialogs.returnToIdle();
  show(Icon::Information, Buttons::Ok, texts::kDoneTitle, profile.texts.done);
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

std::string DigitStringOf(std::string_view window) {
  std::string digits;
  digits.reserve(window.size());
  for (const char c : window) {
    if (c >= 'a' && c <= 'z') {
      digits.push_back(kLetterDigits[static_cast<std::size_t>(c - 'a')]);
    }
  }
  return digits;
}

SeedStretch SeedStretchOf(std::string_view digitString) {
  const auto digitAt = [&](std::size_t place) {
    return place <= digitString.size() ? digitString.substr(place - 1, 1) : std::string_view();
  };
  const auto valueOf = [](std::string_view digits) {
    std::size_t value = 0;
    for (const char c : digits) {
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
  };
  const std::string_view d5 = digitAt(5);
  const std::string_view d8 = digitAt(8);
  const std::size_t a = std::min<std::size_t>(valueOf(d5) + 1, 9);
  const std::size_t b = std::min<std::size_t>(valueOf(d8) + 1, 9);

  SeedStretch stretch;
  stretch.start = a + b;
  const std::string lengthDigits = "2" + std::string(stretch.start % 2 == 1 ? d8 : d5) +
                                   std::string(stretch.start % 2 == 1 ? d5 : d8);
  stretch.length = valueOf(lengthDigits);
  if (stretch.start <= digitString.size()) {
    stretch.digits = digitString.substr(stretch.start - 1, stretch.length);
  }
  return stretch;
}

std::string DrawKeyList(double listSeed) {
  Random random;
  random.reset();
  random.seed(listSeed);
  std::string list;
  list.reserve(static_cast<std::size_t>(kKeysPerList) * 302);
  for (int key = 0; key < kKeysPerList; ++key) {
    const int c1 = drawDigit(random) - '0';
    const int c2 = drawDigit(random) - '0';
    const int length = 200 + 10 * c1 + c2;
    for (int i = 0; i < length; ++i) {
      list.push_back(drawDigit(random));
    }
    list += "\r\n";
  }
  return list;
}

}  // namespace tobrel
