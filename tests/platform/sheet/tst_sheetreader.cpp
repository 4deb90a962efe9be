// The spreadsheet readers on the committed samples (samples/: .xls from our own
// writer, the others from make_samples.py) and on damaged files made here.

#include "SheetCellFormat.h"
#include "Sheet.h"
#include "SheetReader.h"
#include "XmlGuard.h"
#include "ZipPackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <minizip/zip.h>

namespace {

// Builds the path by joining the SAMPLES_DIR macro, a slash and the name as adjacent string
// literals, so SAMPLES_DIR has to expand to a string literal; the name is appended as given.
QString sample(const QString &name)
{
    return QStringLiteral(SAMPLES_DIR "/") + name;
}

using Parts = QList<QPair<QString, QByteArray>>;

// Writes a new archive with one deflated entry per part, in list order. The QVERIFY and QCOMPARE
// checks here return only from this helper, so a failed write is recorded but the calling test
// goes on to read whatever was written.
void writeZip(const QString &path, const Parts &parts)
{
    // APPEND_STATUS_CREATE starts a new archive instead of adding to one, so a file already at the
    // path is not kept.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const auto &[name, bytes] : parts) {
        // Entry names go in as UTF-8 with no file info, extra fields or comment; deflate is what
        // keeps the large repetitive parts of the archive-bomb rows down to a few kilobytes.
        QCOMPARE(zipOpenNewFileInZip(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                 ZIP_OK);
        // The size is cast to unsigned; every part built in this file is far below that range.
        QCOMPARE(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the archive's central directory; an archive left unclosed would not open as a
    // package at all.
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// WriteOnly truncates an existing file; the result of write() is not checked, and the data reaches
// the disk when the QFile closes at scope exit.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A minimal .xlsx around one sheet's <sheetData> content.
Parts xlsxParts(const QByteArray &sheetData)
{
    // Only the workbook and the first worksheet parts are written, with no relationship or
    // content-type parts, so every test using this relies on the reader finding sheet1 from these
    // two parts alone. Index 1 is always the sheet part, which the tests below replace through
    // parts[1].second.
    return {{QStringLiteral("xl/workbook.xml"),
             "<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheets>"
             "<sheet name='A' sheetId='1'/></sheets></workbook>"},
            {QStringLiteral("xl/worksheets/sheet1.xml"),
             "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData>" + sheetData
                 + "</sheetData></worksheet>"}};
}

// A minimal .ods around the rows of its first table.
Parts odsParts(const QByteArray &rows)
{
    // The mimetype entry comes first, then content.xml; `rows` is pasted straight inside
    // table:table, so callers pass whole table-row elements.
    return {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
            {QStringLiteral("content.xml"),
             "<office:document-content xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'"
             " xmlns:table='urn:oasis:names:tc:opendocument:xmlns:table:1.0'"
             " xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'><office:body><office:spreadsheet>"
             "<table:table table:name='A'>"
                 + rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

// The .xlsx or .ods around `content` (sheet data or table rows), with a filled A1 so that the
// sheet is never empty; the .xlsx has two shared strings and two cell styles (0 a number,
// 1 a date).
Parts withA1(const QString &format, const QByteArray &content)
{
    // For .ods only a first row holding the string "a1" is added; there are no shared-string or
    // style tables.
    if (format == QLatin1String("ods"))
        return odsParts("<table:table-row><table:table-cell office:value-type='string'><text:p>a1</text:p>"
                        "</table:table-cell></table:table-row>"
                        + content);
    // A1 sits in row 1, so callers put their own rows at 2 or later (row 2 for the bomb rows, row
    // 7 for the damaged-cell rows).
    Parts parts = xlsxParts("<row r='1'><c r='A1' t='inlineStr'><is><t>a1</t></is></c></row>" + content);
    const QByteArray ns = "xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'";
    // Shared string 0 is "bir" and shared string 1 is the rich text "i" + "ki", which reads as
    // "iki"; with two entries, index 2 is the first one past the table, as damagedCellsAreNamed
    // expects.
    parts.append({QStringLiteral("xl/sharedStrings.xml"),
                  "<sst " + ns + "><si><t>bir</t></si><si><r><t>i</t></r><r><t>ki</t></r></si></sst>"});
    // Two cell formats: style 0 uses format 0 and style 1 uses built-in format 14, so s='1' turns
    // 45351 into 29.02.2024 and s='2' is past the table.
    parts.append({QStringLiteral("xl/styles.xml"),
                  "<styleSheet " + ns + "><cellXfs><xf numFmtId='0'/><xf numFmtId='14'/></cellXfs></styleSheet>"});
    return parts;
}

// `piece` over and over, to just past `bytes` bytes.
QByteArray repeated(const QByteArray &piece, qint64 bytes)
{
    // Takes bytes / size + 1 copies, so the result is always longer than `bytes`: a 4-byte "<x/>"
    // with bytes 10 gives 3 copies, 12 bytes. The piece must not be empty, or the division is by
    // zero.
    return piece.repeated(int(bytes / piece.size()) + 1);
}

} // namespace

// Each slot with a _data twin runs once per row added there, fetching that row's columns. All
// tests share m_dir, and each writes under its own file name, removing any older copy first where
// the writer would not replace it.
class TestSheetReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The open dialog starts on its first filter: it must show every type the readers take.
    void openDialogStartsOnEveryType()
    {
        // Takes the first ";;"-separated filter and splits it on spaces and parentheses, so
        // "Sheets (*.xls *.xlsx)" yields the words "Sheets", "*.xls" and "*.xlsx" (with empty
        // words between); each pattern must be one of those words exactly.
        const QString first = sheet::openFilter().split(QStringLiteral(";;")).constFirst();
        for (const char *pattern : {"*.xls", "*.xlsx", "*.ods", "*.csv"})
            QVERIFY2(first.split(QRegularExpression(QStringLiteral("[ ()]"))).contains(QLatin1String(pattern)), qPrintable(first));
    }

    // QtTest runs initTestCase before every other slot, whatever the declaration order, so an
    // unusable temporary directory fails the run before any test writes into it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cellTypes_data();
    void cellTypes();
    void firstSheetOnlyAndItsSize_data();
    void firstSheetOnlyAndItsSize();
    void contentDecidesNotExtension();
    void unorderedAndRepeatedCells();
    void numberText_data();
    void numberText();
    void daySerials_data();
    void daySerials();
    void formatKinds_data();
    void formatKinds();
    void numberFormatsShowAsTheSheet_data();
    void numberFormatsShowAsTheSheet();
    void officeFilesReadAsTheOfficeProgramShows_data();
    void officeFilesReadAsTheOfficeProgramShows();
    void badFilesAreNamedInTurkish_data();
    void badFilesAreNamedInTurkish();
    void progressCanStopReading_data();
    void progressCanStopReading();
    void archiveBombsAreRefused_data();
    void archiveBombsAreRefused();
    void guardLetsOfficeXmlThrough_data();
    void guardLetsOfficeXmlThrough();
    void largeListReads();
    void csvSeparatorFromSeveralLines_data();
    void csvSeparatorFromSeveralLines();
    void damagedCellsAreNamed_data();
    void damagedCellsAreNamed();

private:
    // The temporary directory and everything written in it are removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestSheetReader::cellTypes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // Rows are named "file what", so each file's descriptions must be unique; row and column
    // numbers are 1-based.
    const auto add = [](const char *file, int row, int column, const QString &expected, const char *what) {
        QTest::addRow("%s %s", file, what) << QString::fromLatin1(file) << row << column << expected;
    };
    // Our .xls writer puts its captions in row 1, so the values start in row 2.
    add("types.xls", 1, 2, QStringLiteral("Değer"), "caption");
    add("types.xls", 2, 2, QStringLiteral("Şahin Öztürk"), "text");
    // The expected text has no exponent and no digit grouping, although the cell holds a number.
    add("types.xls", 3, 2, QStringLiteral("5325554040"), "phone as a number");
    add("types.xls", 4, 2, QStringLiteral("12,5"), "decimal");
    add("types.xls", 5, 2, QStringLiteral("29.02.2024"), "date");
    add("types.xls", 6, 2, QStringLiteral("31.12.2023 23:59:58"), "date and time");
    add("types.xls", 7, 2, QStringLiteral("0,3"), "binary fraction");
    add("types.xls", 8, 2, QStringLiteral("100000000000000000000"), "large number");
    add("types.xls", 9, 2, QStringLiteral("-0,01"), "negative");
    add("types.xls", 10, 2, QStringLiteral("1234,5"), "formatted number");

    add("types.xlsx", 1, 1, QStringLiteral("metin"), "inline label");
    add("types.xlsx", 1, 2, QStringLiteral("Şahin Öztürk"), "shared rich text without phonetics");
    add("types.xlsx", 2, 2, QStringLiteral("5325554040"), "phone as a number");
    add("types.xlsx", 3, 2, QStringLiteral("12,5"), "decimal");
    add("types.xlsx", 4, 2, QStringLiteral("29.02.2024"), "built-in date format");
    add("types.xlsx", 5, 2, QStringLiteral("31.12.2023 23:59:58"), "custom date and time format");
    add("types.xlsx", 6, 2, QStringLiteral("13:45"), "time without seconds");
    add("types.xlsx", 7, 2, QStringLiteral("DOĞRU"), "boolean");
    add("types.xlsx", 8, 2, QStringLiteral("Satır içi"), "inline rich text");
    add("types.xlsx", 9, 2, QStringLiteral("ANKARA"), "formula text");
    add("types.xlsx", 10, 2, QStringLiteral("#DIV/0!"), "error");
    add("types.xlsx", 11, 2, QStringLiteral("0,3"), "binary fraction");
    add("types.xlsx", 12, 2, QStringLiteral("100000000000000000000"), "large number");
    add("types.xlsx", 13, 2, QStringLiteral("-0,01"), "negative");
    add("types.xlsx", 14, 2, QStringLiteral("1234,5"), "quoted d in a number format");
    // In the 1904 system, day 0 is itself a date, unlike day 0 in the 1900 system (see
    // daySerials).
    add("date1904.xlsx", 1, 1, QStringLiteral("01.01.1904"), "1904 day 0");
    add("date1904.xlsx", 1, 2, QStringLiteral("29.02.2024"), "1904 date");

    add("types.ods", 1, 2, QStringLiteral("Şahin  Öztürk\nLtd"), "text with spaces and a line break");
    add("types.ods", 2, 2, QStringLiteral("5325554040"), "phone as a number");
    add("types.ods", 3, 2, QStringLiteral("12,5"), "decimal");
    add("types.ods", 4, 2, QStringLiteral("29.02.2024"), "date");
    add("types.ods", 5, 2, QStringLiteral("31.12.2023 23:59:58"), "date and time");
    add("types.ods", 6, 2, QStringLiteral("13:45"), "time without seconds");
    add("types.ods", 7, 2, QStringLiteral("DOĞRU"), "boolean");
    add("types.ods", 8, 2, QStringLiteral("1234,5"), "currency");
    add("types.ods", 9, 2, QStringLiteral("0,18"), "percentage");
    // Row 11 falls inside the run of repeated empty rows before row 13 and reads empty instead of
    // shifting the later rows up.
    add("types.ods", 11, 1, QString(), "repeated empty rows");
    add("types.ods", 13, 1, QStringLiteral("aynı"), "repeated cell, first");
    add("types.ods", 13, 2, QStringLiteral("aynı"), "repeated cell, second");
    // A covered cell still takes its column, so the cell after it is column 4, not column 3.
    add("types.ods", 13, 3, QString(), "covered cell");
    add("types.ods", 13, 4, QStringLiteral("son"), "cell after a covered one");

    // Both CSV samples hold the same text in two encodings; only the separator differs, which is
    // why the quoted field holds a semicolon in the UTF-8 file and a comma in the cp1254 file.
    for (const char *file : {"accounts_utf8.csv", "accounts_cp1254.csv"}) {
        const bool comma = QByteArray(file).contains("cp1254");
        add(file, 1, 1, QStringLiteral("Ünvan"), "first cell");
        add(file, 2, 3, comma ? QStringLiteral("İstanbul, Kadıköy") : QStringLiteral("İstanbul; Kadıköy"),
            "separator in quotes");
        add(file, 3, 1, QStringLiteral("Öztürk \"Gıda\""), "doubled quotes");
        add(file, 3, 3, QStringLiteral("iki\nsatır"), "line break in quotes");
        add(file, 4, 1, QString(), "empty field");
        add(file, 4, 2, QStringLiteral("C003"), "after an empty field");
        add(file, 5, 1, QStringLiteral("Çağlar Ltd"), "row after a quoted line break");
    }
}

// Each row rereads the whole sample; cell() gives the cell's plain text.
void TestSheetReader::cellTypes()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);
    const sheet::Worksheet ws = sheet::readWorksheet(sample(file));
    QCOMPARE(ws.cell(row, column), expected);
}

void TestSheetReader::firstSheetOnlyAndItsSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // The row and column counts are the extent of the first sheet only.
    QTest::newRow("xls") << "types.xls" << 10 << 2;
    QTest::newRow("xlsx, first sheet by the workbook's order") << "types.xlsx" << 14 << 2;
    // The empty rows repeated to the end of the sheet count for nothing.
    QTest::newRow("ods") << "types.ods" << 13 << 4;
    // Five records against three columns: the quoted line break in row 3 does not start a new row.
    QTest::newRow("csv") << "accounts_utf8.csv" << 5 << 3;
}

void TestSheetReader::firstSheetOnlyAndItsSize()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const sheet::Worksheet ws = sheet::readWorksheet(sample(file));
    QCOMPARE(ws.rowCount(), rows);
    QCOMPARE(ws.columnCount(), columns);
    // Scans the sheet and one row and one column beyond it for the text "ikinci sayfa", so that no
    // cell of any later sheet is merged into the first.
    for (int r = 1; r <= rows + 1; ++r) {
        for (int c = 1; c <= columns + 1; ++c)
            QVERIFY(ws.cell(r, c) != QLatin1String("ikinci sayfa"));
    }
    // Addresses are 1-based: row 0, column 0 and a row past the end all read as empty text, not as
    // an error.
    QCOMPARE(ws.cell(0, 1), QString());
    QCOMPARE(ws.cell(1, 0), QString());
    QCOMPARE(ws.cell(rows + 1, 1), QString());
}

void TestSheetReader::contentDecidesNotExtension()
{
    // QFile::copy does not replace an existing file, so any older copy is removed first.
    const QString path = m_dir.filePath(QStringLiteral("really_xlsx.xls"));
    QFile::remove(path);
    QVERIFY(QFile::copy(sample(QStringLiteral("types.xlsx")), path));
    // Reading B2 as types.xlsx gives it shows that the content, not the .xls name, picks the
    // reader.
    QCOMPARE(sheet::readWorksheet(path).cell(2, 2), QStringLiteral("5325554040"));
}

void TestSheetReader::unorderedAndRepeatedCells()
{
    // Rows out of order, a cell without an address, a cell written twice (the later wins).
    const QString path = m_dir.filePath(QStringLiteral("unordered.xlsx"));
    // Trace: row 3 comes first and sets B3 = 3. In row 1, C1 = 1; the cell without an address goes
    // to D1 = 2, the column after the one before it; then C1 is written again as 9 and replaces
    // the 1. The sheet therefore has 3 rows (row 2 is missing but counted) and 3 cells, since the
    // rewrite adds none.
    writeZip(path, xlsxParts("<row r='3'><c r='B3'><v>3</v></c></row>"
                             "<row r='1'><c r='C1'><v>1</v></c><c><v>2</v></c><c r='C1'><v>9</v></c></row>"));
    const sheet::Worksheet ws = sheet::readWorksheet(path);
    QCOMPARE(ws.cell(3, 2), QStringLiteral("3"));
    QCOMPARE(ws.cell(1, 3), QStringLiteral("9"));
    QCOMPARE(ws.cell(1, 4), QStringLiteral("2"));
    QCOMPARE(ws.rowCount(), 3);
    QCOMPARE(ws.cellCount(), 3);
}

void TestSheetReader::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Zero and negative zero both give "0", with no sign.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("tax number") << 1234567890.0 << "1234567890";
    QTest::newRow("11 digits") << 98765432101.0 << "98765432101";
    // 2^53 is the last integer a double holds exactly, and it must come out with all 16 digits.
    QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992";
    QTest::newRow("decimal") << 12.5 << "12,5";
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet "0,3" is expected, so the text is not the
    // shortest form that reads back to the same double.
    QTest::newRow("binary fraction") << 0.1 + 0.2 << "0,3";
    // Small and large magnitudes are written out in full, never in exponent form; the decimal
    // separator is a comma.
    QTest::newRow("small") << 1e-7 << "0,0000001";
    QTest::newRow("negative") << -1234.56 << "-1234,56";
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    QTest::newRow("many places") << 123456789.123 << "123456789,123";
    // NaN gives empty text.
    QTest::newRow("NaN") << qQNaN() << "";
}

