#pragma once

#include <filesystem>

namespace tobrel {

/// The folder that holds the running executable: the AppFolder of an installed program.
std::filesystem::path ExecutableFolder();

}  // namespace tobrel
