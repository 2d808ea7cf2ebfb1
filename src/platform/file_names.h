#pragma once

#include <string_view>

namespace tobrel {

/// True when the folder entries `a` and `b` (UTF-8) are one and the same on every system
/// the program runs on: ASCII letters compare without case, and trailing dots and spaces,
/// which Windows drops from a name, do not count. Other bytes compare exactly.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace tobrel
