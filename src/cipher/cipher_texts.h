#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Texts shared by encryption and the verification copy, as they stand.
namespace tobrel::cipher_texts {

inline constexpr std::string_view kChooseSourceTitle = "Scegli il file da CIFRARE";
inline constexpr std::string_view kSourceFilter = "Testo da cifrare (*.txt)|*.txt";

inline constexpr std::string_view kTooLongTitle = "Testo eccedente";

/// "Il testo contiene 250.000 caratteri. ... devi toglierne almeno 50000."
std::string TooLong(std::uintmax_t length);

inline constexpr std::string_view kErrorTitle = "Errore";

}  // namespace tobrel::cipher_texts

/// Texts of the verification copy, as they stand.
namespace tobrel::verification_texts {

inline constexpr std::string_view kMarkInNameTitle = "Errore";
inline constexpr std::string_view kMarkInName =
    "Il nome del file non può contenere il carattere \"©\"\n\nDevi cancellarlo.";
inline constexpr std::string_view kDoneTitle = "VERIFICA";
/// "Il file " + BaseName + kDone
inline constexpr std::string_view kDone =
    "_VER.txt è stato salvato,\nnella cartella «LAVORO\\MESSAGGI»,\nper l'elaborazione dei "
    "valori Hash. ";
inline constexpr std::string_view kFailed = "La copia per i valori HASH non è stata creata.";

}  // namespace tobrel::verification_texts
