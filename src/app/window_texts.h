#pragma once

#include <array>
#include <string_view>

/// The window's own texts, as they stand.
namespace tobrel::window_texts {

inline constexpr std::string_view kCaption = "TOBREL singolo";
inline constexpr std::string_view kCloseHover = "Questo pulsante termina il programma";

/// The hover texts of Option1 to Option8.
inline constexpr std::array<std::string_view, 8> kOptionHovers = {
    "Seleziona questa opzione per « cifrare » un file di testo",
    "Seleziona questa opzione per « decifrare » un file di testo",
    "Seleziona questa opzione per creare un file « decifrato senza chiave » su cui calcolare "
    "i valori HASH",
    "Seleziona questa opzione per creare il file « CIFRATORE.txt »",
    "Seleziona questa opzione per creare il file « Decifratore.txt »",
    "Seleziona questa opzione per SALVARE il contenuto della cartella LAVORO in una diversa "
    "cartella",
    "Seleziona questa opzione per MODIFICARE i file della cartella LAVORO importandoli da "
    "un'altra cartella",
    "Seleziona questa opzione per VERIFICARE il codice della cartella LAVORO attualmente "
    "caricata",
};

// An operation that ends by an exception it should have turned into its own message.
inline constexpr std::string_view kErrorTitle = "Errore";
inline constexpr std::string_view kUnexpected =
    "L'operazione è stata interrotta da un errore imprevisto:";

}  // namespace tobrel::window_texts
