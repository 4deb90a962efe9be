/*
 * Tests the sheet writers. Each case builds a sheet::Table, writes it into a temporary folder, and
 * checks the result in two ways. XlsVerifier looks at the container and raw BIFF records, and
 * ReadBack, a thin freexl wrapper, shows what a reader sees cell by cell. dayNumbers calls
 * sheet::toCell directly and writes no file. Many cases reuse one file name in m_dir, so each
 * write replaces the last. The .xlsx check pipes zip members out through the unzip tool and is
 * skipped when that tool is missing.
 */
#include "Cell.h"
#include "Sheet.h"
#include "XlsVerifier.h"

#include "platform/db/Decimal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <freexl.h>

using namespace sheettest;

namespace {

// An .xls file read back with freexl.
class ReadBack
{
public:
    // type is a freexl cell type, or -1 when the lookup itself failed. text is filled for text and
    // date types, number for numeric ones.
    struct Value {
        int type = FREEXL_CELL_NULL;
        QString text;
        double number = 0;
    };

    // The path goes through QFile::encodeName to reach the C API. ok() reflects only whether
    // freexl_open succeeded.
    explicit ReadBack(const QString &path) { m_ok = freexl_open(QFile::encodeName(path).constData(), &m_handle) == FREEXL_OK; }
    ~ReadBack()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Not copyable, so the handle is closed exactly once.
    ReadBack(const ReadBack &) = delete;
    ReadBack &operator=(const ReadBack &) = delete;

    bool ok() const { return m_ok; }

    int sheetCount() const
    {
        unsigned int count = 0;
        // count stays 0 if the call fails.
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
        return int(count);
    }

    QString sheetName(int index) const
    {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, quint16(index), &name) != FREEXL_OK)
            return QStringLiteral("<none>");
        return QString::fromUtf8(name);
    }

    // Selects the sheet and returns its rows and columns.
    QPair<uint, int> select(int index) const
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // freexl reads cells from the active sheet, so select must run before cell, text or
        // number. {0, -1} never matches an expected size.
        if (freexl_select_active_worksheet(m_handle, quint16(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
            return {0, -1};
        return {rows, int(columns)};
    }

    Value cell(uint row, int column) const
    {
        FreeXL_CellValue v;
        Value out;
        if (freexl_get_cell_value(m_handle, row, quint16(column), &v) != FREEXL_OK) {
            out.type = -1;
            return out;
        }
        out.type = v.type;
        switch (v.type) {
        case FREEXL_CELL_INT:
            // Integers are widened to double so both number types compare the same way.
            out.number = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            out.number = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // freexl hands dates and times back as text, for example "2024-02-29".
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            out.text = QString::fromUtf8(v.value.text_value);
            break;
        }
        return out;
    }

    QString text(uint row, int column) const
    {
        const Value v = cell(row, column);
        // Returns the "<not text>" marker when the cell is not text, so QCOMPARE shows a mismatch
        // instead of an empty string.
        return v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT ? v.text : QStringLiteral("<not text>");
    }

    double number(uint row, int column) const
    {
        const Value v = cell(row, column);
        // NaN never equals anything, so a non-number cell fails every comparison.
        return v.type == FREEXL_CELL_DOUBLE || v.type == FREEXL_CELL_INT ? v.number : qQNaN();
    }

private:
    const void *m_handle = nullptr;
    bool m_ok = false;
};

// Mixes characters below 0x100 (Ö, ü, ç) with ones above (Ş, ğ, İ, ı), so it cannot be stored one
// byte a character.
const QString kTurkish = QStringLiteral("Şahin Öztürk Çağlar İğdır ğüşıöç");

// Repeats alphabet up to length characters; for example, "abc" with 5 gives "abcab". alphabet must
// not be empty.
QString cycled(const QString &alphabet, int length)
{
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i)
        s += alphabet.at(i % alphabet.size());
    return s;
}

// One caption row and one data row, so the value lands at row 1, column 0.
sheet::Table oneValue(const QVariant &value)
{
    sheet::Table table;
    table.headers = {QStringLiteral("Değer")};
    table.rows = {{value}};
    return table;
}

