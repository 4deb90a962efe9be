/*
 * Reads the first worksheet of an .xls, .xlsx, .ods or .csv file into a Worksheet, and turns cell
 * numbers into the text the sheet shows. Readers fill a Worksheet through add, which keeps every
 * text in one shared string and records each cell as a row, a column and a span of that string.
 * Cells read as empty until finish has sorted them, dropped overwritten ones and built the row
 * index cellView uses. readWorksheet picks the reader by the file's first bytes or else its
 * suffix, and rewords every ReadError with the file's name. The celltext functions write numbers
 * with a decimal comma and dates as dd.MM.yyyy, and tell a number format's kind.
 */
#include "SheetReader.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace sheet {

ReadError::ReadError(const QString &sentence, const QString &detail)
    : std::runtime_error(sentence.toStdString()), m_sentence(sentence), m_detail(detail)
{
}

// ---- Worksheet

namespace {
// One sentence serves every size limit: the cell count and the total text.
ReadError tooLarge()
{
    return ReadError(QStringLiteral("Sayfa okunamayacak kadar büyük."));
}
} // namespace

void Worksheet::add(int row, int column, const QString &text)
{
    // Empty texts are never stored; a place without an entry reads as empty anyway.
    if (text.isEmpty())
        return;
    // Both limits are checked before keep, so a refused cell adds nothing to the shared text.
    if (text.size() > kMaxCellChars)
        throw ReadError(QStringLiteral("Sayfadaki %1 hücresinin metni okunamayacak kadar uzun.").arg(cellName(row, column)),
                        QStringLiteral("%1 characters").arg(text.size()));
    if (m_cells.size() >= kMaxCells)
        throw tooLarge();
    add(row, column, keep(text));
}

Worksheet::Text Worksheet::keep(const QString &text)
{
    // A Text is only an offset and a length into m_text: with 10 characters kept, keeping "abc"
    // gives {10, 3}.
    if (m_text.size() + text.size() > kMaxTextChars)
        throw tooLarge();
    const Text kept{quint32(m_text.size()), quint32(text.size())};
    m_text += text;
    return kept;
}

void Worksheet::add(int row, int column, Text text)
{
    if (text.length == 0)
        return;
    // Positions count from 1, and any cell outside the sheet's limits refuses the whole read.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw ReadError(QStringLiteral("Sayfada tablo sınırlarının dışında bir hücre var (satır %1, sütun %2).")
                            .arg(row)
                            .arg(column));
    if (m_cells.size() >= kMaxCells)
        throw tooLarge();
    // A cell that is not strictly after the last one in row-then-column order clears m_ordered, a
    // second cell at the same place included, and finish then sorts.
    if (!m_cells.isEmpty()) {
        const Entry &last = m_cells.constLast();
        if (row < last.row || (row == last.row && column <= last.column))
            m_ordered = false;
    }
    m_cells.append({row, column, text.start, text.length});
    // The sheet's size is the largest row and column seen, however sparse the sheet.
    m_rowCount = std::max(m_rowCount, row);
    m_columnCount = std::max(m_columnCount, column);
}

void Worksheet::add(int row, int column, const QString &value, const QString &shown)
{
    if (value.isEmpty())
        return;
    // A shown text equal to the value, or none at all, is not stored twice: the value serves as
    // the shown text.
    if (shown.isEmpty() || shown == value) {
        add(row, column, value);
        return;
    }
    if (value.size() > kMaxCellChars || shown.size() > kMaxCellChars)
        throw ReadError(QStringLiteral("Sayfadaki %1 hücresinin metni okunamayacak kadar uzun.").arg(cellName(row, column)));
    // The value is kept before the shown text, so the shown text starts past the value; finish
    // relies on that order.
    const Text keptValue = keep(value);
    add(row, column, keptValue, keep(shown));
}

void Worksheet::add(int row, int column, Text value, Text shown)
{
    add(row, column, value);
    if (value.length > 0 && shown.length > 0)
        m_shown.append({row, column, shown.start, shown.length});
}