void TestSheetReader::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(sheet::celltext::number(value), expected);
}

void TestSheetReader::daySerials_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<QString>("expected");
    // Serial 1 is 01.01.1900 in the 1900 system.
    QTest::newRow("first day") << 1.0 << false << false << "01.01.1900";
    // Serial 60 is left out: 59 must read 28.02.1900 and 61 01.03.1900, so the day between them is
    // a nonexistent 29 February.
    QTest::newRow("before the false leap day") << 59.0 << false << false << "28.02.1900";
    QTest::newRow("after the false leap day") << 61.0 << false << false << "01.03.1900";
    QTest::newRow("leap day 2024") << 45351.0 << false << false << "29.02.2024";
    QTest::newRow("1904 system") << 0.0 << true << false << "01.01.1904";
    // 0.9999999 of a day is 86399.99136 seconds, which rounds to 86400, so rounding to whole
    // seconds has to happen before the date and time are split, and the value becomes midnight of
    // the next day.
    QTest::newRow("second rounding up to midnight") << 45291.9999999 << false << true << "01.01.2024 00:00:00";
    QTest::newRow("noon") << 45292.5 << false << true << "01.01.2024 12:00:00";
    // Day 0 and negative serials in the 1900 system, and serials past the year 9999, give empty
    // text, not a wrong date.
    QTest::newRow("day 0") << 0.0 << false << false << "";
    QTest::newRow("negative") << -1.0 << false << false << "";
    QTest::newRow("past 9999") << 3e6 << false << false << "";
}

