/*
 * Lists the operations the options can run, each with its option word, what it takes (a file, a
 * folder or nothing), its help text, a number and a handler of one shared four-argument signature;
 * the adapters below fit the handlers whose own signatures differ.
 */
#include "operations/operations.h"

#include "operations/decryption.h"
#include "operations/encryption.h"
#include "operations/list_build.h"
#include "operations/maintenance.h"
#include "operations/verification_copy.h"

namespace tobrel {

namespace {

// Drops the WindowState argument for an operation that needs none; each Run makes a separate
// function whose address the table can store.
template <Outcome (*Run)(const Workspace&, Dialogs&, Files&)>
Outcome WithoutState(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState&) {
  return Run(workspace, dialogs, files);
}

// SaveWorkingFolder takes the state as const, so this wrapper gives it the table's non-const
// signature.
Outcome Save(const Workspace& workspace, Dialogs& dialogs, Files& files, WindowState& state) {
  return SaveWorkingFolder(workspace, dialogs, files, state);
}

}  // namespace

const std::array<OperationEntry, 8> kOptionOperations = {{
    {"cifra", Choice::File, "cifra il file di testo FILE con la prossima chiave", 6,
     &WithoutState<EncryptMessage>},
    {"decifra", Choice::File, "decifra il messaggio FILE (un file Nome©Ncfr.txt)", 7,
     &WithoutState<DecryptMessage>},
    {"hash", Choice::File, "crea la copia di FILE per il confronto dei valori HASH", 8,
     &WithoutState<MakeVerificationCopy>},
    {"cifratore", Choice::Nothing, "ricostruisce CIFRATORE.txt dal testo di ArchCifra.txt", 4,
     &WithoutState<EncryptionListBuild>},
    {"decifratore", Choice::Nothing, "ricostruisce Decifratore.txt dal testo di ArchDecifra.txt", 5,
     &WithoutState<DecryptionListBuild>},
    {"salva", Choice::Folder, "salva la cartella LAVORO nella cartella DIR", 1, &Save},
    {"cambia", Choice::Folder, "modifica la cartella LAVORO con i file della cartella DIR", 2,
     &ReplaceWorkingFolder},
    {"verifica", Choice::Nothing, "mostra il codice della cartella LAVORO", 3, &VerifyFolderCode},
}};

}  // namespace tobrel
