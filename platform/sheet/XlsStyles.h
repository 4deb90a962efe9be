#pragma once
// Fonts, number formats and cell formats (XF records) of an .xls workbook, and
// which XF each kind of cell uses.

#include <QStringList>
#include <QVector>

namespace sheet {

class BiffStream;

class XlsStyles
{
public:
    // One number format per column, empty for general; columns past the list are general.
    XlsStyles(const QStringList &numberFormats, int columns);

    static constexpr quint16 kGeneralXf = 15; // the default cell XF after the 15 style XFs
    quint16 captionXf() const { return kCaptionXf; }
    quint16 dateXf() const { return kDateXf; }
    quint16 dateTimeXf() const { return kDateTimeXf; }
    quint16 numberXf(int column) const { return m_columnXf.at(column); }

    // FONT, FORMAT, XF and STYLE records, in the order the workbook globals want them.
    void write(BiffStream &out) const;

private:
    static constexpr quint16 kCaptionXf = 16;
    static constexpr quint16 kDateXf = 17;
    static constexpr quint16 kDateTimeXf = 18;
    static constexpr quint16 kFirstNumberXf = 19;

    struct Format {
        quint16 index;
        QString code;
    };
    QVector<Format> m_userFormats;     // FORMAT records, date formats first
    QVector<quint16> m_numberXfFormats; // format index of each XF from kFirstNumberXf on
    QVector<quint16> m_columnXf;
};

} // namespace sheet
