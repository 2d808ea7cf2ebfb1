#pragma once

#include <string>
#include <string_view>

/// The texts of the key list builds, as they stand, one set per build.
namespace tobrel::list_build_texts {

inline constexpr std::string_view kTooShortTitle = "Rinnova";
inline constexpr std::string_view kConfirmationTitle = "ATTENZIONE!";
inline constexpr std::string_view kDoneTitle = "Fine";
inline constexpr std::string_view kErrorTitle = "Errore";

/// After a failed file step (FileErrorText): "Il file «CIFRATORE.txt» non è stato
/// modificato." The build can be run again.
inline std::string NotChanged(std::string_view keyList) {
  return "Il file «" + std::string(keyList) + "» non è stato modificato.";
}

struct ProfileTexts {
  /// The archive text is too short for another list (information, OK, "Rinnova").
  std::string_view tooShort;
  /// Before the list is replaced (critical, Yes and No with No the default, "ATTENZIONE!").
  std::string_view confirmation;
  /// The list is built (information, OK, "Fine").
  std::string_view done;
  /// The position file is missing, empty or holds no position (exclamation, OK, "Errore").
  std::string_view positionMissing;
  /// Any other failure of the build (exclamation, OK, "Errore").
  std::string_view archiveMissing;
};

inline constexpr ProfileTexts kEncryption{
    "Il file ArchCifra.txt è troppo corto.\n\nDevi ricostruirlo",
    "Stai per modificare in maniera irreversibile il file «CIFRATORE.txt»\n\nSei sicuro di voler "
    "proseguire?",
    "Il nuovo file «CIFRATORE.txt» è stato creato.",
    "Nella cartella \"LAVORO\\CHIAVI\"\nmanca il file \"Primi.txt\"",
    "Nella cartella \"LAVORO\\ARCHIVIO\"\nmanca il file \"ArchCifra.txt\"",
};

inline constexpr ProfileTexts kDecryption{
    "Il file ArchDecifra.txt è troppo corto.\n\nDevi ricostruirlo.",
    "Stai per modificare in maniera irreversibile il file «Decifratore.txt»\ne verranno "
    "cancellate tutte le vecchie chiavi usate per decifrare.\n\nSei sicuro di voler proseguire?",
    "Il nuovo file «Decifratore.txt» è stato creato.",
    "Nella cartella \"LAVORO\\CHIAVI\"\nmanca il file \"Primi2.txt\"",
    "Nella cartella \"LAVORO\\ARCHIVIO\"\nmanca il file \"ArchDecifra.txt\"",
};

}  // namespace tobrel::list_build_texts
