/*
 * Builds the texts that need numbers or names filled in: the too-long report, and the encryption
 * and decryption reports.
 */
#include "operations/cipher_texts.h"

#include "cipher/message_file.h"

namespace tobrel::cipher_texts {

std::string TooLong(std::uintmax_t length) {
  // The count format "@@@.@@@" fills its places from the right: a point before the last
  // three digits (the length here always has six or more).
  std::string count = std::to_string(length);
  // For 250000 (six digits), the point goes at index 3, giving "250.000". Only one point is ever
  // inserted.
  count.insert(count.size() - 3, ".");
  return "Il testo contiene " + count + " caratteri.\n\nÈ troppo lungo: devi toglierne almeno " +
         std::to_string(length - kMaxTextLength) + ".";
}

}  // namespace tobrel::cipher_texts

namespace tobrel::encryption_texts {

std::string Done(std::string_view baseName, std::string_view messageName) {
  // Drops the last four characters, whatever they are, to show the name without its extension.
  std::string shownName(messageName.substr(0, messageName.size() - 4));  // without ".txt"
  return "Il file \"" + std::string(baseName) +
         "\" è stato cifrato e salvato,\nnella cartella «LAVORO\\MESSAGGI\\»,\n\ncon il nome \"" +
         shownName + "\"\n\nLa CHIAVE usata è stata cancellata.";
}

std::string NotNamed(std::string_view temporaryPath, std::string_view messageName,
                     std::string_view cause) {
  // An empty cause leaves out the "Causa" paragraph altogether.
  return "Il testo è stato cifrato e la CHIAVE usata è stata cancellata,\nma non è stato "
         "possibile dare al messaggio il nome \"" +
         std::string(messageName) + "\".\n\nIl messaggio è nel file:\n\n" +
         std::string(temporaryPath) +
         (cause.empty() ? std::string() : "\n\nCausa: " + std::string(cause)) +
         "\n\nRinominalo a mano con quel nome.";
}

}  // namespace tobrel::encryption_texts

namespace tobrel::decryption_texts {

std::string Overwrite(std::string_view decryptedName) {
  return "Il file " + std::string(decryptedName) + "\n\nesiste già: vuoi sovrascriverlo?";
}

std::string KeyMissing(std::string_view number) {
  return "La chiave numerica " + std::string(number) +
         " è mancante!\n\nLa decifrazione viene annullata.";
}

std::string Done(std::string_view baseName, std::string_view decryptedName, std::string_view number,
                 bool fromList) {
  std::string text = "Il file \"" + std::string(baseName) +
                     "\" è stato decifrato\ne salvato come " + std::string(decryptedName) +
                     "\nnella cartella «LAVORO\\MESSAGGI»\n\n";
  // fromList picks the wording: the key just taken from the list was saved as <number>.txt, or an
  // archived key was reused.
  if (fromList) {
    return text + "La chiave è stata salvata come: «" + std::string(number) + ".txt»";
  }
  return text + "È stata usata la vecchia chiave «" + std::string(number) + ".txt»";
}

}  // namespace tobrel::decryption_texts
