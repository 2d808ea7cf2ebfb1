#include "operations/operations.h"

#include "operations/decryption.h"
#include "operations/encryption.h"
#include "operations/list_build.h"
#include "operations/maintenance.h"
#include "operations/verification_copy.h"

namespace tobrel {

namespace {

template <Outcome (*Run)(const Workspace&, Dialogs&, Files&)>
Outcome WithoutState(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState&) {
  return Run(workspace, dialogs, files);
}

Outcome Save(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState& state) {
  return SaveWorkingFolder(workspace, dialogs, files, state);
}

}  // namespace

const std::array<OperationEntry, 8> kOptionOperations = {{
    {"cifra", Choice::File, &WithoutState<EncryptMessage>},
    {"decifra", Choice::File, &WithoutState<DecryptMessage>},
    {"hash", Choice::File, &WithoutState<MakeVerificationCopy>},
    {"cifratore", Choice::Nothing, &WithoutState<EncryptionListBuild>},
    {"decifratore", Choice::Nothing, &WithoutState<DecryptionListBuild>},
    {"salva", Choice::Folder, &Save},
    {"cambia", Choice::Folder, &ReplaceWorkingFolder},
    {"verifica", Choice::Nothing, &VerifyFolderCode},
}};

}  // namespace tobrel
