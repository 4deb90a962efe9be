// A comma- or semicolon-separated text file as a sheet. The separator is the one
// of ";" and "," that the first line holds more of outside quotes (";" on a tie,
// as Turkish spreadsheets write it); fields in double quotes may hold separators,
// line breaks and doubled quotes. Text is UTF-8 with or without a byte order mark,
// UTF-16 with one, and Windows-1254 otherwise.

#include "SheetReader.h"

#include "platform/ui/TextEncoding.h"

namespace sheet {

namespace {

QChar detectSeparator(const QString &text)
{
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (semicolons + commas > 0)
                break;
        } else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

} // namespace

Worksheet readCsv(const QByteArray &bytes, const ReadProgress &progress)
{
    if (bytes.contains('\0') && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"))
        throw ReadError(QStringLiteral("Bu dosya bir tablo dosyası değil. Okunabilen türler: .xls, .xlsx, .ods, .csv."));
    const QString text = ui::decodeText(bytes).text;
    const QChar separator = detectSeparator(text);
    Worksheet sheet;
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
