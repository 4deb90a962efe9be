#pragma once
// A parsed display format string such as ",0.00 ;-,0.00 " or "Toplam Satır: ,0".
// Up to three sections split by ';' (positive ; negative ; zero). Inside a
// section '0' is a digit that is always shown, '#' a digit shown only when
// needed, the first '.' the decimal point, and any ',' switches on
// thousands grouping; '...' and "..." are quoted text, everything else is
// copied as it stands. Output always groups with '.' and uses ',' as the
// decimal point, as the program's conventions fix them.

#include <QList>
#include <QString>

namespace ui {

// A number as its sign, its decimal digits and how many of them follow the
// point. Any Decimal, integer or double converts to this without loss.
struct DigitString
{
    bool negative = false;
    QString digits; // ASCII digits, at least one
    int scale = 0;
};

class DisplayFormat
{
public:
    explicit DisplayFormat(const QString &format);

    QString apply(const DigitString &number) const;

private:
    struct Section
    {
        bool empty = true;     // nothing at all between the ';'s
        bool hasNumber = false; // false: the section is text only
        QString prefix, suffix;
        QString innerInt, innerFrac; // text placed among the digits
        int minInt = 0;
        int minFrac = 0;
        int maxFrac = 0;
        bool grouping = false;
    };

    static Section parseSection(QStringView text);
    static QString render(const Section &section, const DigitString &magnitude, bool minus);

    QList<Section> m_sections;
};

// Rounds half away from zero to `places` decimals (never adds places).
DigitString roundDigits(const DigitString &number, int places);
bool isZero(const DigitString &number);

} // namespace ui
