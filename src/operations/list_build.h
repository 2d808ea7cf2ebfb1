#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/key_list_drawing.h"
#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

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
/// next: each build takes kArchiveWindowLength (500) characters and leaves the 5 after them
/// unused.
inline constexpr std::uint64_t kFirstArchivePosition = 5;
inline constexpr std::uint64_t kArchivePositionAdvance = 505;

/// What a build writes into an archive text too short for another list (x before w).
inline constexpr std::string_view kResetArchiveText = "abcdefghijklmnopqrstuvxwyz";

}  // namespace tobrel
