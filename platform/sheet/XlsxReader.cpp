// The first worksheet of an Office Open XML workbook (.xlsx): the workbook
// names its sheets and their parts, the shared strings hold most texts, the
// styles say which numbers are dates.

#include "SheetReader.h"
#include "ZipPackage.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>

namespace sheet {

namespace {

using celltext::FormatKind;

const QString kWorkbook = QStringLiteral("xl/workbook.xml");

// Excel writes characters XML cannot carry as _xHHHH_.
QString unescape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// A part a relationship points at, from the folder of the part that names it.
QString resolve(const QString &base, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".."))
        {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (step != QLatin1String(".")) {
            parts.append(step);
        }
    }
    return parts.join(QLatin1Char('/'));
}

// The value of an attribute whatever its prefix ("r:id", "id").
QString attribute(const QXmlStreamAttributes &attributes, QLatin1String localName)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == localName)
            return a.value().toString();
    }
    return {};
}

// Everything within the current element that is text of <t> elements, leaving out
// phonetic runs (<rPh>); the reader ends on the element's end.
QString collectText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            break;
        default:
            break;
        }
    }
    return unescape(text);
}

struct Workbook
{
    QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    QString stylesPart = QStringLiteral("xl/styles.xml");
    bool date1904 = false;
};

Workbook readWorkbook(ZipPackage &zip)
{
    Workbook book;
    QString firstSheetId;
    zip.readXml(kWorkbook, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = attribute(xml.attributes(), QLatin1String("date1904"));
                book.date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (xml.name() == QLatin1String("sheet") && firstSheetId.isNull()) {
                firstSheetId = attribute(xml.attributes(), QLatin1String("id"));
                if (firstSheetId.isNull())
                    firstSheetId = QStringLiteral("");
            } else if (xml.name() == QLatin1String("sheets") && !firstSheetId.isNull()) {
                break;
            }
        }
    });
    if (firstSheetId.isNull())
        throw ReadError(QStringLiteral("Dosyada çalışma sayfası yok."));
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!zip.has(rels))
        return book;
    zip.readXml(rels, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("Type")).toString();
            const QString target = resolve(QStringLiteral("xl"), a.value(QLatin1String("Target")).toString());
            if (a.value(QLatin1String("Id")) == firstSheetId)
                book.sheetPart = target;
            else if (type.endsWith(QLatin1String("/sharedStrings")))
                book.stringsPart = target;
            else if (type.endsWith(QLatin1String("/styles")))
                book.stylesPart = target;
        }
    });
    return book;
}

QStringList readSharedStrings(ZipPackage &zip, const QString &part)
{
    QStringList strings;
    if (!zip.has(part))
        return strings;
    qint64 characters = 0;
    zip.readXml(part, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
                strings.append(collectText(xml));
                characters += strings.constLast().size();
                if (characters > Worksheet::kMaxTextChars || strings.size() > Worksheet::kMaxCells)
                    throw ReadError(QStringLiteral("Sayfa okunamayacak kadar büyük."));
            }
        }
    });
    return strings;
}

// What each cell style (the s attribute of a cell) shows its number as.
QVector<FormatKind> readStyles(ZipPackage &zip, const QString &part)
{
    QVector<FormatKind> styles;
    if (!zip.has(part))
        return styles;
    QHash<int, FormatKind> custom;
    zip.readXml(part, [&](QXmlStreamReader &xml) {
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              celltext::formatKind(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                styles.append(custom.contains(id) ? custom.value(id) : celltext::builtInFormatKind(id));
                if (styles.size() > 1000000)
                    throw ReadError(QStringLiteral("Dosya bozuk: biçim tablosu geçersiz."));
            }
        }
    });
    return styles;
}

// "AB12" → column 28, row 12; false when the reference does not read.
bool parseReference(QStringView ref, int *row, int *column)
{
    qint64 c = 0, r = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t ch = ref.at(i).toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
        if (c > Worksheet::kMaxColumns)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
        if (r > Worksheet::kMaxRows)
            return false;
    }
    *row = int(r);
    *column = int(c);
    return r > 0;
}

