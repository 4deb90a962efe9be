// The BIFF8 workbook: the globals substream (fonts, formats, sheets, shared
// strings) followed by one worksheet substream for each sheet part, all in a
// compound file.

#include "BiffRecords.h"
#include "ColumnWidths.h"
#include "CompoundFile.h"
#include "SharedStrings.h"
#include "Sheet.h"
#include "SheetParts.h"
#include "WriteError.h"
#include "XlsSheetWriter.h"
#include "XlsStyles.h"

#include <QSaveFile>
#include <algorithm>

namespace sheet {

namespace {

constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kBoundSheet = 0x0085;

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// Everything before the first sheet. Returns where each BOUNDSHEET keeps its sheet's offset.
QVector<qsizetype> writeGlobals(BiffStream &globals, const XlsStyles &styles, const QVector<SheetPart> &parts,
                                const SharedStrings &strings)
{
    biff::writeBof(globals, biff::kBofGlobals);
    globals.begin(kCodePage);
    globals.u16(1200); // UTF-16
    globals.end();
    globals.begin(kWindow1);
    globals.u16(0x01E0);
    globals.u16(0x005A);
    globals.u16(0x3FCF);
    globals.u16(0x2A4E);
    globals.u16(0x0038); // scroll bars and sheet tabs shown
    globals.u16(0);      // active sheet
    globals.u16(0);      // first tab shown
    globals.u16(1);      // selected tabs
    globals.u16(600);    // tab bar width, per mille
    globals.end();
    globals.begin(kDateMode);
    globals.u16(0); // day numbers count from 1900
    globals.end();
    styles.write(globals);
    QVector<qsizetype> offsetFields;
    for (const SheetPart &part : parts) {
        globals.begin(kBoundSheet);
        offsetFields.append(globals.position());
        globals.u32(0); // stream offset of the sheet's BOF, patched once the globals' size is known
        globals.u8(0);  // visible
        globals.u8(0);  // worksheet
        globals.string(part.name, true);
        globals.end();
    }
    strings.write(globals);
    globals.emptyRecord(biff::kEof);
    return offsetFields;
}

QByteArray workbookStream(const Table &table)
{
    const int columns = columnCount(table);
    if (columns > kMaxColumns) {
        throw userError(QStringLiteral("Excel 97-2003 (.xls) dosyası en fazla %1 sütun alabilir; "
                                       "bu liste %2 sütun. Listeyi .xlsx olarak kaydedin.")
                            .arg(kMaxColumns)
                            .arg(columns));
    }
    const XlsStyles styles(table.numberFormats, columns);
    const QVector<SheetPart> parts = splitIntoSheets(table.sheetName, int(table.rows.size()), kMaxRows);

    // The sheets are written first: the shared strings they collect go into the globals before them.
    SharedStrings strings;
    ColumnWidths widths(columns);
    BiffStream sheets;
    sheets.reserve(qsizetype(table.rows.size()) * columns * 14 + 4096);
    XlsSheetWriter writer(table, columns, styles, strings, widths, sheets);
    QVector<qsizetype> sheetStarts;
    QVector<qsizetype> widthFields;
    for (const SheetPart &part : parts) {
        sheetStarts.append(sheets.position());
        widthFields += writer.write(part, sheetStarts.size() == 1);
    }
    QByteArray sheetBytes = sheets.take();
    for (int i = 0; i < widthFields.size(); ++i) {
        // Units of 1/256 of a digit's width, with the cell padding on top.
        const int units = std::min(int(widths.width(i % columns) * 256) + 182, 255 * 256);
        le::patch16(sheetBytes, widthFields.at(i), quint16(units));
    }

    BiffStream globals;
    const QVector<qsizetype> offsetFields = writeGlobals(globals, styles, parts, strings);
    const qsizetype globalsSize = globals.position();
    for (int i = 0; i < parts.size(); ++i)
        globals.patch32(offsetFields.at(i), quint32(globalsSize + sheetStarts.at(i)));
    QByteArray stream = globals.take();
    stream += sheetBytes;
    return stream;
}

} // namespace

void writeXls(const QString &path, const Table &table)
{
    QByteArray stream = workbookStream(table);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(path);
    if (!CompoundFile::write(file, QStringLiteral("Workbook"), std::move(stream)) || !file.commit())
        throw writeError(path);
}

} // namespace sheet
