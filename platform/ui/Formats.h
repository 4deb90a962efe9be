#pragma once
// The program's fixed conventions for dates, times and typed numbers:
// "." groups thousands, "," is the decimal point, dates read day.month.year.
// They hold whatever the system locale says, because reports, exports and
// users' habits all assume them.

#include "Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace ui {

inline constexpr char16_t kDateFormat[] = u"dd.MM.yyyy";
inline constexpr char16_t kTimeFormat[] = u"HH:mm:ss";
inline constexpr char16_t kDateTimeFormat[] = u"dd.MM.yyyy HH:mm:ss";

// Called once at start, before any window exists, so that widgets which
// follow the default locale (spin boxes, date edits) use the same separators.
void applyProgramConventions();

// Empty text for an invalid value.
QString formatDate(const QDate &date);
QString formatTime(const QTime &time);
QString formatDateTime(const QDateTime &dateTime);

// "13.12.2026", "13/12/2026", "13-12-2026"; a two-digit year means 20yy.
// Digits alone ("131226", "13122026", "3122026") read day, month, year; a
// seven-digit text only where one reading alone is a date.
std::optional<QDate> parseDate(const QString &text);

// "1.234,56", "1234,56", "-5", with blanks around allowed. A "." only counts
// as a thousands separator in front of a group of three digits, so "1,5"
// is one and a half while "1.5" is refused rather than guessed at.
std::optional<db::Decimal> parseNumber(const QString &text);

} // namespace ui
