#pragma once

#include <string_view>

/// The texts of the key store itself, shown when an interrupted update cannot be completed.
namespace tobrel::key_store_texts {

inline constexpr std::string_view kErrorTitle = "Errore";
// The interrupted update, two line breaks, "Non è stato possibile " + the failed action
// ("scrivere il file") + ":", two line breaks, the path; at start-up also the closing line.
inline constexpr std::string_view kRecoveryFailed =
    "Un aggiornamento dei file delle chiavi è rimasto interrotto e non è stato possibile "
    "completarlo.";
inline constexpr std::string_view kCannot = "Non è stato possibile ";
inline constexpr std::string_view kProgramEnds = "Il programma viene chiuso.";

}  // namespace tobrel::key_store_texts
