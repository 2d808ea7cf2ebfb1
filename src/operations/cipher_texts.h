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

/// Texts of encryption, as they stand.
namespace tobrel::encryption_texts {

inline constexpr std::string_view kErrorTitle = "Errore";
inline constexpr std::string_view kListTooShort =
    "L'opzione viene interrotta perché il file per cifrare\nnon ha una lunghezza "
    "sufficiente.\n\nVerifica il contenuto del file « CIFRATORE.txt »";
inline constexpr std::string_view kMarkInName =
    "Il file da cifrare non può contenere il carattere \"©\"\n\nDevi cancellarlo.";
inline constexpr std::string_view kKeyNotNumeric =
    "Hai inserito una Chiave non numerica!\n\nLa cifratura viene annullata.";
inline constexpr std::string_view kDoneTitle = "Fine";
inline constexpr std::string_view kNotCorrect = "Il file di testo selezionato non è corretto";
/// After a failed file step (FileErrorText): nothing was encrypted and no key was used.
inline constexpr std::string_view kNotDone =
    "La cifratura non è stata eseguita: la CHIAVE non è stata usata.";

/// The report of an encrypted message.
std::string Done(std::string_view baseName, std::string_view messageName);

/// A message that was enciphered and took its key, but could not get its name; `cause`, the
/// system's reason in Italian (SystemCauseText), follows the path when there is one.
std::string NotNamed(std::string_view temporaryPath, std::string_view messageName,
                     std::string_view cause);

}  // namespace tobrel::encryption_texts

/// Texts of decryption, as they stand.
namespace tobrel::decryption_texts {

inline constexpr std::string_view kChooseMessageTitle = "Scegli il file da DECIFRARE";
inline constexpr std::string_view kMessageFilter = "Testo Cifrato (*©*.txt)|*©*.txt";

inline constexpr std::string_view kErrorTitle = "Errore";
inline constexpr std::string_view kListTooShort =
    "L'opzione viene interrotta perché il file per decifrare\nnon ha una lunghezza "
    "sufficiente.\n\nVerifica il contenuto del file « Decifratore.txt »";
inline constexpr std::string_view kNotEncrypted =
    "Hai scelto un file che non è cifrato.\n\nLa decifrazione è stata annullata.";
inline constexpr std::string_view kKeyEmpty =
    "Il file della chiave è vuoto!\n\nLa decifrazione viene annullata.";
inline constexpr std::string_view kKeyNotNumericTitle = "ERRORE";
inline constexpr std::string_view kKeyNotNumeric =
    "Hai inserito una Chiave non numerica!\n\nLa decifrazione viene annullata.";
inline constexpr std::string_view kOverwriteTitle = "VERIFICA";
inline constexpr std::string_view kDecryptionFailed =
    "Hai scelto un file che non è cifrato.\n\nLa decifrazione viene annullata.";
inline constexpr std::string_view kDoneTitle = "Fine";
/// After a failed file step (FileErrorText): the key store is as it was.
inline constexpr std::string_view kNotDone =
    "La decifrazione non è stata eseguita: il file delle chiavi non è stato modificato.";

/// "Il file <name>\n\nesiste già: vuoi sovrascriverlo?"
std::string Overwrite(std::string_view decryptedName);
/// "La chiave numerica <n> è mancante!" ...
std::string KeyMissing(std::string_view number);
/// The report of a message decrypted with its archived key (`fromList` false) or with a key
/// taken from the list now.
std::string Done(std::string_view baseName, std::string_view decryptedName, std::string_view number,
                 bool fromList);

}  // namespace tobrel::decryption_texts
