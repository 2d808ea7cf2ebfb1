/*
 * Maps each option word to the choice it needs from the user and to the operation it runs, all
 * called through one signature that takes WindowState.
 */
#include "operations.h"

#include "cipher/decryption.h"
#include "cipher/encryption.h"
#include "cipher/verification_copy.h"
#include "keys/list_build.h"
#include "maintenance/maintenance.h"

namespace tobrel {

namespace {

// Adapts an operation that takes no WindowState to the table's signature by dropping the state
// argument.
template <Outcome (*Run)(const Workspace&, Dialogs&, Files&)>
Outcome withoutState(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState&) {
  return Run(workspace, dialogs, files);
}

// SaveWorkingFolder takes a const WindowState&, so it needs this wrapper to match the table's
// non-const function pointer type exactly.
Outcome save(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState& state) {
  return SaveWorkingFolder(workspace, dialogs, files, state);
}

}  // namespace

const std::array<OperationEntry, 8> kOptionOperations = {{
    {"cifra", Choice::File, &withoutState<EncryptMessage>},
    {"decifra", Choice::File, &withoutState<DecryptMessage>},
    {"hash", Choice::File, &withoutState<MakeVerificationCopy>},
    {"cifratore", Choice::Nothing, &withoutState<EncryptionListBuild>},
    {"decifratore", Choice::Nothing, &withoutState<DecryptionListBuild>},
    {"salva", Choice::Folder, &save},
    {"cambia", Choice::Folder, &ReplaceWorkingFolder},
    {"verifica", Choice::Nothing, &VerifyFolderCode},
}};

}  // namespace tobrel