void TestSheetReader::daySerials()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(bool, withTime);
    QFETCH(QString, expected);
    QCOMPARE(sheet::celltext::date(serial, date1904, withTime), expected);
}

void TestSheetReader::formatKinds_data()
{
    using K = sheet::celltext::FormatKind;
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    // "General" holds no date or time letters, so it is a number format.
    QTest::newRow("General") << "General" << int(K::Number);
    QTest::newRow("date") << "dd.mm.yyyy" << int(K::Date);
    // The bracketed locale prefix is skipped, and "d mmmm yyyy" alone makes a date.
    QTest::newRow("locale and long month") << "[$-41F]d mmmm yyyy" << int(K::Date);
    // An "mm" after "hh" means minutes, so the code counts as date and time, not as two dates.
    QTest::newRow("date and time") << "yyyy-mm-dd hh:mm" << int(K::DateTime);
    QTest::newRow("time") << "h:mm" << int(K::Time);
    // "[mm]:ss" is elapsed time: the "mm" next to "ss" means minutes, not a month.
    QTest::newRow("elapsed minutes") << "[mm]:ss" << int(K::Time);
    // The d in the quoted "adet", a backslash-escaped d and the d in "[Red]" are text, not day
    // codes, so all three stay numbers.
    QTest::newRow("quoted text") << "#,##0 \"adet\"" << int(K::Number);
    QTest::newRow("escaped d") << "0\\d" << int(K::Number);
    QTest::newRow("colour") << "[Red]#,##0.00;[Blue]-#,##0.00" << int(K::Number);
    // Only the first section decides the kind, so the "dd" after the semicolon is ignored.
    QTest::newRow("second section ignored") << "0;dd" << int(K::Number);
    QTest::newRow("scientific") << "0.00E+00" << int(K::Number);
}

void TestSheetReader::formatKinds()
{
    QFETCH(QString, code);
    QFETCH(int, kind);
    QCOMPARE(int(sheet::celltext::formatKind(code)), kind);
}