// Text of the number format an XF uses: a FORMAT record's, or a built-in one's.
QString formatCode(const XlsVerifier &xls, quint16 formatIndex)
{
    for (const Record &r : xls.ofType(0x041E)) {
        if (u16(r.data, 0) == formatIndex) {
            const int cch = u16(r.data, 2);
            if (r.data.at(4) & 1)
                return QString::fromUtf16(reinterpret_cast<const char16_t *>(r.data.constData() + 5), cch);
            return QString::fromLatin1(r.data.mid(5, cch));
        }
    }
    static const QHash<quint16, QString> kBuiltIn = {{0, QStringLiteral("General")},
                                                    {2, QStringLiteral("0.00")},
                                                    {4, QStringLiteral("#,##0.00")}};
    return kBuiltIn.value(formatIndex, QStringLiteral("<missing format %1>").arg(formatIndex));
}

// The cell record (LABELSST, NUMBER) at row/column.
Record cellRecord(const XlsVerifier &xls, quint16 row, quint16 column)
{
    for (const Record &r : xls.records) {
        if ((r.type == 0x00FD || r.type == 0x0203) && u16(r.data, 0) == row && u16(r.data, 2) == column)
            return r;
    }
    return {};
}

} // namespace

class TestSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void valueReadsBack_data();
    void valueReadsBack();
    void longTextIsCutAtCellLimit_data();
    void longTextIsCutAtCellLimit();
    void dayNumbers_data();
    void dayNumbers();
    void captionsBoldAndColumnFormats();
    void stringsSplitAcrossContinue_data();
    void stringsSplitAcrossContinue();
    void sheetNameIsMadeValid_data();
    void sheetNameIsMadeValid();
    void bigTableContinuesOnNextSheet();
    void hundredThousandRowsWriteInSeconds();
    void xlsxHoldsTheTable();
    void writeFilePicksFormatByExtension_data();
    void writeFilePicksFormatByExtension();
    void missingFolderThrows_data();
    void missingFolderThrows();
    void xlsRefusesMoreThan256Columns();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestSheet::valueReadsBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type"); // freexl type; FREEXL_CELL_DOUBLE stands for either number type
    QTest::addColumn<QVariant>("expected");

    const auto text = [](const QString &s) { return QVariant(s); };
    // Characters above 0xFF force UTF-16 storage in the SST.
    QTest::newRow("Turkish text") << QVariant(kTurkish) << FREEXL_CELL_SST_TEXT << text(kTurkish);
    // Every character below 0x100: stored one byte a character.
    QTest::newRow("Latin-1 text") << QVariant(QStringLiteral("Ödül Müdürü ½")) << FREEXL_CELL_SST_TEXT
                                  << text(QStringLiteral("Ödül Müdürü ½"));
    const QString longText = cycled(QStringLiteral("Çağlar İğdır ödemesi; "), 300);
    QTest::newRow("text over 255 characters") << QVariant(longText) << FREEXL_CELL_SST_TEXT << text(longText);
    // Booleans are written as text, not as numbers.
    QTest::newRow("bool true") << QVariant(true) << FREEXL_CELL_SST_TEXT << text(QStringLiteral("True"));
    QTest::newRow("bool false") << QVariant(false) << FREEXL_CELL_SST_TEXT << text(QStringLiteral("False"));

    QTest::newRow("decimal") << QVariant::fromValue(db::Decimal(123456, 2)) << FREEXL_CELL_DOUBLE
                             << QVariant(1234.56);
    QTest::newRow("negative decimal") << QVariant::fromValue(db::Decimal(-1, 2)) << FREEXL_CELL_DOUBLE
                                      << QVariant(-0.01);
    QTest::newRow("large decimal") << QVariant::fromValue(db::Decimal(9223372036854758, 2)) << FREEXL_CELL_DOUBLE
                                   << QVariant(92233720368547.58);
    // Units past 2^53: converting them to double before dividing would land one step off.
    QTest::newRow("decimal needing exact rounding")
        << QVariant::fromValue(db::Decimal(9007199254740993, 2)) << FREEXL_CELL_DOUBLE << QVariant(90071992547409.93);
    QTest::newRow("int") << QVariant(42) << FREEXL_CELL_DOUBLE << QVariant(42.0);
    QTest::newRow("qint64") << QVariant(qint64(-9000000000)) << FREEXL_CELL_DOUBLE << QVariant(-9e9);
    QTest::newRow("double") << QVariant(0.1) << FREEXL_CELL_DOUBLE << QVariant(0.1);

    // freexl reports date cells as DATE or DATETIME with ISO text.
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << FREEXL_CELL_DATE << text(QStringLiteral("2024-02-29"));
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))) << FREEXL_CELL_DATETIME
                               << text(QStringLiteral("2023-12-31 23:59:58"));
    QTest::newRow("date time at midnight") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
                                           << FREEXL_CELL_DATETIME << text(QStringLiteral("2024-01-01 00:00:00"));
    // Spreadsheets have no day numbers before 1900; such a date stays readable as text.
    QTest::newRow("date before 1900") << QVariant(QDate(1890, 6, 15)) << FREEXL_CELL_SST_TEXT
                                      << text(QStringLiteral("15.06.1890"));

    // Each empty value writes no cell, so freexl reports NULL at row 1.
    QTest::newRow("invalid variant") << QVariant() << FREEXL_CELL_NULL << QVariant();
    QTest::newRow("empty text") << QVariant(QString()) << FREEXL_CELL_NULL << QVariant();
    QTest::newRow("invalid date") << QVariant(QDate()) << FREEXL_CELL_NULL << QVariant();
    QTest::newRow("NaN") << QVariant(qQNaN()) << FREEXL_CELL_NULL << QVariant();
}

