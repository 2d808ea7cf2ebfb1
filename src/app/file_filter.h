#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <string_view>

namespace tobrel {

/// One entry of a file-open dialog's filter list: what the user reads and the wildcard
/// patterns of the files it shows.
class FileFilter {
 public:
  FileFilter(QString description, const QString& patterns);

  [[nodiscard]] const QString& description() const { return description_; }
  /// True when `fileName` matches one of the patterns, ignoring case.
  [[nodiscard]] bool accepts(const QString& fileName) const;

 private:
  QString description_;
  QList<QRegularExpression> patterns_;
};

/// The filters of "description|patterns|description|patterns…", where several patterns of
/// one entry are separated by ';'. A trailing description without patterns is dropped.
QList<FileFilter> ParseFileFilter(std::string_view filter);

}  // namespace tobrel
