// The first worksheet of an Office Open XML workbook (.xlsx): the workbook
// names its sheets and their parts, the shared strings hold most texts, the
// styles say which numbers are dates.

#include "SheetCellFormat.h"
#include "SheetReader.h"
#include "ZipPackage.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>

namespace sheet {

namespace {

using celltext::FormatKind;

// Its presence marks a package as .xlsx in readZipped; readWorkbook reads it first.
const QString kWorkbook = QStringLiteral("xl/workbook.xml");

// Excel writes characters XML cannot carry as _xHHHH_.
QString unescape(const QString &text)
{
    // Text without "_x" is returned as it is, with no copy.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A match needs seven characters, "_x", four more and "_", so "_x0041_" becomes "A" and i
        // moves onto the closing underscore.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            // When the four characters are not hex digits the underscore is copied as plain text
            // and scanning goes on.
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
    // A leading slash means a path from the package root: "/xl/styles.xml" gives "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Steps apply to the base folder: with base "xl", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml" and "../docProps/app.xml" gives "docProps/app.xml"; ".." above
    // the root is dropped.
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
        // name() is the local name, so any prefix is ignored and the first match wins.
        if (a.name() == localName)
            return a.value().toString();
    }
    // A missing attribute yields a null string, which readWorkbook tells apart from an empty one.
    return {};
}

// Everything within the current element that is text of <t> elements, leaving out
// phonetic runs (<rPh>); the reader ends on the element's end.
QString collectText(QXmlStreamReader &xml)
{
    QString text;
    // depth starts at 1 for the element the reader stands on; its end element brings depth to 0
    // and ends the loop.
    int depth = 1;
    // phonetic counts open <rPh> elements, so <t> inside them is skipped.
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0) {
                // readCellText appends the <t> text and, as the depth step after it relies on,
                // reads through the end of <t>, which this loop then never sees.
                readCellText(xml, text);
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
    // Unescaping runs once, on the joined text of all runs.
    return unescape(text);
}

// Part paths of the workbook; the defaults stand when the relationships part is missing or names
// no target for a role.
struct Workbook
{
    QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    QString stylesPart = QStringLiteral("xl/styles.xml");
    // Whether date serials count from 1904; passed to CellFormat::show.
    bool date1904 = false;
};

Workbook readWorkbook(ZipPackage &zip)
{
    Workbook book;
    // Stays null until a <sheet> is seen; a sheet without an id sets it to an empty, non-null
    // string, so it still counts as found.
    QString firstSheetId;
    zip.readXml(kWorkbook, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = attribute(xml.attributes(), QLatin1String("date1904"));
                // "1" or "true" in any case means 1904; any other value, or none, means 1900.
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
    // No <sheet> at all means there is no worksheet to read.
    if (firstSheetId.isNull())
        throw ReadError(QStringLiteral("Dosyada çalışma sayfası yok."));
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Without a relationships part the default part names are used.
    if (!zip.has(rels))
        return book;
    zip.readXml(rels, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("Type")).toString();
            // Targets are relative to the xl folder, where workbook.xml sits.
            const QString target = resolve(QStringLiteral("xl"), a.value(QLatin1String("Target")).toString());
            // The sheet's relationship is matched by id first, so it is never also taken as the
            // strings or styles part; types match by their ending.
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

// The shared strings, kept in the sheet's text once however many cells show them.
QVector<Worksheet::Text> readSharedStrings(ZipPackage &zip, const QString &part, Worksheet &sheet)
{
    // A missing shared strings part gives an empty list, and any t="s" cell with a value then
    // fails its index check.
    QVector<Worksheet::Text> strings;
    if (!zip.has(part))
        return strings;
    zip.readXml(part, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
                // Checked before each append, so at most kMaxCells strings are kept.
                if (strings.size() >= Worksheet::kMaxCells)
                    throw ReadError(QStringLiteral("Sayfa okunamayacak kadar büyük."));
                // Each <si> becomes one entry, so a cell's shared string index is its position
                // among the <si> elements.
                strings.append(sheet.keep(collectText(xml)));
            }
        }
    });
    return strings;
}

// An index a cell or style gives: a whole number from 0 (surrounding spaces allowed).
bool readIndex(QStringView text, int *index)
{
    // " 3 " gives 3 and true; "-1", "" and "3a" give false.
    bool ok = false;
    *index = text.trimmed().toInt(&ok);
    return ok && *index >= 0;
}

