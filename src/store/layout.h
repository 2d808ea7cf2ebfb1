#pragma once

#include <string>
#include <string_view>

namespace tobrel {

// The working folder's layout: the names of its folders and files, and the line end that
// every file the program writes uses. Paths are built from these (Workspace, StoreSide,
// JournalFile); nothing else spells them.

/// Every line the program writes ends so; readers also accept a lone LF or CR.
inline constexpr std::string_view kLineEnd = "\r\n";

inline constexpr std::string_view kLavoroFolderName = "LAVORO";
inline constexpr std::string_view kArchivioFolderName = "ARCHIVIO";
inline constexpr std::string_view kChiaviFolderName = "CHIAVI";
inline constexpr std::string_view kUsateFolderName = "USATE";  ///< inside CHIAVI
inline constexpr std::string_view kMessaggiFolderName = "MESSAGGI";

inline constexpr std::string_view kInfoFileName = "INFO.txt";  ///< inside LAVORO
/// The journal of a key store update in progress, inside CHIAVI.
inline constexpr std::string_view kJournalFileName = "Provv.txt";

/// The verification copy's passing file of numbers, inside MESSAGGI.
inline constexpr std::string_view kVerificationNumberFileName = "CifraTemporanea.txt";

/// The names of the four files of one direction of traffic: the key list, the counter and
/// the position inside CHIAVI, the archive text inside ARCHIVIO.
struct StoreSideNames {
  std::string_view keyList;
  std::string_view counter;
  std::string_view position;
  std::string_view archive;
};

inline constexpr StoreSideNames kEncryptionSideNames = {"CIFRATORE.txt", "CodiceCfr.txt",
                                                        "Primi.txt", "ArchCifra.txt"};
inline constexpr StoreSideNames kDecryptionSideNames = {"Decifratore.txt", "CodiceDcf.txt",
                                                        "Primi2.txt", "ArchDecifra.txt"};

/// `name` inside `folder`, as the journals write a path relative to LAVORO: "CHIAVI/Primi.txt".
inline std::string RelativePath(std::string_view folder, std::string_view name) {
  return std::string(folder) + "/" + std::string(name);
}

}  // namespace tobrel