void Worksheet::sortKeepingLast(QVector<Entry> &entries)
{
    // Stable, so of two cells at one place the later one comes last and is kept.
    std::stable_sort(entries.begin(), entries.end(), before);
    // In place, so a large sheet is not held twice.
    auto kept = entries.begin();
    for (auto e = entries.begin(); e != entries.end(); ++e) {
        // `kept` is the end of the written part: an entry at the same place as the one before it
        // overwrites that one, and any other moves down. Places 1/1, 1/1, 1/2 leave two entries,
        // with the second 1/1 in the first slot.
        if (kept != entries.begin() && (kept - 1)->row == e->row && (kept - 1)->column == e->column)
            *(kept - 1) = *e;
        else
            *kept++ = *e;
    }
    entries.erase(kept, entries.end());
}

void Worksheet::finish()
{
    // Only an out-of-order add costs a sort.
    if (!m_ordered) {
        sortKeepingLast(m_cells);
        m_ordered = true;
    }
    if (!m_shown.isEmpty()) {
        sortKeepingLast(m_shown);
        // A shown text belongs to the cell at its place only while that cell is the one it came with.
        m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                     [this](const Entry &e) {
                                         const Entry *c = find(m_cells, e.row, e.column);
                                         // A shown text is also dropped when the cell's text was
                                         // kept after it, meaning a later add at that place
                                         // replaced the value the shown text came with.
                                         return !c || c->start > e.start;
                                     }),
                      m_shown.end());
    }
    // Spare capacity is released, since nothing more is added after finish.
    m_cells.squeeze();
    m_shown.squeeze();
    // m_rowStart[r] becomes the index of row r's first cell and m_rowStart[r+1] its end. Cells in
    // rows 1, 1 and 3 count as [0,0,2,0,1] and sum to [0,0,2,2,3]: row 1 spans 0 to 2, row 2 is
    // empty, row 3 spans 2 to 3.
    m_rowStart.fill(0, m_rowCount + 2);
    for (const Entry &e : std::as_const(m_cells))
        ++m_rowStart[e.row + 1];
    for (int r = 1; r < m_rowStart.size(); ++r)
        m_rowStart[r] += m_rowStart[r - 1];
}

const Worksheet::Entry *Worksheet::find(const QVector<Entry> &entries, int row, int column)
{
    // A binary search, so `entries` must be sorted by `before`, as finish leaves them.
    const Entry key{row, column, 0, 0};
    const auto it = std::lower_bound(entries.cbegin(), entries.cend(), key, before);
    return it != entries.cend() && it->row == row && it->column == column ? &*it : nullptr;
}

QStringView Worksheet::cellView(int row, int column) const
{
    // Before finish the row index is empty, so every cell reads as empty.
    if (row < 1 || row > m_rowCount || column < 1 || column > m_columnCount || m_rowStart.isEmpty())
        return {};
    const auto first = m_cells.cbegin() + m_rowStart.at(row);
    const auto last = m_cells.cbegin() + m_rowStart.at(row + 1);
    // Within one row the cells are ordered by column, so a binary search over that row's span
    // finds the column.
    const auto it = std::lower_bound(first, last, column, [](const Entry &e, int c) { return e.column < c; });
    if (it == last || it->column != column)
        return {};
    return QStringView(m_text).mid(it->start, it->length);
}

QStringView Worksheet::shownView(int row, int column) const
{
    // A cell without its own shown text shows its value.
    if (const Entry *e = m_shown.isEmpty() ? nullptr : find(m_shown, row, column))
        return QStringView(m_text).mid(e->start, e->length);
    return cellView(row, column);
}

QString Worksheet::cell(int row, int column) const
{
    return cellView(row, column).toString();
}

QString Worksheet::shown(int row, int column) const
{
    return shownView(row, column).toString();
}

// ---- how cells read