void TestSheetReader::numberFormatsShowAsTheSheet_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("general") << "General" << 0.1 + 0.2 << "0,3";
    // Zero placeholders pad from the left: an 11-digit format turns the 10-digit 3223213213 into
    // 03223213213.
    QTest::newRow("phone padded") << "00000000000" << 3223213213.0 << "03223213213";
    QTest::newRow("tax number padded") << "0000000000" << 123456789.0 << "0123456789";
    QTest::newRow("longer than the padding") << "000" << 123456.0 << "123456";
    // The 10 digits of 5325554040 fill the format's 11 placeholders (1+3+3+2+2) with one leading
    // zero, 05325554040, and the escaped spaces split the result as 0 532 555 40 40.
    QTest::newRow("spaced phone") << "0\\ 000\\ 000\\ 00\\ 00" << 5325554040.0 << "0 532 555 40 40";
    QTest::newRow("quoted spaces") << "0\" \"000" << 5040.0 << "5 040";
    QTest::newRow("two decimals") << "0.00" << 7.0 << "7,00";
    // 1.005 and -2.675 are stored just below their written halves, so rounding the binary value
    // directly would give 1,00 and -2,67; "1,01" and "-2,68" require half-away-from-zero rounding
    // on the written decimal value.
    QTest::newRow("rounds half away from zero") << "0.00" << 1.005 << "1,01";
    QTest::newRow("negative rounds away") << "0.00" << -2.675 << "-2,68";
    // Groups of thousands use "." and the decimal separator is ",", Turkish style.
    QTest::newRow("thousands") << "#,##0.00" << 1234.5 << "1.234,50";
    QTest::newRow("millions") << "#,##0" << 1234567.0 << "1.234.567";
    QTest::newRow("below a thousand") << "#,##0" << 12.0 << "12";
    QTest::newRow("optional decimals") << "#,##0.##" << 2.5 << "2,5";
    QTest::newRow("no integer digit") << "#.00" << 0.5 << ",50";
    // A comma after the last digit placeholder divides by a thousand: 1234567 becomes 1234.567,
    // which rounds to "1.235".
    QTest::newRow("scaled by thousands") << "#,##0," << 1234567.0 << "1.235";
    QTest::newRow("percent") << "0%" << 0.2 << "20%";
    QTest::newRow("percent rounding") << "0%" << 0.185 << "19%";
    QTest::newRow("percent decimals") << "0.00%" << 0.0825 << "8,25%";
    // The text before the hyphen inside "[$...]" is shown and the locale part after it is dropped;
    // the escaped space stays as a literal.
    QTest::newRow("currency after") << "#,##0.00\\ [$₺-41F]" << 1500.0 << "1.500,00 ₺";
    QTest::newRow("literal text") << "0\" adet\"" << 12.0 << "12 adet";
    // The second section is used for negatives and shows the absolute value inside the
    // parentheses; the third section is used for zero.
    QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -1234.5 << "(1.234,50)";
    QTest::newRow("zero section") << "0;-0;\"yok\"" << 0.0 << "yok";
    // Accounting padding ("_(" spacing and "*" fill) produces no characters, so only "99,50"
    // remains.
    QTest::newRow("accounting padding trimmed") << "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)" << 99.5 << "99,50";
    QTest::newRow("colour ignored") << "[Red]0.0" << 3.14 << "3,1";
    // Scientific and fraction formats are not imitated; the value is shown as the general number
    // text.
    QTest::newRow("scientific falls back") << "0.00E+00" << 12345.0 << "12345";
    QTest::newRow("fraction falls back") << "# ?/?" << 1.5 << "1,5";
    QTest::newRow("date") << "dd.mm.yyyy" << 45366.0 << "15.03.2024";
    // Upper-case codes work the same; 0.6041666667 of a day is 14.5 hours, so 14:30.
    QTest::newRow("date and time without seconds") << "DD.MM.YYYY HH:MM" << 45366.6041666667 << "15.03.2024 14:30";
    QTest::newRow("date and time with seconds") << "dd.mm.yyyy hh:mm:ss" << 45366.6041666667 << "15.03.2024 14:30:00";
    // 0.5729166666 of a day times 24 is 13.75 hours, which shows as 13:45.
    QTest::newRow("time without seconds") << "h:mm" << 0.5729166666666666 << "13:45";
}

void TestSheetReader::numberFormatsShowAsTheSheet()
{
    QFETCH(QString, code);
    QFETCH(double, value);
    QFETCH(QString, shown);
    // Every row passes false as the second argument of show().
    QCOMPARE(sheet::CellFormat(code).show(value, false), shown);
}

// Files saved by LibreOffice and Gnumeric (office/, remade by make_office_samples.sh) read
// cell by cell as LibreOffice shows them with Turkish settings (the .shown.tsv files):
// formula results in every format, zero-padded numbers, percentages, long formula texts.
// Two differences are ours on purpose: a boolean reads "DOĞRU"/"YANLIŞ" in every format
// (LibreOffice shows an .xls boolean as 1 or 0), and an error keeps the code the file
// holds ("#DIV/0!"), which each office program translates its own way.
void TestSheetReader::officeFilesReadAsTheOfficeProgramShows_data()
{
    // Each of the two books gives six rows, one per saved form; `oracle` is the book name, whose
    // .shown.tsv is the fallback expectation for all six forms.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("oracle");
    for (const char *book : {"accounts_formulas", "stock_formulas"}) {
        for (const char *suffix : {".xls", ".xlsx", ".ods", "_tr.csv", "_gnumeric.xls", "_gnumeric.xlsx"}) {
            const QString file = QString::fromLatin1(book) + QString::fromLatin1(suffix);
            QTest::newRow(qPrintable(file)) << file << QString::fromLatin1(book);
        }
    }
}

