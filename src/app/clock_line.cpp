#include "app/clock_line.h"

#include <array>

namespace tobrel {

namespace {

const QString kGap(5, QLatin1Char(' '));

/// Indexed by Qt's weekday number modulo 7, so Sunday (7) comes first.
const std::array<QString, 7> kDayNames = {
    QStringLiteral("Domenica"),  QStringLiteral("Lunedì"),  QStringLiteral("Martedì"),
    QStringLiteral("Mercoledì"), QStringLiteral("Giovedì"), QStringLiteral("Venerdì"),
    QStringLiteral("Sabato"),
};

/// The locale's long time format without its time zone: a clock that ticks twice a second
/// shows the seconds, which the short format drops.
QString ClockTimeFormat(const QLocale& locale) {
  const QString full = locale.timeFormat(QLocale::LongFormat);
  QString format;
  bool quoted = false;
  for (const QChar c : full) {
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
    }
    if (!quoted && c == QLatin1Char('t')) {
      continue;
    }
    format += c;
  }
  return format.trimmed();
}

}  // namespace

QString StartupClockLine(const QDateTime& now, const QLocale& locale) {
  return locale.toString(now.date(), QLocale::ShortFormat) + kGap + QStringLiteral("¤") + kGap +
         locale.toString(now.time(), ClockTimeFormat(locale));
}

QString ClockLine(const QDateTime& now, const QLocale& locale) {
  const auto day = static_cast<size_t>(now.date().dayOfWeek() % 7);
  return kDayNames.at(day) + kGap + StartupClockLine(now, locale);
}

QLocale ClockLocale(const QLocale& system) {
  if (system.language() == QLocale::Italian) {
    return system;
  }
  return {QLocale::Italian, QLocale::Italy};
}

QString CaptionTime(const QTime& time) {
  return time.toString(QStringLiteral("h:m:s"));
}

}  // namespace tobrel