void TestSheet::valueReadsBack()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QVariant, expected);

    // Every data row writes the same file, replacing the previous one.
    const QString file = path(QStringLiteral("value.xls"));
    sheet::writeXls(file, oneValue(value));
    const XlsVerifier xls(file);
    QVERIFY2(xls.error.isEmpty(), qPrintable(xls.error));
    const ReadBack book(file);
    QVERIFY(book.ok());
    // Two rows, caption plus value, and one column.
    QCOMPARE(book.select(0), qMakePair(2u, 1));
    QCOMPARE(book.text(0, 0), QStringLiteral("Değer"));

    const ReadBack::Value cell = book.cell(1, 0);
    // Either numeric type is accepted. The comparison is exact, and a failure prints 17
    // significant digits so a one-step difference shows.
    if (type == FREEXL_CELL_DOUBLE) {
        QVERIFY2(cell.type == FREEXL_CELL_DOUBLE || cell.type == FREEXL_CELL_INT, qPrintable(QString::number(cell.type)));
        QVERIFY2(cell.number == expected.toDouble(),
                 qPrintable(QString::number(cell.number, 'g', 17) + QStringLiteral(" != ")
                            + QString::number(expected.toDouble(), 'g', 17)));
    } else {
        QCOMPARE(cell.type, type);
        QCOMPARE(cell.text, expected.toString());
    }
}

void TestSheet::longTextIsCutAtCellLimit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // 32767 characters is the cell text limit, so 40000 characters are cut to it.
    QTest::newRow("8-bit") << QString(40000, u'a') << QString(32767, u'a');
    const QString wide = cycled(kTurkish, 40000);
    QTest::newRow("UTF-16") << wide << wide.left(32767);
    // 32766 units plus a surrogate pair make 32768. Cutting at 32767 would split the pair, so the
    // whole pair is dropped.
    QTest::newRow("surrogate pair kept whole") << QString(32766, u'a') + QStringLiteral("\U0001F600")
                                               << QString(32766, u'a');
}

void TestSheet::longTextIsCutAtCellLimit()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("limit.xls"));
    sheet::writeXls(file, oneValue(value));
    const XlsVerifier xls(file);
    QVERIFY2(xls.error.isEmpty(), qPrintable(xls.error));
    QString problem;
    // Read from the SST directly rather than through freexl. Index 0 is the caption "Değer", index
    // 1 the value.
    const QStringList strings = xls.sharedStrings(&problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(strings.size(), 2);
    QVERIFY(strings.at(1) == expected); // QCOMPARE would print 32,767 characters
}