void TestSheetReader::officeFilesReadAsTheOfficeProgramShows()
{
    QFETCH(QString, file);
    QFETCH(QString, oracle);
    // Each oracle line is "A1<tab>shown text": lines without a tab, or with the tab first, are
    // skipped; only the first tab splits; a literal backslash-n becomes a line break; a missing
    // file gives an empty hash.
    const auto readOracle = [](const QString &name) {
        QHash<QString, QString> cells;
        QFile f(QStringLiteral(OFFICE_DIR "/") + name);
        if (!f.open(QIODevice::ReadOnly))
            return cells;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                cells.insert(QString::fromUtf8(line.left(tab)),
                             QString::fromUtf8(line.mid(tab + 1)).replace(QLatin1String("\\n"), QLatin1String("\n")));
        }
        return cells;
    };
    // A .shown.tsv for this exact file replaces the book's expectations wholesale; the book's
    // table is still kept to find booleans.
    const QHash<QString, QString> base = readOracle(oracle + QStringLiteral(".shown.tsv"));
    QHash<QString, QString> expected = readOracle(file + QStringLiteral(".shown.tsv"));
    if (expected.isEmpty())
        expected = base;
    // With no oracle at all the loop below would compare nothing and the count would match at
    // zero, so an empty expectation fails here.
    QVERIFY(!expected.isEmpty());
    // Maps the Turkish error texts the oracles hold to the codes that .xls and .xlsx files store.
    const QHash<QString, QString> errorCodes{{QStringLiteral("#BÖLÜ/0!"), QStringLiteral("#DIV/0!")},
                                             {QStringLiteral("#YOK"), QStringLiteral("#N/A")}};
    // An .ods or .csv file holds the error's shown text; an .xls or .xlsx file its code.
    const bool errorCode = file.endsWith(QLatin1String(".xls")) || file.endsWith(QLatin1String(".xlsx"));
    // Booleans are taken from the book's oracle first, so a per-file 1 or 0 becomes "DOĞRU" or
    // "YANLIŞ"; then, for .xls and .xlsx only, mapped error texts become codes, and any value not
    // in the map stays as it is.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString baseText = base.value(it.key());
        if (baseText == QStringLiteral("DOĞRU") || baseText == QStringLiteral("YANLIŞ"))
            it.value() = baseText;
        if (errorCode)
            it.value() = errorCodes.value(it.value(), it.value());
    }

    // shown(), not cell(), is compared, so each cell is checked with its format applied.
    const sheet::Worksheet ws = sheet::readWorksheet(QStringLiteral(OFFICE_DIR "/") + file);
    int filled = 0;
    for (int r = 1; r <= ws.rowCount(); ++r) {
        for (int c = 1; c <= ws.columnCount(); ++c) {
            // cellName gives the same A1-style names that key the oracle.
            const QString name = sheet::cellName(r, c);
            const QString shown = ws.shown(r, c);
            filled += !shown.isEmpty();
            QVERIFY2(shown == expected.value(name),
                     qPrintable(QStringLiteral("%1: read \"%2\", expected \"%3\"").arg(name, shown, expected.value(name))));
        }
    }
    // Cells outside the read extent are never visited, so only this count catches an expected cell
    // that was not read. It also means every oracle line must hold non-empty text, since an empty
    // one would be counted in size() but never as filled.
    QCOMPARE(filled, expected.size());
}

void TestSheetReader::badFilesAreNamedInTurkish_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("zipOf"); // "" plain bytes; "xlsx" the bytes as a sheet's data; "text" a zip of one text part
    QTest::addColumn<QString>("says");

    // The 8-byte signature is the prefix shared by the two compound-file rows below.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QTest::newRow("empty file") << "bos.xls" << QByteArray() << "" << "boş";
    QTest::newRow("text with a sheet's extension") << "metin.xlsx" << QByteArray("merhaba") << "" << "tablo dosyası değil";
    // The explicit length keeps the NUL byte, which would otherwise end the literal at "a".
    QTest::newRow("binary with .csv") << "ikili.csv" << QByteArray("a\0b", 3) << "" << "tablo dosyası değil";
    QTest::newRow("compound file signature only") << "bozuk.xls" << ole + QByteArray(600, 'x') << "" << "bozuk";
    // After the signature and 600 zero bytes comes "EncryptedPackage" in UTF-16: 16 characters, 32
    // bytes, without the terminator. The test expects this name in the raw bytes to lead to the
    // password sentence and not to "bozuk".
    QTest::newRow("encrypted Office package")
        << "sifreli.xlsx"
        << ole + QByteArray(600, '\0') + QByteArray(reinterpret_cast<const char *>(u"EncryptedPackage"), 32)
        << ""
        << "şifre";
    QTest::newRow("zip header only") << "kesik.xlsx" << QByteArray("PK\x03\x04garbage") << "" << "bozuk";
    // An archive holding only readme.txt has no workbook part, so it is not a sheet file, rather
    // than a damaged one.
    QTest::newRow("zip of something else") << "arsiv.xlsx" << QByteArray("hello") << "text" << "tablo dosyası değil";
    QTest::newRow("sheet XML cut short") << "yarim.xlsx" << QByteArray("<row r='1'><c r='A1'><v>1") << "xlsx-cut"
                                         << "bozuk";
    // "1A" puts the digit before the column letter, which makes the address invalid.
    QTest::newRow("bad cell address") << "adres.xlsx" << QByteArray("<row r='1'><c r='1A'><v>1</v></c></row>")
                                      << "xlsx" << "bozuk";
    // A row element with no cells leaves no filled cell, which has its own sentence, distinct from
    // an empty file.
    QTest::newRow("no filled cell") << "bosluk.xlsx" << QByteArray("<row r='1'/>") << "xlsx" << "dolu hücre yok";
    QTest::newRow("only empty lines") << "bos.csv" << QByteArray("\r\n\r\n") << "" << "dolu hücre yok";
    // A workbook the fuzzer made from our sample: libfreexl reads past its buffers on it.
    QTest::newRow("crafted xls") << "freexl_overread.xls" << QByteArray() << "sample" << "bozuk";
}

void TestSheetReader::badFilesAreNamedInTurkish()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, zipOf);
    QFETCH(QString, says);
    const QString path = m_dir.filePath(name);
    // QFile::copy in the "sample" branch will not replace an existing file.
    QFile::remove(path);
    if (zipOf == QLatin1String("xlsx")) {
        writeZip(path, xlsxParts(bytes));
    } else if (zipOf == QLatin1String("xlsx-cut")) {
        // Replaces the sheet part with a body that has no namespace and stops partway through a
        // value, closing no element.
        Parts parts = xlsxParts({});
        parts[1].second = "<worksheet><sheetData>" + bytes;
        writeZip(path, parts);
    } else if (zipOf == QLatin1String("sample")) {
        QVERIFY(QFile::copy(sample(name), path));
    } else if (zipOf == QLatin1String("text")) {
        writeZip(path, {{QStringLiteral("readme.txt"), bytes}});
    } else {
        writeBytes(path, bytes);
    }
    // Reading must throw ReadError; a normal return reaches QFAIL. The sentence must hold both the
    // expected words and the path as the platform writes it.
    try {
        sheet::readWorksheet(path);
        QFAIL("no error");
    } catch (const sheet::ReadError &e) {
        QVERIFY2(e.sentence().contains(says), qPrintable(e.sentence()));
        QVERIFY2(e.sentence().contains(QDir::toNativeSeparators(path)), qPrintable(e.sentence()));
    }

    // A file that is not there at all.
    try {
        sheet::readWorksheet(m_dir.filePath(QStringLiteral("yok.xls")));
        QFAIL("no error");
    } catch (const sheet::ReadError &e) {
        QVERIFY(e.sentence().contains(QStringLiteral("açılamadı")));
    }
}

void TestSheetReader::progressCanStopReading_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << "buyuk.xlsx";
    QTest::newRow("xls") << "buyuk.xls";
    QTest::newRow("csv") << "buyuk.csv";
}