namespace celltext {

QString number(double value)
{
    // Infinity and NaN read as an empty cell.
    if (!std::isfinite(value))
        return {};
    // Zero, negative zero too, is written as "0". Below, 12345.0 becomes "12345" and 2.5 becomes
    // "2,5".
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers below 2^53 are exact: all their digits, as a tax or phone number has them.
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value))
        return QString::number(qint64(value));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0,3".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        // Very large or very small: write it out in full, to 15 significant digits.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        // Places for 15 significant digits: 1.5e-7 has exponent -7, so 21 places give
        // 0.000000150000000000000, trimmed to "0,00000015"; 1e20 gets 0 places.
        const int places = std::clamp(14 - exponent, 0, 340);
        text = QString::number(value, 'f', places);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

namespace {
constexpr double kLastSerial = 2958465; // 9999-12-31

// Whole seconds of the day in a day count, and the days carried over when they round up to 24:00.
std::pair<qint64, int> split(double serial)
{
    double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * 86400.0);
    // E.g. 1.9999999 gives 86399.99 seconds, which round to 86400, so the result is day 2 at
    // 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    return {qint64(days), int(seconds)};
}
} // namespace

QString date(double serial, bool date1904, bool withTime)
{
    // Negative and non-finite counts, and counts past the last serial plus one day of time, read
    // as no date.
    if (!std::isfinite(serial) || serial < 0 || serial > kLastSerial + 1)
        return {};
    const auto [days, seconds] = split(serial);
    QDate day;
    // In the 1904 system, day 0 is 1 January 1904. In the 1900 system, days below 60 count from 31
    // December 1899, so day 1 is 1 January 1900; later days count from 30 December 1899, so day 61
    // is 1 March 1900.
    if (date1904)
        day = QDate(1904, 1, 1).addDays(days);
    else if (days == 0)
        return {}; // day 0 of the 1900 system shows as 00.01.1900: no real date
    else if (days < 60)
        day = QDate(1899, 12, 31).addDays(days);
    else if (days == 60)
        day = QDate(1900, 2, 28); // the leap day 1900 never had
    else
        day = QDate(1899, 12, 30).addDays(days);
    // A count past the last valid day gives an invalid or too-late date, which reads as no date.
    if (!day.isValid() || day.year() > 9999)
        return {};
    QString text = day.toString(QStringLiteral("dd.MM.yyyy"));
    if (withTime)
        text += QLatin1Char(' ') + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString time(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial > kLastSerial + 1)
        return {};
    // Only the seconds of the day are used, so 1.5 reads 12:00:00.
    return QTime(0, 0).addSecs(split(serial).second).toString(QStringLiteral("HH:mm:ss"));
}

FormatKind formatKind(const QString &code)
{
    // Only the first section (positive numbers) counts; quoted text, escaped characters
    // and bracketed parts (colours, locales, conditions) say nothing of the kind.
    bool date = false, time = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote ends the scan, as an unclosed bracket does below.
            if (end < 0)
                break;
            i = end;
            continue;
        }
        // Each of these marks takes the next character literally, so that character is skipped: a
        // backslash before d does not make a date.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            // Elapsed time ([h]:mm, [mm]:ss) is a time.
            const QChar first = i + 1 < end ? code.at(i + 1).toLower() : QChar();
            if (first == QLatin1Char('h') || first == QLatin1Char('m') || first == QLatin1Char('s'))
                time = true;
            i = end;
            continue;
        }
        // 'm' decides nothing, since alone it may mean months or minutes: "dd.mm.yyyy" is a Date,
        // "hh:mm" a Time, "[h]:mm" a Time through the bracket and "0.00" a Number.
        switch (c.toLower().unicode()) {
        case 'd':
        case 'y':
            date = true;
            break;
        case 'h':
        case 's':
            time = true;
            break;
        default:
            break;
        }
    }
    // Both kinds together make a DateTime, as in "dd.mm.yyyy hh:mm".
    if (date)
        return time ? FormatKind::DateTime : FormatKind::Date;
    return time ? FormatKind::Time : FormatKind::Number;
}

} // namespace celltext

