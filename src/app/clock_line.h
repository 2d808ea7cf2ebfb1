#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tobrel {

/// The line start-up writes first: the date in the locale's short format, five spaces, ¤,
/// five spaces, the time in the locale's format (with seconds).
QString StartupClockLine(const QDateTime& now, const QLocale& locale);

/// The line every tick writes: the Italian day name, five spaces, then StartupClockLine.
QString ClockLine(const QDateTime& now, const QLocale& locale);

/// The locale whose date and time formats the clock line uses: the system's own when it
/// speaks Italian, otherwise Italian (Italy), so that the line never mixes an Italian day
/// name with a month or a day period of another language.
QLocale ClockLocale(const QLocale& system);

/// The bare time as "h:m:s", each part without a leading zero (9:5:3).
QString CaptionTime(const QTime& time);

}  // namespace tobrel
