#pragma once
// Reading the first worksheet of a spreadsheet file a user chose: cell (row,
// column) gives the cell's text as the user reads it in the sheet. The file's
// content decides how it is read, not its extension: .xls (BIFF8) by our own
// reader, .xlsx and .ods through minizip and QXmlStreamReader, anything
// else that is text as .csv (";" or "," as separator, UTF-8 with or without a
// byte order mark, Windows-1254 otherwise).
//
// Numbers come out without exponent or needless decimals, with "," as the
// decimal point ("5325554040", "12,5"); date cells as dd.MM.yyyy (with
// " HH:mm:ss" when the cell also shows a time), time cells as HH:mm:ss,
// booleans as "DOĞRU" / "YANLIŞ". A damaged, password-protected, empty or
// foreign file throws ReadError with a Turkish sentence naming the file.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace sheet {

// Why a file could not be read: `sentence` for the user (Turkish, naming the file),
// `detail` a technical note for under it (may be empty).
class ReadError : public std::runtime_error
{
public:
    ReadError(const QString &sentence, const QString &detail = {});
    const QString &sentence() const { return m_sentence; }
    const QString &detail() const { return m_detail; }

private:
    QString m_sentence;
    QString m_detail;
};

// The cells of one worksheet, held compactly (one text buffer, one small entry per
// non-empty cell), so a sheet of a hundred thousand rows stays a few megabytes.
class Worksheet
{
public:
    // Largest sheet the readers take: what current spreadsheet programs allow.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // Cells and characters one sheet may hold before it is refused as too large: a sheet
    // at both limits takes some 360 MB (16 bytes a cell, 2 a character).
    static constexpr qint64 kMaxCells = 10000000;
    static constexpr qint64 kMaxTextChars = 100000000;
    // Characters of one cell: some thirty times the 32,767 an Excel cell holds.
    static constexpr int kMaxCellChars = 1000000;

    // Rows and columns are numbered from 1, as the sheet shows them; outside the
    // sheet the text is empty. A number cell gives its bare value ("3223213213", "0,2").
    QString cell(int row, int column) const;
    // The cell as the sheet shows it: a number through its format ("03223213213",
    // "1.234,50", "20%"); the same as cell() for every other cell.
    QString shown(int row, int column) const;
    // The same texts without a copy, valid while the sheet lives.
    QStringView cellView(int row, int column) const;
    QStringView shownView(int row, int column) const;
    // The last row and column holding a cell (0 for an empty sheet).
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    bool isEmpty() const { return m_cells.isEmpty(); }
    // The decimal mark of the sheet's number texts: ',' in the readers' own number texts
    // and in a CSV file separated by ';', '.' in a CSV file separated by ','.
    QChar decimalMark() const { return m_decimalMark; }
    void setDecimalMark(QChar mark) { m_decimalMark = mark; }
    qint64 cellCount() const { return m_cells.size(); }

    // Building (rows and columns from 1). Empty texts are not kept; a second cell at
    // the same place replaces the first. Throws ReadError past the limits above.
    void add(int row, int column, const QString &text);
    // A text many cells show (a shared string, a repeated cell) is kept once: keep() stores
    // it and tells where, add() puts it in a cell without storing it again.
    struct Text
    {
        quint32 start = 0;
        quint32 length = 0;
    };
    Text keep(const QString &text);
    void add(int row, int column, Text text);
    // A number cell: its bare value and what its format shows (kept only when they differ).
    void add(int row, int column, const QString &value, const QString &shown);
    void add(int row, int column, Text value, Text shown);
    // Called once after the last add().
    void finish();

private:
    struct Entry
    {
        qint32 row;
        qint32 column;
        quint32 start;
        quint32 length;
    };
    static bool before(const Entry &a, const Entry &b)
    {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    }
    static void sortKeepingLast(QVector<Entry> &entries);
    static const Entry *find(const QVector<Entry> &entries, int row, int column);
    QVector<Entry> m_cells;
    QVector<Entry> m_shown; // number cells whose format shows them otherwise, in the same order
    QString m_text;
    QVector<qint32> m_rowStart; // index in m_cells of each row's first cell, one more at the end
    QChar m_decimalMark = QLatin1Char(',');
    int m_rowCount = 0;
    int m_columnCount = 0;
    bool m_ordered = true;
};

enum class SheetFormat { Unknown, Xls, Xlsx, Ods, Csv };

// Told how far reading has come (`done` of `total`, in the reader's own units); returning
// false stops the reading, which then throws ReadCancelled.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;
class ReadCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "reading cancelled"; }
};

// Reads the first worksheet of the file. Throws ReadError (or ReadCancelled).
Worksheet readWorksheet(const QString &path, const ReadProgress &progress = {});

// What the file's first bytes (and the extension, for text files) say it is.
SheetFormat detectFormat(const QByteArray &head, const QString &path);

// The readers behind readWorksheet, on the file's bytes or path. They throw ReadError
// with a sentence that does not yet name the file; readWorksheet adds the name.
Worksheet readXls(const QByteArray &bytes, const ReadProgress &progress = {});
Worksheet readXlsFile(const QString &path, const ReadProgress &progress = {});
// .xlsx or .ods, told apart by the parts the archive holds.
Worksheet readZipped(const QByteArray &bytes, const ReadProgress &progress = {});
Worksheet readCsv(const QByteArray &bytes, const ReadProgress &progress = {});

// The open dialog's filter: every type the readers take together first (where the
// dialog starts), then each type on its own.
QString openFilter();

// A cell's name as the sheet shows it: "B7" for row 7, column 2.
QString cellName(int row, int column);

// How numbers and day counts read in a cell; shared by the readers and tested on their own.
namespace celltext {
// "5325554040", "12,5", "-0,001": no exponent, no thousands separator, at most 15 significant digits.
QString number(double value);
// A spreadsheet day count (1900 system, or 1904 when `date1904`) as dd.MM.yyyy, with the
// time of day when `withTime`; empty when the count is no date a sheet can show.
QString date(double serial, bool date1904, bool withTime);
// The time of day of a day count as HH:mm:ss.
QString time(double serial);
enum class FormatKind { Number, Date, DateTime, Time };
// What a number format code shows ("dd.mm.yyyy" a date, "h:mm" a time, "#,##0.00" a number).
FormatKind formatKind(const QString &code);
} // namespace celltext

} // namespace sheet
