/*
 * Italian user texts for saving, replacing and verifying LAVORO, which maintenance.cpp joins with
 * codes, paths and failure details.
 */
#pragma once

#include <string_view>

/// The texts of saving, replacing and verifying the working folder, as they stand.
namespace tobrel::maintenance_texts {

inline constexpr std::string_view kSaveBrowseTitle =
    "Seleziona l'indirizzo in cui salvare la cartella LAVORO:";
inline constexpr std::string_view kQuestionTitle = "ATTENZIONE";
// Followed by a blank line, the current folder code and " ?".
inline constexpr std::string_view kSaveQuestion = "Vuoi sovrascrivere il contenuto della cartella:";
inline constexpr std::string_view kSavedTitle = "CONFERMA";
// Followed by a blank line and the chosen folder's path.
inline constexpr std::string_view kSaved =
    "Il contenuto della cartella \"LAVORO\"\nè stato salvato nella cartella: ";

inline constexpr std::string_view kReplaceBrowseTitle =
    "Seleziona l'indirizzo da cui prendere i file:";
// Already ends with the folder name and question mark, so nothing is appended.
inline constexpr std::string_view kReplaceQuestion =
    "Vuoi modificare il contenuto della cartella:\n\nLAVORO ?";

// Caption and hover text of the code label shown when INFO.txt gives no valid code.
inline constexpr std::string_view kCodeMissing = "Codice mancante!";
inline constexpr std::string_view kCodeMissingHover =
    "Il file INFO.txt, nella cartella LAVORO, non contiene un codice valido";
// The same prefix serves both unchanged cases, followed by the code; only the hover text tells
// them apart.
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
// Shown through error(), under a Critical icon and kErrorTitle.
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
// The last paragraph of the failure message, after the failed path.
inline constexpr std::string_view kSavedBefore =
    "I file copiati prima dell'errore sono rimasti nella cartella scelta.";
inline constexpr std::string_view kReplacedBefore =
    "I file copiati prima dell'errore sono rimasti nella cartella LAVORO.";
// Joined with the failed action and ":" before the path, as in copyFailed.
inline constexpr std::string_view kInfoUnusable = "Non è stato possibile ";

}  // namespace tobrel::maintenance_texts
