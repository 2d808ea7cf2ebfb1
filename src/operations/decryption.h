#pragma once

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// Decrypts a message file the user picks into LAVORO/MESSAGGI/<BaseName>÷<n>.txt, with the
/// key that belongs to the number n in its name: an archived key for a message already
/// decrypted or skipped over, otherwise a key of Decifratore.txt, which is then archived.
///
/// The decrypted file is written only once every value is deciphered, so a damaged message
/// leaves an earlier file of that name as it was; the key store changes only after the
/// decrypted file is complete.
Outcome DecryptMessage(const Workspace& workspace, Dialogs& dialogs, Files& files);

}  // namespace tobrel
