#pragma once
// What one table value becomes in a spreadsheet cell. Both writers classify
// values here so that .xls and .xlsx agree on every type.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace sheet {

struct Cell {
    enum class Kind { Empty, Text, Number, Date, DateTime };
    Kind kind = Kind::Empty;
    QString text;        // Kind::Text, at most kMaxTextLength UTF-16 units
    double number = 0;   // Kind::Number
    QDate date;          // Kind::Date and Kind::DateTime
    QTime time;          // Kind::DateTime

    // Day count in the 1900 date system the way spreadsheets count it, with the time of
    // day as the fraction. Only meaningful for Date and DateTime cells.
    double serial() const;
};

// Longest text a spreadsheet cell keeps; longer texts are cut.
constexpr int kMaxTextLength = 32767;

Cell toCell(const QVariant &value);

} // namespace sheet
