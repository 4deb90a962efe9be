#pragma once
// A cell's number format as a spreadsheet program shows it, for the readers: a
// phone kept as 3223213213 with the format 00000000000 shows "03223213213", a
// price with #,##0.00 shows "1.234,50", a rate with 0% shows "20%". The text
// is written the Turkish way ("," decimals, "." thousands), as the sheet shows
// on a Turkish computer. Dates and times show as the readers write every date
// (dd.MM.yyyy, HH:mm, with the seconds only when the format has them).
//
// Parsed once per format, then shown for every cell that has it. Parts a
// list cannot show (scientific and fraction formats, conditions) fall back to
// the bare value.

#include "SheetReader.h"

#include <QString>
#include <QVector>

namespace sheet {

class CellFormat
{
public:
    // General: the bare value.
    CellFormat() = default;
    explicit CellFormat(const QString &code);
    // The formats every spreadsheet knows by number (0 General, 4 "#,##0.00", 9 "0%", 14 a date...).
    static CellFormat builtIn(int id);

    celltext::FormatKind kind() const { return m_kind; }
    bool isGeneral() const { return m_general; }
    // Whether the first section multiplies by a hundred: the cell holds 0,2 and shows "20%".
    bool isPercent() const;

    // The text a cell holding `value` shows; empty when the value is no date the format can show.
    QString show(double value, bool date1904) const;

private:
    struct Token
    {
        enum class Type { Literal, Digit, DecimalPoint };
        Type type = Type::Literal;
        QChar placeholder; // '0', '#' or '?' for a digit
        QString text;      // a literal's text
    };
    struct Section
    {
        QVector<Token> tokens;
        bool grouping = false; // thousands separators between the integer digits
        int scaleThousands = 0; // commas after the last integer digit divide by 1000 each
        int percents = 0;
        bool shown = true;      // false: the section falls back to the bare value
        bool hasDigits = false;
    };
    static Section parseSection(const QString &code);
    QString showNumber(const Section &section, double value, bool negativeSign) const;

    QVector<Section> m_sections;
    celltext::FormatKind m_kind = celltext::FormatKind::Number;
    bool m_general = true;
    bool m_seconds = true; // dates and times: the format shows seconds
};

} // namespace sheet