// A big file tells how far reading has come; a "no" from the callback stops it with
// ReadCancelled, never with a sheet cut short.
void TestSheetReader::progressCanStopReading()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    // CSV is written by hand as 20000 two-field lines; the other formats come from
    // sheet::writeFile with 30000 rows and a header.
    if (name.endsWith(QLatin1String(".csv"))) {
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += "Şahin Ticaret;" + QByteArray::number(i) + "\n";
        writeBytes(path, bytes);
    } else {
        sheet::Table table;
        table.headers = {QStringLiteral("Ünvan"), QStringLiteral("Kod")};
        for (int i = 0; i < 30000; ++i)
            table.rows << QVector<QVariant>{QStringLiteral("Şahin Ticaret %1").arg(i), i};
        sheet::writeFile(path, table);
    }
    int calls = 0;
    // The callback counts its calls and says yes only while done does not pass total, so a report
    // past the total would cancel this first read too and fail the test by throwing.
    const sheet::Worksheet whole = sheet::readWorksheet(path, [&](qint64 done, qint64 total) {
        ++calls;
        return done <= total;
    });
    QVERIFY(calls > 0);
    // 20000 is a lower bound that fits both the CSV line count and the larger written tables.
    QVERIFY(whole.rowCount() >= 20000);
    // A callback that always says no must end the read with ReadCancelled, not return a partial
    // sheet.
    QVERIFY_THROWS_EXCEPTION(sheet::ReadCancelled, sheet::readWorksheet(path, [](qint64, qint64) { return false; }));
}

void TestSheetReader::archiveBombsAreRefused_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content"); // sheet data (.xlsx) or table rows (.ods)
    QTest::addColumn<QString>("says");

    const QString oversized = QStringLiteral("olağan dışı büyük");
    const QString longCell = QStringLiteral("uzun bir hücre metni");
    const QString damaged = QStringLiteral("bozuk");
    // One more than the guard's largest token, so each run built from it is over the bound by
    // exactly one byte or character.
    const qint64 token = sheet::XmlGuard::kMaxToken + 1;
    // Each packs to a few kilobytes.
    QTest::newRow("xlsx, a run of spaces past one token")
        << "xlsx" << QByteArray(token, ' ') + "<row r='2'><c r='A2'><v>1</v></c></row>" << oversized;
    QTest::newRow("ods, a run of spaces past one token") << "ods" << QByteArray(token, ' ') << oversized;
    QTest::newRow("xlsx, one cell's text past one token")
        << "xlsx" << "<row r='2'><c r='A2' t='inlineStr'><is><t>" + QByteArray(token, 'a') + "</t></is></c></row>"
        << oversized;
    // Small tokens that make one cell too long together.
    const int thousands = sheet::Worksheet::kMaxCellChars / 1000 + 1;
    // The empty comment after each 1000 letters ends the text token, so each token stays far below
    // kMaxToken and only the total for the cell can pass a bound.
    const QByteArray pieces = (QByteArray(1000, 'a') + "<!---->").repeated(thousands);
    QTest::newRow("xlsx, a value in pieces") << "xlsx" << "<row r='2'><c r='A2' t='str'><v>" + pieces + "</v></c></row>"
                                             << longCell;
    QTest::newRow("xlsx, a rich text in pieces")
        << "xlsx" << "<row r='2'><c r='A2' t='inlineStr'><is><r><t>" + pieces + "</t></r></is></c></row>" << longCell;
    QTest::newRow("ods, a paragraph in spans")
        << "ods"
        << "<table:table-row><table:table-cell><text:p>"
               + ("<text:span>" + QByteArray(1000, 'a') + "</text:span>").repeated(thousands)
               + "</text:p></table:table-cell></table:table-row>"
        << longCell;
    // Each text:s element stands for 1000 spaces, so the limit must count the spaces it expands
    // to, not the bytes written.
    QTest::newRow("ods, spaces by count")
        << "ods"
        << "<table:table-row><table:table-cell><text:p>"
               + QByteArray("<text:s text:c='1000'/>").repeated(thousands)
               + "</text:p></table:table-cell></table:table-row>"
        << longCell;
    // Small tokens that pack a thousand to one.
    QTest::newRow("xlsx, empty elements past the ratio")
        << "xlsx" << repeated("<x/>", sheet::ZipPackage::kRatioFloor) << oversized;
    QTest::newRow("ods, empty cells past the ratio")
        << "ods" << "<table:table-row>" + repeated("<table:table-cell/>", sheet::ZipPackage::kRatioFloor) << oversized;
    // The elements are never closed; the depth bound must trip first and report the file as
    // oversized, not as cut short.
    QTest::newRow("nesting") << "xlsx" << QByteArray("<x>").repeated(sheet::XmlGuard::kMaxDepth + 1) << oversized;
    // kMaxAttributes + 1 attributes, each with the value '>', so counting must not take a quoted
    // '>' as the end of the tag.
    QByteArray attributes = "<row r='2'";
    for (int i = 0; i <= sheet::XmlGuard::kMaxAttributes; ++i)
        attributes += " a" + QByteArray::number(i) + "='>'";
    QTest::newRow("attributes") << "xlsx" << attributes + "/>" << oversized;
    // Declarations in scope on two elements, and again after the first has ended.
    QByteArray namespaces[2] = {"<y", "<y"};
    // Each list holds kMaxNamespaces / 2 + 1 declarations; the b list puts spaces around '=' to
    // check that form too.
    for (int i = 0; i <= sheet::XmlGuard::kMaxNamespaces / 2; ++i) {
        namespaces[0] += " xmlns:a" + QByteArray::number(i) + "='u'";
        namespaces[1] += " xmlns:b" + QByteArray::number(i) + " = 'u'";
    }
    // The first y closes itself at once, then a second y with the same a declarations holds a
    // nested y with the b declarations: the two in scope together come to 2 × (kMaxNamespaces / 2
    // + 1), which is over the bound even though each element alone is within it.
    QTest::newRow("namespaces in scope") << "xlsx" << namespaces[0] + "/>" + namespaces[0] + ">" + namespaces[1] + ">"
                                         << oversized;
    // An entity declaration in a document type is refused as damaged, not as oversized.
    QTest::newRow("entities of a document type") << "xlsx"
                                                 << QByteArray("<!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'>]>") << damaged;
}

// Archives made to unpack to far more than they hold are refused as soon as a bound is
// passed, with the Turkish sentence naming the file.
void TestSheetReader::archiveBombsAreRefused()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    const QString path = m_dir.filePath(QStringLiteral("bomba.") + format);
    QFile::remove(path);
    // The filled A1 keeps the file from being refused as having no filled cell, so only the bound
    // can produce the error.
    writeZip(path, withA1(format, content));
    // The archive must stay under 64 KiB, so the refusal comes from what the content unpacks to,
    // not from its size on disk.
    QVERIFY(QFileInfo(path).size() < 64 * 1024);
    try {
        sheet::readWorksheet(path);
        QFAIL("no error");
    } catch (const sheet::ReadError &e) {
        QVERIFY2(e.sentence().contains(says), qPrintable(e.sentence() + QLatin1String(" | ") + e.detail()));
        QVERIFY2(e.sentence().contains(QDir::toNativeSeparators(path)), qPrintable(e.sentence()));
    }
}

