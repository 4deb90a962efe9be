// The first table of an OpenDocument spreadsheet (.ods): content.xml holds
// the rows and cells, each cell with its value type and value; runs of equal
// rows and cells are written once with a repeat count.

#include "SheetReader.h"
#include "ZipPackage.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

namespace sheet {

Worksheet readOdsPackage(ZipPackage &zip);

namespace {

// An attribute by its local name, whatever namespace prefix the file gives it.
QStringView attribute(const QXmlStreamAttributes &attributes, QLatin1String localName)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == localName)
            return a.value();
    }
    return {};
}

int repeatCount(const QXmlStreamAttributes &a, QLatin1String name)
{
    const QStringView v = attribute(a, name);
    if (v.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n > 0 ? int(qMin<qint64>(n, Worksheet::kMaxRows)) : 1;
}

// The paragraphs of a cell: <text:p> elements joined by line breaks, with <text:s>
// (spaces), <text:tab> and <text:line-break> spelled out. Ends on the cell's end.
QString cellParagraphs(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0;
    int depth = 1;
    int inParagraph = 0;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h")) {
                if (paragraphs++ > 0)
                    text += QLatin1Char('\n');
                ++inParagraph;
            } else if (inParagraph && xml.name() == QLatin1String("s")) {
                text += QString(qMin(repeatCount(xml.attributes(), QLatin1String("c")), 1000), QLatin1Char(' '));
            } else if (inParagraph && xml.name() == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (inParagraph && xml.name() == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
            } else if (xml.name() == QLatin1String("annotation")) {
                xml.skipCurrentElement(); // a comment is no part of the value
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))
                --inParagraph;
            break;
        case QXmlStreamReader::Characters:
            if (inParagraph)
                text += xml.text();
            break;
        default:
            break;
        }
        if (text.size() > 10 * 1000 * 1000)
            throw ReadError(QStringLiteral("Sayfa okunamayacak kadar büyük."));
    }
    return text;
}

// "PT13H45M00S" → "13:45:00".
QString durationText(const QString &value)
{
    static const QRegularExpression kDuration(
        QStringLiteral("^-?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,]\\d+)?S)?$"));
    const QRegularExpressionMatch m = kDuration.match(value.trimmed());
    if (!m.hasMatch())
        return value;
    const qint64 hours = m.captured(1).toLongLong() * 24 + m.captured(2).toLongLong();
    const int minutes = m.captured(3).toInt();
    const int seconds = m.captured(4).toInt();
    if (hours < 24 && minutes < 60 && seconds < 60)
        return QTime(int(hours), minutes, seconds).toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString dateText(const QString &value)
{
    const QString v = value.trimmed();
    const QDate day = QDate::fromString(v.left(10), Qt::ISODate);
    if (!day.isValid())
        return v;
    QString text = day.toString(QStringLiteral("dd.MM.yyyy"));
    if (v.size() > 11 && v.at(10) == QLatin1Char('T')) {
        const QTime time = QTime::fromString(v.mid(11, 8), Qt::ISODate);
        if (time.isValid() && time != QTime(0, 0))
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return text;
}

// The text of a cell whose start element the reader is on; ends on the cell's end.
QString cellText(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QString type = attribute(a, QLatin1String("value-type")).toString();
    const QString paragraphs = cellParagraphs(xml);
    if (type == QLatin1String("float") || type == QLatin1String("currency") || type == QLatin1String("percentage")) {
        bool ok = false;
        const double number = attribute(a, QLatin1String("value")).toDouble(&ok);
        return ok ? celltext::number(number) : paragraphs;
    }
    if (type == QLatin1String("date"))
        return dateText(attribute(a, QLatin1String("date-value")).toString());
    if (type == QLatin1String("time"))
        return durationText(attribute(a, QLatin1String("time-value")).toString());
    if (type == QLatin1String("boolean")) {
        const QStringView v = attribute(a, QLatin1String("boolean-value"));
        return v == QLatin1String("true") || v == QLatin1String("1") ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
    }
    return paragraphs;
}

struct RowCells
{
    QVector<QPair<int, QString>> cells; // column, text
};

} // namespace

Worksheet readOdsPackage(ZipPackage &zip)
{
    Worksheet sheet;
    bool sawTable = false;
    zip.readXml(QStringLiteral("content.xml"), [&](QXmlStreamReader &xml) {
        int tableDepth = 0; // depth of elements inside the first table
        int row = 0;        // rows done so far
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (sawTable && --tableDepth < 0)
                    break; // end of the first table
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!sawTable) {
                if (xml.name() == QLatin1String("table") && xml.namespaceUri().endsWith(QLatin1String(":table:1.0"))) {
                    sawTable = true;
                    tableDepth = 0;
                }
                continue;
            }
            ++tableDepth;
            if (xml.name() != QLatin1String("table-row"))
                continue;
            const int repeat = repeatCount(xml.attributes(), QLatin1String("number-rows-repeated"));
            RowCells cells;
            int column = 0;
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement)
                    break; // the row's end: cells are read to their own ends below
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() != QLatin1String("table-cell") && xml.name() != QLatin1String("covered-table-cell")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const int span = repeatCount(xml.attributes(), QLatin1String("number-columns-repeated"));
                const QString text = cellText(xml);
                if (!text.isEmpty()) {
                    for (int k = 0; k < span && column + k < Worksheet::kMaxColumns; ++k)
                        cells.cells.append({column + k + 1, text});
                }
                column = int(qMin<qint64>(qint64(column) + span, Worksheet::kMaxColumns));
            }
            --tableDepth; // the row's end was read above
            if (cells.cells.isEmpty()) {
                row = int(qMin<qint64>(qint64(row) + repeat, Worksheet::kMaxRows));
                continue;
            }
            for (int k = 0; k < repeat; ++k) {
                ++row;
                for (const auto &[c, text] : std::as_const(cells.cells))
                    sheet.add(row, c, text);
            }
        }
    });
    if (!sawTable)
        throw ReadError(QStringLiteral("Dosyada çalışma sayfası yok."));
    sheet.finish();
    return sheet;
}

} // namespace sheet
