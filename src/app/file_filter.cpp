/*
 * Turns a dialog filter string of alternating descriptions and pattern lists into FileFilter
 * objects, each compiling its ';'-separated wildcards into case-insensitive regular expressions
 * that accepts() tries in turn.
 */
#include "app/file_filter.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "app/qt_text.h"

namespace tobrel {

FileFilter::FileFilter(QString description, const QString& patterns)
    : description_(std::move(description)) {
  for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    patterns_.append(
        QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                           QRegularExpression::CaseInsensitiveOption));
  }
}

bool FileFilter::accepts(const QString& fileName) const {
  return std::any_of(patterns_.begin(), patterns_.end(), [&](const QRegularExpression& pattern) {
    return pattern.match(fileName).hasMatch();
  });
}

QList<FileFilter> ParseFileFilter(std::string_view filter) {
  const QStringList parts = QtText(filter).split(QLatin1Char('|'));
  QList<FileFilter> filters;
  // Steps by pairs: with "Testo|*.txt|Tutti" the lone "Tutti" has no partner and yields no filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters.append(FileFilter(parts.at(i), parts.at(i + 1)));
  }
  return filters;
}

}  // namespace tobrel
