#include "cipher/cipher_texts.h"

#include "cipher/message_file.h"

namespace tobrel::cipher_texts {

std::string TooLong(std::uintmax_t length) {
  // The count format "@@@.@@@" fills its places from the right: a point before the last
  // three digits (the length here always has six or more).
  std::string count = std::to_string(length);
  count.insert(count.size() - 3, ".");
  return "Il testo contiene " + count + " caratteri.\n\nÈ troppo lungo: devi toglierne almeno " +
         std::to_string(length - kMaxTextLength) + ".";
}

}  // namespace tobrel::cipher_texts
