#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "folder/workspace.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace tobrel {

/// Rebuilds CIFRATORE.txt from the next window of ArchCifra.txt, after the user confirms:
/// the new list, the position moved on to that window and the counter at 0 are one key
/// store update. A text too short for another window is replaced by the reset line and its
/// position set back to 0, without a question. Done, Refused (too short), Cancelled (No) or
/// Failed, always with its message.
Outcome EncryptionListBuild(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// The same for Decifratore.txt from ArchDecifra.txt; the update also empties USATE (or
/// creates it), since the key numbers start again with the new list.
Outcome DecryptionListBuild(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// The window used after position 0, and the advance of the position from one build to the
/// next: each build takes 500 characters and leaves the 5 after them unused.
inline constexpr std::uint64_t kFirstArchivePosition = 5;
inline constexpr std::uint64_t kArchivePositionAdvance = 505;
inline constexpr std::size_t kArchiveWindowLength = 500;
inline constexpr int kKeysPerList = 500;

/// What a build writes into an archive text too short for another list (x before w).
inline constexpr std::string_view kResetArchiveText = "abcdefghijklmnopqrstuvxwyz";

// ---- The steps of the build, for tests and benchmarks.

/// The digits that the letters 'a' to 'z' of `window` stand for, in order; every other byte
/// (capitals, accented letters, digits, blanks, line ends) gives none.
std::string DigitStringOf(std::string_view window);

/// The stretch of the digit string whose value seeds the list: it starts at the place
/// chosen by the 5th and 8th digits and is 200 to 299 digits long (shorter when the digit
/// string ends earlier, empty when it starts beyond its end).
struct SeedStretch {
  std::size_t start = 0;   ///< s, counted from 1
  std::size_t length = 0;  ///< m, the length asked for
  std::string digits;

  friend bool operator==(const SeedStretch&, const SeedStretch&) = default;
};
SeedStretch SeedStretchOf(std::string_view digitString);

/// The key list file that the generator, reset and seeded with `listSeed`, gives: 500 lines
/// of 200 to 299 digits, each length drawn just before its digits.
std::string DrawKeyList(double listSeed);

}  // namespace tobrel
