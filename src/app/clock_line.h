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

/// The bare time as "h:m:s", each part without a leading zero (9:5:3).
QString CaptionTime(const QTime& time);

}  // namespace tobrel