void TestSheet::dayNumbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("serial");
    // 1900 counts as a leap year in spreadsheets: day 60 is the 29th of February that never was.
    QTest::newRow("first day") << QVariant(QDate(1900, 1, 1)) << 1.0;
    QTest::newRow("before the false leap day") << QVariant(QDate(1900, 2, 28)) << 59.0;
    QTest::newRow("after the false leap day") << QVariant(QDate(1900, 3, 1)) << 61.0;
    // Example: 2024-01-01 is day 45292; noon adds 0.5 and 06:00 adds 0.25.
    QTest::newRow("1999-12-31") << QVariant(QDate(1999, 12, 31)) << 36525.0;
    QTest::newRow("2024-01-01") << QVariant(QDate(2024, 1, 1)) << 45292.0;
    QTest::newRow("noon") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(12, 0))) << 45292.5;
    QTest::newRow("quarter day") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(6, 0))) << 45292.25;
}

void TestSheet::dayNumbers()
{
    QFETCH(QVariant, value);
    QFETCH(double, serial);
    const sheet::Cell cell = sheet::toCell(value);
    // serial() is checked only for values that toCell classifies as dates.
    QVERIFY(cell.kind == sheet::Cell::Kind::Date || cell.kind == sheet::Cell::Kind::DateTime);
    QCOMPARE(cell.serial(), serial);
}

void TestSheet::captionsBoldAndColumnFormats()
{
    sheet::Table table;
    table.headers = {QStringLiteral("Cari"), QStringLiteral("Tutar"), QStringLiteral("Miktar"),
                     QStringLiteral("Tarih"), QStringLiteral("Adet")};
    // Columns without an entry get a format from their values: the date column gets dd.mm.yyyy and
    // the int column General.
    table.numberFormats = {QString(), QStringLiteral("#,##0.00"), QStringLiteral("#,##0.000")};
    // The second row leaves columns 2 and 3 empty, so those cells have no record.
    table.rows = {{kTurkish + kTurkish, QVariant::fromValue(db::Decimal(123456, 2)), 2.5, QDate(2024, 5, 1), 7},
                  {QStringLiteral("Kısa"), QVariant::fromValue(db::Decimal(-5, 0)), QVariant(), QVariant(), 8}};
    const QString file = path(QStringLiteral("formats.xls"));
    sheet::writeXls(file, table);
    const XlsVerifier xls(file);
    QVERIFY2(xls.error.isEmpty(), qPrintable(xls.error));

    const QVector<Record> xfs = xls.ofType(0x00E0);
    const QVector<Record> fonts = xls.ofType(0x0031);
    QVERIFY(fonts.size() >= 5);
    // A missing cell gives index 0xFFFF, which fails the range check and yields an empty XF.
    const auto xfOf = [&](quint16 row, quint16 column) {
        const Record cell = cellRecord(xls, row, column);
        const quint16 xf = cell.data.isEmpty() ? 0xFFFF : u16(cell.data, 4);
        return xf < xfs.size() ? xfs.at(xf).data : QByteArray();
    };
    const auto weight = [&](quint16 row, quint16 column) {
        const QByteArray xf = xfOf(row, column);
        if (xf.isEmpty())
            return -1;
        // The XF's font index is at offset 0, and the FONT record's weight is at offset 6: 700 is
        // bold, 400 normal.
        const quint16 font = u16(xf, 0);
        // Font index 4 is never used, so index 5 is the fifth FONT record.
        const int record = font < 4 ? font : font - 1;
        return record < fonts.size() ? int(u16(fonts.at(record).data, 6)) : -1;
    };
    const auto format = [&](quint16 row, quint16 column) {
        const QByteArray xf = xfOf(row, column);
        // The XF's format index is at offset 2.
        return xf.isEmpty() ? QStringLiteral("<no cell>") : formatCode(xls, u16(xf, 2));
    };

    for (quint16 c = 0; c < 5; ++c)
        QCOMPARE(weight(0, c), 700);
    QCOMPARE(weight(1, 0), 400);
    QCOMPARE(format(1, 1), QStringLiteral("#,##0.00"));
    QCOMPARE(format(2, 1), QStringLiteral("#,##0.00"));
    QCOMPARE(format(1, 2), QStringLiteral("#,##0.000"));
    QCOMPARE(format(1, 3), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(format(1, 4), QStringLiteral("General"));
    // Bit 2 of XF offset 4 marks a style XF; a cell's XF must have it clear.
    QCOMPARE(u16(xfOf(1, 0), 4) & 0x0004, 0); // cell XFs, not style XFs

    // Every sheet offset points at a worksheet BOF.
    const QVector<Record> sheets = xls.ofType(0x0085);
    QCOMPARE(sheets.size(), 1);
    // BOUNDSHEET (0x0085) holds the stream offset of its sheet's BOF at 0. The BOF payload starts
    // 4 bytes later, and its second field, 0x0010, marks a worksheet.
    const qsizetype bof = u32(sheets.first().data, 0);
    QCOMPARE(u16(xls.workbook, bof), quint16(0x0809));
    QCOMPARE(u16(xls.workbook, bof + 6), quint16(0x0010));

    // The long text column comes out wider than the short one.
    const QVector<Record> columns = xls.ofType(0x007D);
    QCOMPARE(columns.size(), 5);
    // COLINFO (0x007D) keeps the width at offset 4 in 1/256ths of a character. The long cell is
    // kTurkish twice, 64 characters, so at least 60 * 256 is expected.
    QVERIFY(u16(columns.at(0).data, 4) >= 60 * 256);
    QVERIFY(u16(columns.at(0).data, 4) > u16(columns.at(4).data, 4));

    const ReadBack book(file);
    QVERIFY(book.ok());
    // The caption row plus two data rows, five columns.
    QCOMPARE(book.select(0), qMakePair(3u, 5));
    QCOMPARE(book.cell(2, 2).type, FREEXL_CELL_NULL);
    // Decimal(-5, 0) is the whole number -5.
    QCOMPARE(book.number(2, 1), -5.0);
}

void TestSheet::stringsSplitAcrossContinue_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("length");
    // `room`: bytes left in the SST record when the probe string starts. Around the
    // 3-byte header and the character size every split rule comes into play.
    for (int room = 0; room <= 7; ++room) {
        for (const bool wide : {false, true}) {
            // 1 character fits in one record, 3000 needs at most one CONTINUE, and 20000 spans
            // several.
            for (const int length : {1, 3000, 20000}) {
                QTest::addRow("room %d, %s, %d chars", room, wide ? "UTF-16" : "8-bit", length)
                    << room << wide << length;
            }
        }
    }
}

