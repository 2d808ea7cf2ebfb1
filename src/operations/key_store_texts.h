#pragma once

#include <string_view>

/// The texts of the key store itself, shown when an interrupted update cannot be completed.
namespace tobrel::key_store_texts {

inline constexpr std::string_view kErrorTitle = "Errore";
// The interrupted update, two line breaks, the failed step as FileErrorText tells it; at
// start-up also the closing line.
inline constexpr std::string_view kRecoveryFailed =
    "Un aggiornamento dei file delle chiavi è rimasto interrotto e non è stato possibile "
    "completarlo.";
inline constexpr std::string_view kProgramEnds = "Il programma viene chiuso.";

// A folder or key store file of LAVORO that is a symbolic link: the text, two line breaks,
// the path, two line breaks, the closing text (and at start-up the line that the program
// closes).
inline constexpr std::string_view kLinkRefused =
    "Nella cartella LAVORO c'è un collegamento simbolico al posto di:";
inline constexpr std::string_view kLinkRefusedEnd =
    "Il programma non segue collegamenti che portano fuori da LAVORO e non esegue "
    "l'operazione.\nSostituisci il collegamento con la cartella o il file vero.";

// A completed interrupted update, at start-up or before an operation: the text, then one
// line per key list rebuilt.
inline constexpr std::string_view kRecoveredTitle = "AVVISO";
inline constexpr std::string_view kRecovered =
    "Un aggiornamento dei file delle chiavi era rimasto interrotto ed è stato completato ora.";
inline constexpr std::string_view kRecoveredBuild = "È stato costruito il nuovo file «";
inline constexpr std::string_view kRecoveredPosition = "», dalla posizione ";
inline constexpr std::string_view kRecoveredBuildEnd = " del testo di archivio: non ricostruirlo.";
inline constexpr std::string_view kRecoveredCounter = "Il contatore «";
inline constexpr std::string_view kRecoveredCounterIs = "» è ora ";
inline constexpr std::string_view kRecoveredCounterEnd = ", in accordo con il file «";
inline constexpr std::string_view kLinkCause = "è un collegamento simbolico";

}  // namespace tobrel::key_store_texts