// ---- opening a file

SheetFormat detectFormat(const QByteArray &head, const QString &path)
{
    // The signatures are checked first, so a file's content outranks its suffix, and only a file
    // without one is judged by its suffix; Ods never comes back from here.
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return SheetFormat::Xls;
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")) || head.startsWith(QByteArrayLiteral("PK\x05\x06")))
        return SheetFormat::Xlsx; // or .ods: the archive's parts tell
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return SheetFormat::Csv;
    return SheetFormat::Unknown;
}

namespace {

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Whether a compound file holds an encrypted Office package (a password-protected .xlsx)
// or a BIFF workbook whose FILEPASS record says it is encrypted.
bool looksEncrypted(const QByteArray &bytes)
{
    // Stream names in the compound file's directory are UTF-16.
    static const QByteArray kEncryptedPackage =
        QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    // Each byte length is twice the name's character count, without the terminating zero: 16
    // characters give 32 bytes.
    static const QByteArray kEncryptionInfo =
        QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptionInfo"), 28);
    return bytes.contains(kEncryptedPackage) || bytes.contains(kEncryptionInfo);
}

} // namespace

Worksheet readWorksheet(const QString &path, const ReadProgress &progress)
{
    const QString name = shownName(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("\"%1\" dosyası açılamadı.").arg(name), file.errorString());
    // An empty file gets its own sentence, apart from a file that is not a sheet.
    if (file.size() == 0)
        throw ReadError(QStringLiteral("\"%1\" dosyası boş.").arg(name));
    // peek leaves the read position at the start, so readAll below still gets the whole file.
    const QByteArray head = file.peek(8);
    const SheetFormat format = detectFormat(head, path);
    try {
        Worksheet sheet;
        switch (format) {
        case SheetFormat::Xls: {
            // The .xls reader opens the path itself, so this handle is closed first.
            file.close();
            try {
                sheet = readXlsFile(path, progress);
            } catch (const ReadError &) {
                // Only after a failed read is the file scanned for encryption, over its first 64
                // MiB; an encrypted file gets the password sentence, any other failure its own
                // error.
                QFile again(path);
                if (again.open(QIODevice::ReadOnly) && looksEncrypted(again.read(64 * 1024 * 1024)))
                    throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
                throw;
            }
            break;
        }
        case SheetFormat::Xlsx:
        case SheetFormat::Ods:
            sheet = readZipped(file.readAll(), progress);
            break;
        case SheetFormat::Csv:
            sheet = readCsv(file.readAll(), progress);
            break;
        case SheetFormat::Unknown:
            throw ReadError(QStringLiteral("Bu dosya bir tablo dosyası değil. Okunabilen türler: .xls, .xlsx, .ods, .csv."));
        }
        // A file that reads but has no filled cell is refused here, whatever its format.
        if (sheet.isEmpty())
            throw ReadError(QStringLiteral("İlk çalışma sayfasında hiç dolu hücre yok."));
        return sheet;
    } catch (const ReadError &e) {
        throw ReadError(QStringLiteral("\"%1\" dosyası okunamadı. %2").arg(name, e.sentence()), e.detail());
    } catch (const std::bad_alloc &) {
        throw ReadError(QStringLiteral("\"%1\" dosyası okunamadı: bellek yetmedi.").arg(name));
    }
}

QString cellName(int row, int column)
{
    QString letters;
    // Column 28 gives (28 - 1) % 26 = 1, 'B', then c = 1 gives 'A', so row 5 reads "AB5"; column
    // 26 gives "Z".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QString openFilter()
{
    // The dialog starts on the first entry: every type, so no file the readers take is hidden.
    return QStringLiteral("Bütün tablo dosyaları (*.xls *.xlsx *.ods *.csv);;Excel 97-2003 dosyası (*.xls);;"
                          "Excel dosyası (*.xlsx);;OpenDocument tablosu (*.ods);;CSV dosyası (*.csv)");
}

} // namespace sheet