void TestSheet::stringsSplitAcrossContinue()
{
    QFETCH(int, room);
    QFETCH(bool, wide);
    QFETCH(int, length);

    // No captions, so the SST holds the filler first: 8 bytes of counts, then 3 + filler bytes.
    const QString filler = cycled(QStringLiteral("0123456789"), 8224 - 8 - 3 - room);
    const QString probe = cycled(wide ? QStringLiteral("ğüşıöçĞÜŞİÖÇ") : QStringLiteral("abcdefghijklm"), length);
    const QString after = QStringLiteral("sonraki şey");
    sheet::Table table;
    table.rows = {{filler}, {probe}, {after}};
    const QString file = path(QStringLiteral("continue.xls"));
    sheet::writeXls(file, table);

    const XlsVerifier xls(file);
    QVERIFY2(xls.error.isEmpty(), qPrintable(xls.error));
    // The test only means something if the SST actually continued.
    QVERIFY(!xls.ofType(0x003C).isEmpty());
    QString problem;
    const QStringList strings = xls.sharedStrings(&problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(strings.size(), 3);
    QVERIFY(strings.at(0) == filler);
    QVERIFY(strings.at(1) == probe);
    QCOMPARE(strings.at(2), after);

    // freexl 1.0 reads a string continued once, not one that spans three records or more.
    if (length > 3000)
        return;
    const ReadBack book(file);
    QVERIFY(book.ok());
    // Data starts at row 1 even with no captions, so freexl reports 4 rows.
    QCOMPARE(book.select(0), qMakePair(4u, 1));
    QVERIFY(book.text(1, 0) == filler);
    QVERIFY(book.text(2, 0) == probe);
    QCOMPARE(book.text(3, 0), after);
}

void TestSheet::sheetNameIsMadeValid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Cari Hesaplar") << QStringLiteral("Cari Hesaplar");
    QTest::newRow("forbidden characters") << QStringLiteral("Ocak/Şubat: [Satış]*?\\")
                                          << QStringLiteral("Ocak_Şubat_ _Satış____");
    QTest::newRow("apostrophes at the ends") << QStringLiteral("'Alıntı'") << QStringLiteral("Alıntı");
    // An empty name falls back to "Sayfa1".
    QTest::newRow("empty") << QString() << QStringLiteral("Sayfa1");
    QTest::newRow("too long") << QStringLiteral("Müşteri Hareketleri Dökümü 2024 Ocak-Aralık")
                              << QStringLiteral("Müşteri Hareketleri Dökümü 2024");
}