// The number format a style names (0, General, when it names none).
int formatId(const QXmlStreamAttributes &a)
{
    if (!a.hasAttribute(QLatin1String("numFmtId")))
        return 0;
    const QStringView text = a.value(QLatin1String("numFmtId"));
    int id = 0;
    // A present but unreadable or negative id marks the styles part damaged instead of falling
    // back to General.
    if (!readIndex(text, &id))
        throw ReadError(QStringLiteral("Dosya bozuk: biçim tablosu geçersiz."),
                        QStringLiteral("numFmtId=\"%1\"").arg(text.toString()));
    return id;
}

// The number format of each cell style (the s attribute of a cell).
QVector<CellFormat> readStyles(ZipPackage &zip, const QString &part)
{
    QVector<CellFormat> styles;
    if (!zip.has(part))
        return styles;
    // Custom formats by id, read from the <numFmt> elements ahead of <cellXfs>; they override
    // built-in formats with the same id.
    QHash<int, CellFormat> custom;
    zip.readXml(part, [&](QXmlStreamReader &xml) {
        // Only <xf> inside <cellXfs> count, so earlier <xf> elements elsewhere are ignored, and
        // reading stops at the end of <cellXfs>.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                custom.insert(formatId(a), CellFormat(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = formatId(a);
                // The position of each appended format is the style index a cell's s attribute
                // refers to.
                styles.append(custom.contains(id) ? custom.value(id) : CellFormat::builtIn(id));
                // More than a million styles is taken as a damaged file.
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
    // c accumulates in base 26 with letters valued 1 to 26, so "AB" gives 1*26+2 = 28.
    qint64 c = 0, r = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t ch = ref.at(i).toUpper().unicode();
        // isLetter also passes non-Latin letters; those are rejected here.
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
        // The limits are checked at every character, so an overlong reference fails before it can
        // overflow.
        if (c > Worksheet::kMaxColumns)
            return false;
    }
    // A reference needs both letters and digits: "12" and "AB" fail.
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
    // Row 0, as in "A0", is rejected, though *row and *column have been written.
    return r > 0;
}

// An ISO 8601 date of a t="d" cell as dd.MM.yyyy (with the time when it has one).
QString isoDateText(const QString &value)
{
    const QString v = value.trimmed();
    // The first ten characters must be a yyyy-MM-dd date; otherwise the trimmed value is returned
    // as it stands.
    const QDate day = QDate::fromString(v.left(10), Qt::ISODate);
    if (!day.isValid())
        return v;
    QString text = day.toString(QStringLiteral("dd.MM.yyyy"));
    if (v.size() > 10) {
        // The time starts after the separator at position 10; exactly midnight is left out, so a
        // date and its midnight date-time read alike.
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
    // The workbook gives the part names and the date system; shared strings and styles must be
    // read before the sheet, as its cells index into both.
    const Workbook book = readWorkbook(zip);
    Worksheet sheet;
    const QVector<Worksheet::Text> strings = readSharedStrings(zip, book.stringsPart, sheet);
    const QVector<CellFormat> styles = readStyles(zip, book.stylesPart);
    const CellFormat general;

    zip.readXml(book.sheetPart, [&](QXmlStreamReader &xml) {
        // row and column hold the position of the last cell, so rows and cells without an r
        // attribute continue from it.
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
                // A row without a readable r follows the previous one: after row 4 it becomes 5.
                row = ok ? number : row + 1;
                if (row < 1 || row > Worksheet::kMaxRows)
                    throw ReadError(QStringLiteral("Dosya bozuk: geçersiz satır numarası."));
                // Columns restart at each row, so its first cell without a reference lands in
                // column 1.
                column = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            // Without r the cell goes one column right of the previous one: in row 5, two such
            // cells land at (5,1) and (5,2).
            int cellRow = row, cellColumn = column + 1;
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseReference(ref, &cellRow, &cellColumn))
                throw ReadError(QStringLiteral("Dosya bozuk: geçersiz hücre adresi."), ref.toString());
            if (cellRow < 1)
                cellRow = 1;
            // A cell's own reference moves the position, so later unreferenced cells follow it.
            row = cellRow;
            column = cellColumn;
            // A value the cell cannot have: the file is damaged, and the cell is named rather
            // than left out of its row.
            const auto damagedCell = [&](const QString &detail) {
                return ReadError(QStringLiteral("Dosya bozuk: %1 hücresi okunamadı.").arg(cellName(cellRow, cellColumn)),
                                 detail);
            };
            const QString type = a.value(QLatin1String("t")).toString();
            int style = 0;
            if (a.hasAttribute(QLatin1String("s"))) {
                // Style 0 is the default, there even when the workbook has no style table.
                const QStringView s = a.value(QLatin1String("s"));
                // With no style table, max(size, 1) still admits s="0", which is then read as
                // General.
                if (!readIndex(s, &style) || style >= std::max<qsizetype>(styles.size(), 1))
                    throw damagedCell(QStringLiteral("s=\"%1\", %2 styles").arg(s.toString()).arg(styles.size()));
            }
            QString value;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            // The cell's children: <v> its value, <is> an inline string, <f> a formula.
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    // Only the last <v> counts, as value is cleared before each read.
                    value.clear();
                    readCellText(xml, value);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = collectText(xml);
                    hasInline = true;
                } else {
                    // Formulas and any other child are skipped whole; only the cached value in <v>
                    // is read.
                    xml.skipCurrentElement();
                }
            }
            // A shared string cell without <v> adds nothing; every other type adds a cell even
            // when its text ends up empty.
            if (type == QLatin1String("s")) {
                int index = 0;
                if (hasValue && (!readIndex(value, &index) || index >= strings.size()))
                    throw damagedCell(QStringLiteral("shared string \"%1\", %2 strings").arg(value.left(40)).arg(strings.size()));
                if (hasValue)
                    sheet.add(cellRow, cellColumn, strings.at(index));
                continue;
            }
            QString text;
            if (type == QLatin1String("inlineStr")) {
                // An inline string without <is> falls back to the unescaped text of <v>.
                text = hasInline ? inlineText : unescape(value);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = unescape(value);
            } else if (type == QLatin1String("b")) {
                // Booleans become the sheet's words for false and true; an empty value gives an
                // empty cell, anything else is damage.
                const QString v = value.trimmed();
                if (v == QLatin1String("0") || v == QLatin1String("false"))
                    text = QStringLiteral("YANLIŞ");
                else if (v == QLatin1String("1") || v == QLatin1String("true"))
                    text = QStringLiteral("DOĞRU");
                else if (!v.isEmpty())
                    throw damagedCell(QStringLiteral("boolean \"%1\"").arg(v.left(40)));
            } else if (type == QLatin1String("d")) {
                // An ISO date is kept as display text, not turned into a serial number.
                text = isoDateText(value);
            } else if (!value.trimmed().isEmpty()) {
                bool ok = false;
                // Any other type, including none, is read as a number; unreadable or infinite
                // values are damage.
                const double number = value.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(number))
                    throw damagedCell(QStringLiteral("number \"%1\"").arg(value.left(40)));
                // Without a style table every number is General.
                const CellFormat &format = styles.isEmpty() ? general : styles.at(style);
                const QString bare = celltext::number(number);
                // Number-kind formats keep the bare number beside the shown text, General showing
                // the bare text; other kinds, such as dates, add only the shown text.
                if (format.kind() == FormatKind::Number) {
                    sheet.add(cellRow, cellColumn, bare, format.isGeneral() ? bare : format.show(number, book.date1904));
                    continue;
                }
                text = format.show(number, book.date1904);
                // When the format shows nothing the bare number is used.
                if (text.isEmpty())
                    text = bare;
            } else if (hasInline) {
                // A cell with no type and no <v> but an <is> still keeps its inline text.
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
    // The format is told by the package's parts, not the file name; workbook.xml means .xlsx and
    // is checked first.
    if (zip.has(kWorkbook))
        return readXlsxPackage(zip);
    if (zip.has(QStringLiteral("content.xml"))) {
        const QByteArray mime = zip.readBytes(QStringLiteral("mimetype"), 200);
        // content.xml counts as .ods only when the mimetype read back is empty or mentions
        // spreadsheet; otherwise the checks go on.
        if (mime.isEmpty() || mime.contains("spreadsheet"))
            return readOdsPackage(zip);
    }
    // EncryptedPackage marks a password-protected file, reported with its own message.
    if (zip.has(QStringLiteral("EncryptedPackage")))
        throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
    throw ReadError(QStringLiteral("Bu arşiv bir tablo dosyası değil (ne .xlsx ne .ods)."));
}

} // namespace sheet
