#pragma once

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// Encrypts a text the user picks with the next key of CIFRATORE.txt into
/// LAVORO/MESSAGGI/<BaseName>©<n>cfr.txt, where n is the encryption counter plus 1.
///
/// A key may be wasted, never used twice: the message is written under a temporary name,
/// then the counter and the list without its first key change as one key store update, and
/// only then does the message get its name. A run stopped by a check consumes nothing.
Outcome EncryptMessage(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// Finishes what an interrupted encryption left in MESSAGGI: a message whose key was taken
/// gets its name; one whose key was not taken is deleted, since that key is still the next
/// one of the list and would otherwise serve two messages. Runs after RecoverKeyStore.
/// Throws FileError.
void FinishInterruptedEncryptions(const Workspace& workspace, Files& files);

}  // namespace tobrel