void TestSheet::sheetNameIsMadeValid()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    sheet::Table table = oneValue(1);
    table.sheetName = name;
    const QString file = path(QStringLiteral("name.xls"));
    sheet::writeXls(file, table);
    const ReadBack book(file);
    QVERIFY(book.ok());
    QCOMPARE(book.sheetName(0), expected);
}

void TestSheet::bigTableContinuesOnNextSheet()
{
    // 70,000 rows do not fit the 65,536 of one sheet; many distinct strings make the SST
    // run over hundreds of CONTINUE records and the file need more FAT sectors than the header lists.
    constexpr int kRows = 70000;
    const QDate base(2020, 1, 1);
    // wideText needs UTF-16, while narrowText fits one byte a character, so both SST encodings
    // appear.
    const auto wideText = [](int i) { return QStringLiteral("Cari %1 Şahin Öztürk Çağlar İğdır").arg(i, 6, 10, QChar(u'0')); };
    const auto narrowText = [](int i) { return QStringLiteral("Belge-%1-ABCDEFGHIJKLMNOP").arg(i); };
    sheet::Table table;
    table.sheetName = QStringLiteral("Büyük liste");
    table.headers = {QStringLiteral("Cari"), QStringLiteral("Tutar"), QStringLiteral("Sıra"), QStringLiteral("Tarih"),
                     QStringLiteral("Belge")};
    table.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // Amounts are i * 101 - 500000 hundredths, so row 0 holds -5000.00. Dates cycle over 3650
        // days.
        table.rows.append({wideText(i), QVariant::fromValue(db::Decimal(qint64(i) * 101 - 500000, 2)), i,
                           base.addDays(i % 3650), narrowText(i)});
    }
    const QString file = path(QStringLiteral("big.xls"));
    sheet::writeXls(file, table);

    const XlsVerifier xls(file);
    QVERIFY2(xls.error.isEmpty(), qPrintable(xls.error));
    // DIFAT sectors appear only past 109 FAT sectors, that is beyond 109 * 128 * 512 = 7,143,424
    // bytes.
    QVERIFY2(xls.difatSectors > 0, "the file is too small to need DIFAT sectors");
    QVERIFY(xls.ofType(0x003C).size() > 100);

    // EXTSST buckets point at the first string of each bucket, inside the record they name.
    const Record extSst = xls.ofType(0x00FF).value(0);
    // EXTSST (0x00FF) holds strings per bucket at offset 0, then one 8-byte entry per bucket: the
    // stream offset of the bucket's first string, its offset within its record, and 2 spare bytes.
    const int perBucket = u16(extSst.data, 0);
    QVERIFY(perBucket >= 8);
    const auto stringAt = [&](int index) {
        // Captions come first, then the two text columns row by row.
        if (index < 5)
            return table.headers.at(index);
        index -= 5;
        return index % 2 == 0 ? wideText(index / 2) : narrowText(index / 2);
    };
    const int buckets = int(extSst.data.size() - 2) / 8;
    QVERIFY(buckets > 100);
    for (int b = 0; b < buckets; ++b) {
        const quint32 at = u32(extSst.data, 2 + 8 * b);
        const quint16 inRecord = u16(extSst.data, 6 + 8 * b);
        // Stepping back by the in-record offset must land on the header of an SST or CONTINUE
        // record.
        const quint16 recordType = u16(xls.workbook, at - inRecord);
        QVERIFY2(recordType == 0x00FC || recordType == 0x003C, qPrintable(QString::number(b)));
        // A string starts with its 16-bit character count, so this checks that the entry points at
        // the right string.
        QCOMPARE(int(u16(xls.workbook, at)), int(stringAt(b * perBucket).size()));
    }

    const ReadBack book(file);
    QVERIFY(book.ok());
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.sheetName(0), QStringLiteral("Büyük liste"));
    QCOMPARE(book.sheetName(1), QStringLiteral("Büyük liste (2)"));

    // A full sheet is the caption plus 65535 data rows, so data rows 0 to 65534 stay on the first
    // sheet.
    QCOMPARE(book.select(0), qMakePair(65536u, 5));
    QCOMPARE(book.text(0, 0), QStringLiteral("Cari"));
    QCOMPARE(book.text(1, 0), wideText(0));
    QCOMPARE(book.number(1, 1), -5000.0);
    QCOMPARE(book.text(65535, 0), wideText(65534));
    QCOMPARE(book.number(65535, 2), 65534.0);
    QCOMPARE(book.cell(65535, 3).text, base.addDays(65534 % 3650).toString(Qt::ISODate));
    QCOMPARE(book.text(65535, 4), narrowText(65534));

    // The second sheet repeats the captions and holds 70000 - 65535 = 4465 data rows, 4466 rows in
    // all.
    QCOMPARE(book.select(1), qMakePair(uint(kRows - 65535 + 1), 5));
    QCOMPARE(book.text(0, 4), QStringLiteral("Belge"));
    QCOMPARE(book.text(1, 0), wideText(65535));
    QCOMPARE(book.number(1, 2), 65535.0);
    QCOMPARE(book.text(kRows - 65535, 0), wideText(kRows - 1));
    // (69999 * 101 - 500000) / 100 = 65698.99.
    QCOMPARE(book.number(kRows - 65535, 1), (qint64(kRows - 1) * 101 - 500000) / 100.0);
}

