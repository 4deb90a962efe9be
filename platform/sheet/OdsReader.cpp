// The first table of an OpenDocument spreadsheet (.ods): content.xml holds
// the rows and cells, each cell with its value type and value; runs of equal
// rows and cells are written once with a repeat count.

#include "SheetReader.h"
#include "ZipPackage.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

#include <functional>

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
                    appendCellText(text, u"\n");
                ++inParagraph;
            } else if (inParagraph && xml.name() == QLatin1String("s")) {
                appendCellText(text, QString(qMin(repeatCount(xml.attributes(), QLatin1String("c")), 1000), QLatin1Char(' ')));
            } else if (inParagraph && xml.name() == QLatin1String("tab")) {
                appendCellText(text, u"\t");
            } else if (inParagraph && xml.name() == QLatin1String("line-break")) {
                appendCellText(text, u"\n");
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
                appendCellText(text, xml.text());
            break;
        default:
            break;
        }
    }
    return text;
}

// "PT13H45M00S" → "13:45:00"; empty when the value is no duration.
QString durationText(const QString &value)
{
    static const QRegularExpression kDuration(
        QStringLiteral("^-?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,]\\d+)?S)?$"));
    const QRegularExpressionMatch m = kDuration.match(value.trimmed());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty() && m.captured(3).isEmpty() && m.captured(4).isEmpty()))
        return {};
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

// "2024-02-29" → "29.02.2024" (with the time when it has one); empty when the value is no date.
QString dateText(const QString &value)
{
    const QString v = value.trimmed();
    const QDate day = QDate::fromString(v.left(10), Qt::ISODate);
    if (!day.isValid())
        return {};
    QString text = day.toString(QStringLiteral("dd.MM.yyyy"));
    if (v.size() > 11 && (v.at(10) == QLatin1Char('T') || v.at(10) == QLatin1Char(' '))) {
        const QTime time = QTime::fromString(v.mid(11, 8), Qt::ISODate);
        if (!time.isValid())
            return {};
        if (time != QTime(0, 0))
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return text;
}

struct CellText
{
    QString value;
    QString shown; // a number cell's paragraphs: what its format showed when the file was saved
};

// The text of a cell whose start element the reader is on (in row `row`, column `column`);
// ends on the cell's end. A typed cell shows its value; one that gives no value shows
// its paragraphs, as the sheet does; one whose value does not read is damage.
CellText cellText(QXmlStreamReader &xml, int row, int column)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QString type = attribute(a, QLatin1String("value-type")).toString();
    const QString paragraphs = cellParagraphs(xml);
    const auto typed = [&](QLatin1String name, const std::function<QString(const QString &)> &show) {
        const QStringView value = attribute(a, name);
        if (value.isNull())
            return paragraphs;
        const QString text = show(value.toString());
        if (text.isEmpty())
            throw ReadError(QStringLiteral("Dosya bozuk: %1 hücresi okunamadı.").arg(cellName(row, column)),
                            QStringLiteral("%1 %2=\"%3\"").arg(type, name, value.left(40).toString()));
        return text;
    };
    if (type == QLatin1String("float") || type == QLatin1String("currency") || type == QLatin1String("percentage")) {
        const QString value = typed(QLatin1String("value"), [](const QString &v) {
            bool ok = false;
            const double number = v.trimmed().toDouble(&ok);
            return ok ? celltext::number(number) : QString();
        });
        return {value, paragraphs};
    }
    // A time shown without seconds ("15.03.2024 14:30") is not given seconds it never showed.
    const auto withShownSeconds = [&](QString text) {
        if (text.endsWith(QLatin1String(":00")) && text.count(QLatin1Char(':')) == 2
            && paragraphs.count(QLatin1Char(':')) == 1)
            text.chop(3);
        return text;
    };
    if (type == QLatin1String("date"))
        return {withShownSeconds(typed(QLatin1String("date-value"), dateText)), {}};
    if (type == QLatin1String("time"))
        return {withShownSeconds(typed(QLatin1String("time-value"), durationText)), {}};
    if (type == QLatin1String("boolean")) {
        return {typed(QLatin1String("boolean-value"),
                      [](const QString &v) {
                          const QString b = v.trimmed();
                          if (b == QLatin1String("true") || b == QLatin1String("1"))
                              return QStringLiteral("DOĞRU");
                          if (b == QLatin1String("false") || b == QLatin1String("0"))
                              return QStringLiteral("YANLIŞ");
                          return QString();
                      }),
                {}};
    }
    return {paragraphs, {}};
}

struct RowCell
{
    int column = 0;
    Worksheet::Text value; // kept in the sheet
    Worksheet::Text shown; // empty when the cell shows its value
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
            QVector<RowCell> cells;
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
                const CellText text = cellText(xml, int(qMin<qint64>(qint64(row) + 1, Worksheet::kMaxRows)), column + 1);
                if (!text.value.isEmpty()) {
                    if (text.value.size() > Worksheet::kMaxCellChars || text.shown.size() > Worksheet::kMaxCellChars)
                        throw ReadError(QStringLiteral("Sayfadaki %1 hücresinin metni okunamayacak kadar uzun.")
                                            .arg(cellName(row + 1, column + 1)));
                    // Kept once for all the columns and rows it is repeated over.
                    const Worksheet::Text value = sheet.keep(text.value);
                    const Worksheet::Text shown =
                        text.shown.isEmpty() || text.shown == text.value ? Worksheet::Text{} : sheet.keep(text.shown);
                    for (int k = 0; k < span && column + k < Worksheet::kMaxColumns; ++k)
                        cells.append({column + k + 1, value, shown});
                }
                column = int(qMin<qint64>(qint64(column) + span, Worksheet::kMaxColumns));
            }
            --tableDepth; // the row's end was read above
            if (cells.isEmpty()) {
                row = int(qMin<qint64>(qint64(row) + repeat, Worksheet::kMaxRows));
                continue;
            }
            for (int k = 0; k < repeat; ++k) {
                ++row;
                for (const RowCell &cell : std::as_const(cells))
                    sheet.add(row, cell.column, cell.value, cell.shown);
            }
        }
    });
    if (!sawTable)
        throw ReadError(QStringLiteral("Dosyada çalışma sayfası yok."));
    sheet.finish();
    return sheet;
}

} // namespace sheet
