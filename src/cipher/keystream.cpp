/*
 * Resets and then seeds the generator, so equal seeds give equal key bytes.
 */
#include "cipher/keystream.h"

namespace tobrel {

Keystream::Keystream(double keySeed) {
  random_.reset();
  random_.seed(keySeed);
}

}  // namespace tobrel
