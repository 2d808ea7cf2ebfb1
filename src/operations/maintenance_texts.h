#pragma once

#include <string_view>

/// The texts of saving, replacing and verifying the working folder, as they stand.
namespace tobrel::maintenance_texts {

inline constexpr std::string_view kSaveBrowseTitle =
    "Seleziona l'indirizzo in cui salvare la cartella LAVORO:";
inline constexpr std::string_view kQuestionTitle = "ATTENZIONE";
inline constexpr std::string_view kSaveQuestion = "Vuoi sovrascrivere il contenuto della cartella:";
inline constexpr std::string_view kSavedTitle = "CONFERMA";
inline constexpr std::string_view kSaved =
    "Il contenuto della cartella \"LAVORO\"\nè stato salvato nella cartella: ";

inline constexpr std::string_view kReplaceBrowseTitle =
    "Seleziona l'indirizzo da cui prendere i file:";
inline constexpr std::string_view kReplaceQuestion =
    "Vuoi modificare il contenuto della cartella:\n\nLAVORO ?";

inline constexpr std::string_view kCodeMissing = "Codice mancante!";
inline constexpr std::string_view kCodeMissingHover =
    "Il file INFO.txt, nella cartella LAVORO, non contiene un codice valido";
inline constexpr std::string_view kCodeUnchanged = "Codice invariato: ";
inline constexpr std::string_view kCodeAsAtStartupHover =
    "Il file INFO.txt è ancora quello caricato all'avvio del programma";
inline constexpr std::string_view kCodeAsBeforeHover = "Il file INFO.txt è uguale al precedente";
inline constexpr std::string_view kCodeUpdated = "Codice aggiornato: ";
inline constexpr std::string_view kCodeUpdatedHover =
    "Il file INFO.txt è ora diverso da quello precedente";
inline constexpr std::string_view kCodeVerified = "Codice verificato: ";
inline constexpr std::string_view kCodeVerifiedHover =
    "Questo è il codice, attualmente in uso, del file INFO.txt";

// Refusals and failures that the program reports instead of ending.
inline constexpr std::string_view kErrorTitle = "Errore";
inline constexpr std::string_view kSaveIntoItself =
    "Non puoi salvare la cartella LAVORO dentro se stessa.\n\nScegli una cartella che non "
    "sia LAVORO e che non si trovi al suo interno.";
inline constexpr std::string_view kReplaceFromItself =
    "Non puoi prendere i file dalla cartella LAVORO, da una cartella al suo interno o da una "
    "cartella che la contiene.\n\nScegli la cartella in cui hai salvato una copia di LAVORO.";
inline constexpr std::string_view kSaveFailed =
    "Il salvataggio della cartella \"LAVORO\" non è riuscito.";
inline constexpr std::string_view kReplaceFailed =
    "La modifica della cartella \"LAVORO\" non è riuscita.";
inline constexpr std::string_view kSavedBefore =
    "I file copiati prima dell'errore sono rimasti nella cartella scelta. I file delle chiavi "
    "che vi si trovano restano coerenti tra loro: sono quelli del salvataggio precedente "
    "finché questo non è completo.";
inline constexpr std::string_view kReplacedBefore =
    "I file copiati prima dell'errore sono rimasti nella cartella LAVORO. I file delle chiavi, "
    "i testi archivio e INFO.txt non sono stati modificati.";
inline constexpr std::string_view kReplacePending =
    "La sostituzione dei file delle chiavi, dei testi archivio e di INFO.txt è già decisa e "
    "sarà completata alla prossima operazione.";
inline constexpr std::string_view kSaveDestinationUnchanged =
    "La cartella scelta non è stata modificata.";
inline constexpr std::string_view kLavoroUnchanged = "La cartella LAVORO non è stata modificata.";
// The failure, two line breaks, kReason and the reason, a full stop, two line breaks, what
// was left unchanged.
inline constexpr std::string_view kReason = "Motivo: ";
// kBackupDisagrees, two line breaks, the reason, a full stop, two line breaks,
// kLavoroUnchanged.
inline constexpr std::string_view kBackupDisagrees =
    "La cartella scelta non contiene una copia completa e coerente della cartella LAVORO:";
// kRollbackIntro, two line breaks, one line per direction ("- " and what goes back), a line
// break, kRollbackWarning. Asked with No as the default.
inline constexpr std::string_view kRollbackIntro =
    "La cartella scelta riporta indietro le chiavi della cartella LAVORO:";
inline constexpr std::string_view kRollbackWarning =
    "Se continui, chiavi già usate verrebbero usate di nuovo, e chi intercetta due messaggi "
    "cifrati con la stessa chiave può leggerli senza conoscerla.\n\nVuoi continuare lo stesso?";

}  // namespace tobrel::maintenance_texts