void TestSheet::hundredThousandRowsWriteInSeconds()
{
    constexpr int kRows = 100000;
    sheet::Table table;
    for (int c = 0; c < 10; ++c)
        table.headers << QStringLiteral("Sütun %1").arg(c + 1);
    // Only columns 2 and 3 carry a number format.
    table.numberFormats = {QString(), QString(), QStringLiteral("#,##0.00"), QStringLiteral("#,##0.00")};
    table.rows.reserve(kRows);
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < kRows; ++i) {
        // Ten cells per row cover text, decimals, int, date, date-time, a blank in every third
        // row, double and bool.
        table.rows.append({QStringLiteral("Fiş %1").arg(i), QStringLiteral("Şube %1").arg(i % 20),
                           QVariant::fromValue(db::Decimal(qint64(i) * 12345, 2)),
                           QVariant::fromValue(db::Decimal(-qint64(i), 2)), i, start.date().addDays(i % 365),
                           start.addSecs(qint64(i) * 61), QStringLiteral("Açıklama satırı %1 ğüşiöç").arg(i),
                           i % 3 == 0 ? QVariant() : QVariant(i * 0.5), i % 2 == 0});
    }

    QElapsedTimer timer;
    timer.start();
    const QString xlsFile = path(QStringLiteral("timing.xls"));
    sheet::writeXls(xlsFile, table);
    // restart() returns the elapsed time and starts over, so xlsxMs times only the .xlsx write.
    const qint64 xlsMs = timer.restart();
    const QString xlsxFile = path(QStringLiteral("timing.xlsx"));
    sheet::writeXlsx(xlsxFile, table);
    const qint64 xlsxMs = timer.elapsed();
    qInfo("100,000 rows x 10 columns: .xls %lld ms (%lld bytes), .xlsx %lld ms (%lld bytes)", xlsMs,
          QFileInfo(xlsFile).size(), xlsxMs, QFileInfo(xlsxFile).size());
    // Each writer gets up to 60 seconds.
    QVERIFY2(xlsMs < 60000 && xlsxMs < 60000, "writing a long list must take seconds, not minutes");

    const ReadBack book(xlsFile);
    QVERIFY(book.ok());
    QCOMPARE(book.sheetCount(), 2);
    // 100000 - 65535 + 1 = 34466 rows on the second sheet.
    QCOMPARE(book.select(1), qMakePair(uint(kRows - 65535 + 1), 10));
    QCOMPARE(book.text(kRows - 65535, 7), QStringLiteral("Açıklama satırı %1 ğüşiöç").arg(kRows - 1));
}

