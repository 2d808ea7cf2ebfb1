/*
 * The running executable's folder, or the current working folder when native::ExecutablePath gives
 * nothing.
 */
#include "platform/executable.h"

#include "platform/native.h"

namespace tobrel {

std::filesystem::path ExecutableFolder() {
  const std::filesystem::path self = native::ExecutablePath();
  if (self.empty()) {
    return std::filesystem::current_path();
  }
  return self.parent_path();
}

}  // namespace tobrel
