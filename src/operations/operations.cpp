#include "operations/operations.h"

#include "operations/decryption.h"
#include "operations/encryption.h"
#include "operations/list_build.h"
#include "operations/maintenance.h"
#include "operations/verification_copy.h"

namespace tobrel {

namespace {

template <Outcome (*Run)(const Workspace&, Dialogs&, Files&)>
Outcome withoutState(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState&) {
  return Run(workspace, dialogs, files);
}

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
