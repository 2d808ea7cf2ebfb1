#include "platform/executable.h"

#include <system_error>

namespace tobrel {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::filesystem::current_path();
  }
  return self.parent_path();
}

}  // namespace tobrel
