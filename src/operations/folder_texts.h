#pragma once

#include <string_view>

/// The working folder's texts, shown by start-up, as they stand.
namespace tobrel::folder_texts {

inline constexpr std::string_view kBuildTitle = "COSTRUZIONE";
inline constexpr std::string_view kBuild =
    "Ricorda di costruire i file:\n\n- CIFRATORE.txt - e - Decifratore.txt -!";
inline constexpr std::string_view kNoInfoTitle = "AVVISO";
inline constexpr std::string_view kNoInfo = "Le informazioni utente non esistono.";
inline constexpr std::string_view kErrorTitle = "Errore";
inline constexpr std::string_view kNoHelp = "Il file della Guida non esiste.";

inline constexpr std::string_view kCodeLoaded = "Codice caricato: ";
inline constexpr std::string_view kCodeLoadedHover =
    "Codice del file INFO.txt caricato all'avvio del programma";
inline constexpr std::string_view kCodeMissing = "Codice mancante!";
inline constexpr std::string_view kCodeMissingHover =
    "Il file INFO.txt non contiene un codice valido";

// A working-folder entry that cannot be read or written: the failed step as FileErrorText
// tells it, and at start-up the closing line.
inline constexpr std::string_view kProgramEnds = "Il programma viene chiuso.";

/// Another copy of the program (the window or tobrel-cli) owns the working folder.
inline constexpr std::string_view kFolderBusy =
    "La cartella LAVORO è già in uso da un'altra copia del programma\n(la finestra di TOBREL o "
    "tobrel-cli).\n\nUsa quella, oppure attendi che abbia finito e riprova.";

}  // namespace tobrel::folder_texts