void TestSheetReader::guardLetsOfficeXmlThrough_data()
{
    QTest::addColumn<QByteArray>("sheetPart");
    QTest::addColumn<QString>("b2"); // "" when the part is refused as damaged

    // The body checks markup that must be read as text or skipped: a comment holding
    // "<sheetData>", a processing instruction with '<' in it, '>' inside a value, attribute values
    // "/>" and "'", CDATA, and character references. The rows after it each declare the same two
    // namespaces again, kMaxNamespaces times; they are siblings, so those declarations go out of
    // scope and the namespace bound must not trip.
    const QByteArray body =
        "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>"
        "<!-- <sheetData> --><?app x='<'?><sheetData>"
        "<row r='2' spans=\"1:2\"><c r='A2' t='str'><v>a > b</v></c><c r='B2' t='inlineStr' x='/>' y=\"'\"><is>"
        "<t><![CDATA[<Ş>]]>&#x15F;&lt;</t></is></c></row>"
        + QByteArray("<row r='3' xmlns:q='urn:q' xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'/>")
              .repeated(sheet::XmlGuard::kMaxNamespaces)
        + "</sheetData></worksheet>";
    // The CDATA gives "<Ş>", &#x15F; gives "ş" and &lt; gives "<", together the expected text of
    // B2.
    const QString b2 = QStringLiteral("<Ş>ş<");
    // Writes a byte order mark, then each UTF-16 code unit of the declaration and the body as two
    // bytes in the chosen order.
    const auto utf16 = [&](QSysInfo::Endian order) {
        const QString text = QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>") + QString::fromUtf8(body);
        QByteArray bytes = order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes.append(order == QSysInfo::LittleEndian ? low : high).append(order == QSysInfo::LittleEndian ? high : low);
        }
        return bytes;
    };
    QTest::newRow("UTF-8") << "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n" + body << b2;
    QTest::newRow("UTF-8, no declaration, byte order mark") << "\xEF\xBB\xBF" + body << b2;
    QTest::newRow("UTF-16LE") << utf16(QSysInfo::LittleEndian) << b2;
    QTest::newRow("UTF-16BE") << utf16(QSysInfo::BigEndian) << b2;
    // Swaps the two UTF-8 bytes of Ş and the reference for ş with single code-page bytes, so B2
    // reads the same only if the part is decoded as windows-1254.
    QTest::newRow("Windows-1254")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1254\"?>")
               + QByteArray(body).replace("\xC5\x9E", "\xDE").replace("&#x15F;", "\xFE")
        << b2;
    // The guard could not tell its markup from text.
    QTest::newRow("UTF-7") << "<?xml version='1.0' encoding='UTF-7'?>" + body << QString();
    QTest::newRow("EBCDIC") << "<?xml version='1.0' encoding='IBM037'?>" + body << QString();
    QTest::newRow("UTF-16 declared in 8-bit") << "<?xml version='1.0' encoding='UTF-16'?>" + body << QString();
}

// What office programs write passes the guard (comments, instructions, CDATA, ">" in
// values, namespaces declared again on each element), in every encoding in which markup
// can be told from text; other encodings are refused.
void TestSheetReader::guardLetsOfficeXmlThrough()
{
    QFETCH(QByteArray, sheetPart);
    QFETCH(QString, b2);
    const QString path = m_dir.filePath(QStringLiteral("kodlama.xlsx"));
    QFile::remove(path);
    Parts parts = xlsxParts({});
    parts[1].second = sheetPart;
    writeZip(path, parts);
    // An empty expected B2 marks a part that must be refused with "bozuk".
    if (b2.isEmpty()) {
        try {
            sheet::readWorksheet(path);
            QFAIL("no error");
        } catch (const sheet::ReadError &e) {
            QVERIFY2(e.sentence().contains(QStringLiteral("bozuk")), qPrintable(e.sentence()));
        }
        return;
    }
    const sheet::Worksheet ws = sheet::readWorksheet(path);
    QCOMPARE(ws.cell(2, 1), QStringLiteral("a > b"));
    QCOMPARE(ws.cell(2, 2), b2);
}

// A list of a hundred thousand rows from a spreadsheet writer unpacks past the floor of the
// ratio bound and reads whole.
void TestSheetReader::largeListReads()
{
    const QString path = m_dir.filePath(QStringLiteral("liste.xlsx"));
    sheet::Table table;
    table.headers = {QStringLiteral("Kod"), QStringLiteral("Ünvan"), QStringLiteral("Tutar"), QStringLiteral("Tarih")};
    // Only Tutar and Tarih get number formats; the expectations below use cell(), which gives
    // plain text and not the formatted one.
    table.numberFormats = {QString(), QString(), QStringLiteral("#,##0.00"), QStringLiteral("dd.mm.yyyy")};
    const int rows = 100000;
    for (int i = 0; i < rows; ++i) {
        table.rows << QVector<QVariant>{QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                                        QStringLiteral("Şahin Ticaret %1").arg(i % 977), i * 1.25,
                                        QDate(2024, 1, 1).addDays(i % 366)};
    }
    sheet::writeXlsx(path, table);
    const sheet::Worksheet ws = sheet::readWorksheet(path);
    // The header takes row 1, so the 100000 data rows end at row 100001.
    QCOMPARE(ws.rowCount(), rows + 1);
    // For the last row i is 99999: width 6 padded with zeros gives "C099999".
    QCOMPARE(ws.cell(rows + 1, 1), QStringLiteral("C099999"));
    // 99999 % 977 is 345, so "Şahin Ticaret 345".
    QCOMPARE(ws.cell(rows + 1, 2), QStringLiteral("Şahin Ticaret %1").arg(99999 % 977));
    // 99999 × 1.25 = 124998.75, read as "124998,75" with no grouping, which shows that the
    // "#,##0.00" format is not applied by cell().
    QCOMPARE(ws.cell(rows + 1, 3), QStringLiteral("124998,75"));
    // 99999 % 366 is 81 days after 1 January 2024, a leap year, so the expected date is
    // 22.03.2024.
    QCOMPARE(ws.cell(rows + 1, 4), QDate(2024, 1, 1).addDays(99999 % 366).toString(QStringLiteral("dd.MM.yyyy")));
}

