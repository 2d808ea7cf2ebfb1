/*
 * Holds the window's fixed Italian texts as compile-time string views: the caption, the hover
 * texts of the close button and of each option, and the title and lead-in of the message for an
 * operation that ends by an unexpected exception.
 */
#pragma once

#include <array>
#include <string_view>

/// The window's own texts, as they stand.
namespace tobrel::window_texts {

inline constexpr std::string_view kCaption = "TOBREL singolo";
// The guillemets and accented letters in these texts are UTF-8 bytes in the source, so they must
// be turned into window text as UTF-8, which is what QtText does.
inline constexpr std::string_view kCloseHover = "Questo pulsante termina il programma";

// The hover texts of the options.
inline constexpr std::string_view kEncryptHover =
    "Seleziona questa opzione per « cifrare » un file di testo";
inline constexpr std::string_view kDecryptHover =
    "Seleziona questa opzione per « decifrare » un file di testo";
inline constexpr std::string_view kVerificationCopyHover =
    "Seleziona questa opzione per creare un file « decifrato senza chiave » su cui calcolare "
    "i valori HASH";
// The quoted file names are shown as written, including their capitals.
inline constexpr std::string_view kEncryptionListHover =
    "Seleziona questa opzione per creare il file « CIFRATORE.txt »";
inline constexpr std::string_view kDecryptionListHover =
    "Seleziona questa opzione per creare il file « Decifratore.txt »";
inline constexpr std::string_view kSaveHover =
    "Seleziona questa opzione per SALVARE il contenuto della cartella LAVORO in una diversa "
    "cartella";
inline constexpr std::string_view kReplaceHover =
    "Seleziona questa opzione per MODIFICARE i file della cartella LAVORO importandoli da "
    "un'altra cartella";
inline constexpr std::string_view kVerifyHover =
    "Seleziona questa opzione per VERIFICARE il codice della cartella LAVORO attualmente "
    "caricata";

// An operation that ends by an exception it should have turned into its own message.
inline constexpr std::string_view kErrorTitle = "Errore";
// Ends with a colon, so it reads as the lead-in to a further text placed after it.
inline constexpr std::string_view kUnexpected =
    "L'operazione è stata interrotta da un errore imprevisto:";

}  // namespace tobrel::window_texts
