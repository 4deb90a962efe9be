// A comma- or semicolon-separated text file as a sheet. The separator is the one
// of ";" and "," that every one of the first lines holds equally often outside
// quotes; when both or neither do, the one they hold more of (";" on a tie, as
// Turkish spreadsheets write it). The separator also tells the numbers' decimal
// mark: "." in a ","-separated file, "," in a ";"-separated one. Fields in double
// quotes may hold separators, line breaks and doubled quotes. Text is UTF-8 with
// or without a byte order mark, UTF-16 with one, and Windows-1254 otherwise.

#include "SheetReader.h"

#include "platform/ui/TextEncoding.h"

#include <algorithm>
#include <numeric>

namespace sheet {

namespace {

// How many of one separator each line holds outside quotes, for the first lines
// that hold any; the file's separator is the one every line holds as often. Null
// when no line holds either (a file of one column).
QChar detectSeparator(const QString &text)
{
    constexpr int kSampleLines = 50;
    QVector<int> semicolons, commas;
    int semicolon = 0, comma = 0;
    bool quoted = false;
    const auto endLine = [&] {
        if (semicolon + comma > 0) {
            semicolons << semicolon;
            commas << comma;
        }
        semicolon = comma = 0;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            endLine();
            if (semicolons.size() >= kSampleLines)
                break;
        } else if (!quoted && c == QLatin1Char(';')) {
            ++semicolon;
        } else if (!quoted && c == QLatin1Char(',')) {
            ++comma;
        }
    }
    endLine();
    const auto steady = [](const QVector<int> &counts) {
        return !counts.isEmpty() && counts.first() > 0
               && std::all_of(counts.begin(), counts.end(), [&](int n) { return n == counts.first(); });
    };
    if (semicolons.isEmpty())
        return {};
    const bool semicolonSteady = steady(semicolons), commaSteady = steady(commas);
    if (semicolonSteady != commaSteady)
        return semicolonSteady ? QLatin1Char(';') : QLatin1Char(',');
    const auto total = [](const QVector<int> &counts) { return std::accumulate(counts.begin(), counts.end(), qint64(0)); };
    return total(commas) > total(semicolons) ? QLatin1Char(',') : QLatin1Char(';');
}

} // namespace

Worksheet readCsv(const QByteArray &bytes, const ReadProgress &progress)
{
    if (bytes.contains('\0') && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"))
        throw ReadError(QStringLiteral("Bu dosya bir tablo dosyası değil. Okunabilen türler: .xls, .xlsx, .ods, .csv."));
    const QString text = ui::decodeText(bytes).text;
    const QChar found = detectSeparator(text);
    const QChar separator = found.isNull() ? QLatin1Char(';') : found;
    Worksheet sheet;
    // A file separated by "," cannot write "," as its decimal mark; one separated by ";" is
    // written where "," is the decimal mark.
    sheet.setDecimalMark(found == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
    int row = 1, column = 1;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    bool rowHasContent = false;
    const auto endField = [&] {
        sheet.add(row, column, field);
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        ++row;
        column = 1;
        rowHasContent = false;
        if (row > Worksheet::kMaxRows + 1)
            throw ReadError(QStringLiteral("Dosyada okunabilecekten çok satır var."));
    };
    for (int i = 0; i < text.size(); ++i) {
        if (progress && i % (1 << 18) == 0 && !progress(i, text.size()))
            throw ReadCancelled();
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r')) {
                // A line break inside quotes is kept as one "\n", whatever the file's line ends.
                field += QLatin1Char('\n');
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            rowHasContent = true;
        } else if (c == separator) {
            endField();
            if (++column > Worksheet::kMaxColumns)
                throw ReadError(QStringLiteral("Dosyada okunabilecekten çok sütun var."));
            rowHasContent = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field += c;
            rowHasContent = true;
        }
    }
    if (rowHasContent || !field.isEmpty())
        endField();
    sheet.finish();
    return sheet;
}

} // namespace sheet