void TestSheetReader::damagedCellsAreNamed_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("b7"); // the seventh row, whose second cell is the one looked at
    QTest::addColumn<QString>("shows"); // B7's text when the file reads; null when it is refused naming B7

    // Row 7 holds A7 = 1 and then the tested cell. The default `shows` is a null string, meaning
    // the file must be refused; an empty but non-null string means it reads with B7 empty.
    const auto xlsx = [](const char *name, const QByteArray &cell, const QString &shows = {}) {
        QTest::newRow(name) << "xlsx" << "<row r='7'><c r='A7'><v>1</v></c>" + cell + "</row>" << shows;
    };
    xlsx("shared string past the table", "<c r='B7' t='s'><v>999999</v></c>");
    // With shared strings 0 and 1 only, 2 is the first index past the table.
    xlsx("shared string just past the table", "<c r='B7' t='s'><v>2</v></c>");
    xlsx("negative shared string", "<c r='B7' t='s'><v>-1</v></c>");
    // 1e23 and 1.5 are numbers but not whole indexes within range, so they are refused instead of
    // being cut to an integer.
    xlsx("shared string with exponent", "<c r='B7' t='s'><v>1e23</v></c>");
    xlsx("fractional shared string", "<c r='B7' t='s'><v>1.5</v></c>");
    xlsx("empty shared string", "<c r='B7' t='s'><v></v></c>");
    xlsx("shared string not a number", "<c r='B7' t='s'><v>abc</v></c>");
    // The cell has no address, yet it follows A7, so it is B7, and the refusal must still name B7.
    xlsx("bad shared string, cell without an address", "<c t='s'><v>abc</v></c>");
    // Styles 0 and 1 exist; 2 is past the table.
    xlsx("style past the table", "<c r='B7' s='2'><v>1</v></c>");
    xlsx("style not a number", "<c r='B7' s='abc'><v>1</v></c>");
    xlsx("number not a number", "<c r='B7'><v>abc</v></c>");
    xlsx("number not finite", "<c r='B7'><v>nan</v></c>");
    xlsx("boolean neither 0 nor 1", "<c r='B7' t='b'><v>2</v></c>");
    // Spaces around the index are accepted; index 1 is the rich text "i" + "ki".
    xlsx("last shared string", "<c r='B7' t='s'><v> 1 </v></c>", QStringLiteral("iki"));
    xlsx("date style", "<c r='B7' s='1'><v>45351</v></c>", QStringLiteral("29.02.2024"));
    // A shared-string cell with no value element reads as empty instead of being refused.
    xlsx("shared string cell without a value", "<c r='B7' t='s'/>", QLatin1String(""));

    // The first row is repeated five times and fills rows 2 to 6 after the row of A1, so the next
    // row is row 7; its leading empty cell puts the tested cell in column B.
    const auto ods = [](const char *name, const QByteArray &attributes, const QString &shows = {}) {
        QTest::newRow(name) << "ods"
                            << "<table:table-row table:number-rows-repeated='5'><table:table-cell/></table:table-row>"
                               "<table:table-row><table:table-cell/><table:table-cell "
                                   + attributes + "><text:p>12,50 TL</text:p></table:table-cell></table:table-row>"
                            << shows;
    };
    ods("ods number not a number", "office:value-type='float' office:value='abc'");
    ods("ods currency not finite", "office:value-type='currency' office:value='inf'");
    ods("ods date not a date", "office:value-type='date' office:date-value='2024-13-45'");
    ods("ods date with a bad time", "office:value-type='date' office:date-value='2024-02-29T25:61:00'");
    // "13:45" is not a duration of the form the time-value expects, so it is refused.
    ods("ods time not a duration", "office:value-type='time' office:time-value='13:45'");
    ods("ods boolean neither true nor false", "office:value-type='boolean' office:boolean-value='evet'");
    // A float with no value attribute falls back to the paragraph's text, "12,50 TL".
    ods("ods number without its value shows its text", "office:value-type='float'", QStringLiteral("12,50 TL"));
    // The time-zone offset is dropped and only the date is kept.
    ods("ods date with a time zone", "office:value-type='date' office:date-value='2024-02-29+03:00'",
        QStringLiteral("29.02.2024"));
}

// A cell whose value cannot be what the file says (a shared string or style the tables do
// not hold, a number that is none) makes the file damaged: refused naming the cell rather
// than read with the cell left empty.
void TestSheetReader::damagedCellsAreNamed()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, b7);
    QFETCH(QString, shows);
    const QString path = m_dir.filePath(QStringLiteral("hucre.") + format);
    QFile::remove(path);
    writeZip(path, withA1(format, b7));
    // Tested with isNull, not isEmpty, so the empty expected text of the last xlsx row still means
    // "reads".
    if (!shows.isNull()) {
        const sheet::Worksheet ws = sheet::readWorksheet(path);
        QCOMPARE(ws.cell(7, 2), shows);
        return;
    }
    try {
        sheet::readWorksheet(path);
        QFAIL("no error");
    } catch (const sheet::ReadError &e) {
        // The sentence must name the damaged cell right after the word "bozuk".
        QVERIFY2(e.sentence().contains(QStringLiteral("bozuk: B7 hücresi")), qPrintable(e.sentence() + QLatin1String(" | ") + e.detail()));
    }
}

void TestSheetReader::csvSeparatorFromSeveralLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The title line holds three commas and two semicolons; the later lines hold two semicolons
    // and at most one comma, so counting over several lines picks the semicolon.
    QTest::addColumn<QString>("secondRow"); // its cells joined by "|"
    // The title row holds more commas than semicolons; every row holds two semicolons.
    QTest::newRow("semicolons, commas in the first line")
        << QByteArray("Ünvan;Adres, Kat 3, No 5, Daire 2;Tel\r\nAkın;Bursa, Nilüfer;0224\r\nBeta;İzmir;0232\r\n")
        << "Akın|Bursa, Nilüfer|0224";
    // The first line holds one comma and three semicolons, but the later lines hold one comma each
    // and at most one semicolon, so the comma wins.
    QTest::newRow("commas, semicolons in the first line")
        << QByteArray("Ad,Not;bir;iki;üç\nAkın,a\nBeta,b;c\n") << "Akın|a";
    // The semicolons inside the quotes are not counted, so each line has just its one comma.
    QTest::newRow("quoted separators do not count")
        << QByteArray("\"a;b;c\",x\n\"d\",y\n") << "d|y";
    // A single line with one of each is a tie, which goes to the semicolon; there is no second
    // row, so B1 is "b,c".
    QTest::newRow("one line, tie: semicolon") << QByteArray("a;b,c\n") << "";
}

void TestSheetReader::csvSeparatorFromSeveralLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, secondRow);
    // readCsv takes the bytes directly, with no file or extension involved.
    const sheet::Worksheet ws = sheet::readCsv(bytes);
    QStringList cells;
    // Empty cells are left out, so only the filled cells of row 2, in column order, make up the
    // joined text.
    for (int column = 1; column <= ws.columnCount(); ++column)
        if (!ws.cell(2, column).isEmpty())
            cells << ws.cell(2, column);
    QCOMPARE(cells.join(u'|'), secondRow);
    if (secondRow.isEmpty())
        QCOMPARE(ws.cell(1, 2), QStringLiteral("b,c"));
}

// Runs the tests with a QCoreApplication and no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