QString numberText(const QString &value, FormatKind kind, bool date1904)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    QString text;
    switch (kind) {
    case FormatKind::Date:
        text = celltext::date(number, date1904, false);
        break;
    case FormatKind::DateTime:
        text = celltext::date(number, date1904, true);
        break;
    case FormatKind::Time:
        text = celltext::time(number);
        break;
    case FormatKind::Number:
        break;
    }
    return text.isEmpty() ? celltext::number(number) : text;
}

// An ISO 8601 date of a t="d" cell as dd.MM.yyyy (with the time when it has one).
QString isoDateText(const QString &value)
{
    const QString v = value.trimmed();
    const QDate day = QDate::fromString(v.left(10), Qt::ISODate);
    if (!day.isValid())
        return v;
    QString text = day.toString(QStringLiteral("dd.MM.yyyy"));
    if (v.size() > 10) {
        const QTime time = QTime::fromString(v.mid(11, 8), Qt::ISODate);
        if (time.isValid() && time != QTime(0, 0))
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return text;
}

} // namespace

// Reads the sheet of an open .xlsx package.
Worksheet readXlsxPackage(ZipPackage &zip)
{
    const Workbook book = readWorkbook(zip);
    const QStringList strings = readSharedStrings(zip, book.stringsPart);
    const QVector<FormatKind> styles = readStyles(zip, book.stylesPart);

    Worksheet sheet;
    zip.readXml(book.sheetPart, [&](QXmlStreamReader &xml) {
        int row = 0;
        int column = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("sheetData"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("row")) {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                bool ok = false;
                const int number = r.toInt(&ok);
                row = ok ? number : row + 1;
                if (row < 1 || row > Worksheet::kMaxRows)
                    throw ReadError(QStringLiteral("Dosya bozuk: geçersiz satır numarası."));
                column = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            int cellRow = row, cellColumn = column + 1;
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseReference(ref, &cellRow, &cellColumn))
                throw ReadError(QStringLiteral("Dosya bozuk: geçersiz hücre adresi."), ref.toString());
            if (cellRow < 1)
                cellRow = 1;
            row = cellRow;
            column = cellColumn;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            bool hasInline = false;
            // The cell's children: <v> its value, <is> an inline string, <f> a formula.
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (xml.name() == QLatin1String("is")) {
                    inlineText = collectText(xml);
                    hasInline = true;
                } else
                    xml.skipCurrentElement();
            }
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (ok && index >= 0 && index < strings.size())
                    text = strings.at(index);
            } else if (type == QLatin1String("inlineStr")) {
                text = hasInline ? inlineText : unescape(value);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = unescape(value);
            } else if (type == QLatin1String("b")) {
                if (!value.isEmpty())
                    text = value.trimmed() == QLatin1String("0") ? QStringLiteral("YANLIŞ") : QStringLiteral("DOĞRU");
            } else if (type == QLatin1String("d")) {
                text = isoDateText(value);
            } else if (!value.isEmpty()) {
                const FormatKind kind = style >= 0 && style < styles.size() ? styles.at(style) : FormatKind::Number;
                text = numberText(value, kind, book.date1904);
            } else if (hasInline) {
                text = inlineText;
            }
            sheet.add(cellRow, cellColumn, text);
        }
    });
    sheet.finish();
    return sheet;
}

Worksheet readOdsPackage(ZipPackage &zip);

Worksheet readZipped(const QByteArray &bytes, const ReadProgress &progress)
{
    ZipPackage zip(bytes, progress);
    if (zip.has(kWorkbook))
        return readXlsxPackage(zip);
    if (zip.has(QStringLiteral("content.xml"))) {
        const QByteArray mime = zip.readBytes(QStringLiteral("mimetype"), 200);
        if (mime.isEmpty() || mime.contains("spreadsheet"))
            return readOdsPackage(zip);
    }
    if (zip.has(QStringLiteral("EncryptedPackage")))
        throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
    throw ReadError(QStringLiteral("Bu arşiv bir tablo dosyası değil (ne .xlsx ne .ods)."));
}

} // namespace sheet
