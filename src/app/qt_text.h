#pragma once

#include <QString>
#include <filesystem>
#include <string_view>

namespace tobrel {

/// The core's texts are UTF-8; the window's are QString.
inline QString QtText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString QtPath(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

inline std::filesystem::path StdPath(const QString& path) {
  return {path.toStdU16String()};
}

}  // namespace tobrel