void TestSheet::xlsxHoldsTheTable()
{
    sheet::Table table;
    table.sheetName = QStringLiteral("Cari Ekstre");
    table.headers = {QStringLiteral("Ünvan"), QStringLiteral("Tutar"), QStringLiteral("Tarih")};
    table.numberFormats = {QString(), QStringLiteral("#,##0.000")};
    table.rows = {{kTurkish, QVariant::fromValue(db::Decimal(123456, 2)), QDate(2024, 2, 29)},
                  {QVariant(), -7, QDateTime(QDate(2024, 1, 1), QTime(12, 0))}};
    const QString file = path(QStringLiteral("liste.xlsx"));
    sheet::writeXlsx(file, table);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // .xlsx files are zip archives and start with "PK".
    QVERIFY(f.read(2) == "PK");
    QVERIFY(f.size() > 1000);

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QSKIP("unzip is not installed; only the zip signature was checked");
    const auto member = [&](const QString &name) {
        QProcess p;
        // -p writes the member to standard output, so nothing is extracted to disk.
        p.start(unzip, {QStringLiteral("-p"), file, name});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString sheetXml = member(QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(sheetXml.contains(kTurkish), qPrintable(sheetXml.left(2000)));
    QVERIFY(sheetXml.contains(QStringLiteral("<v>1234.56</v>")));
    QVERIFY(sheetXml.contains(QStringLiteral("<v>-7</v>")));
    // Day 45292 is 2024-01-01, and adding 31 + 28 days gives 45351.
    QVERIFY(sheetXml.contains(QStringLiteral("<v>45351</v>")));   // 2024-02-29
    QVERIFY(sheetXml.contains(QStringLiteral("<v>45292.5</v>"))); // 2024-01-01 12:00
    QVERIFY(member(QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"Cari Ekstre\"")));
    const QString styles = member(QStringLiteral("xl/styles.xml"));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0.000\"")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\"")));
    // Bold captions show up as a <b/> font in the styles.
    QVERIFY(styles.contains(QStringLiteral("<b/>")));
}

void TestSheet::writeFilePicksFormatByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    // The first four bytes of the compound-file signature.
    const QByteArray cfb("\xD0\xCF\x11\xE0", 4);
    QTest::newRow(".xls") << QStringLiteral("a.xls") << cfb;
    QTest::newRow(".xlsx") << QStringLiteral("b.xlsx") << QByteArray("PK");
    // The extension is matched without regard to case.
    QTest::newRow(".XLSX") << QStringLiteral("c.XLSX") << QByteArray("PK");
    // Any name not ending in .xlsx is written as .xls.
    QTest::newRow("no extension") << QStringLiteral("d") << cfb;
    QTest::newRow(".xlsx.bak") << QStringLiteral("e.xlsx.bak") << cfb;
}

void TestSheet::writeFilePicksFormatByExtension()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    sheet::writeFile(path(name), oneValue(kTurkish));
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(signature.size()), signature);
}

void TestSheet::missingFolderThrows_data()
{
    QTest::addColumn<QString>("name");
    // The yok/alt folders do not exist in the temporary directory, so opening the file for writing
    // must fail.
    QTest::newRow("xls") << QStringLiteral("yok/alt/liste.xls");
    QTest::newRow("xlsx") << QStringLiteral("yok/alt/liste.xlsx");
}

void TestSheet::missingFolderThrows()
{
    QFETCH(QString, name);
    const QString file = path(name);
    try {
        sheet::writeFile(file, oneValue(1));
        QFAIL("no exception");
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(message.startsWith(QStringLiteral("Dosya yazılamadı: ")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("liste.xls")), qPrintable(message));
    }
    // A failed write must leave no file behind.
    QVERIFY(!QFile::exists(file));
}

void TestSheet::xlsRefusesMoreThan256Columns()
{
    sheet::Table table;
    // One row of 257 cells, each holding 1, with no captions.
    table.rows = {QVector<QVariant>(257, 1)};
    try {
        sheet::writeXls(path(QStringLiteral("wide.xls")), table);
        QFAIL("no exception");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(QStringLiteral("256 sütun")), e.what());
    }
    // The refusal happens before any file is created.
    QVERIFY(!QFile::exists(path(QStringLiteral("wide.xls"))));
    // The .xlsx writer has no 256-column limit.
    sheet::writeXlsx(path(QStringLiteral("wide.xlsx")), table);
    QVERIFY(QFile::exists(path(QStringLiteral("wide.xlsx"))));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
