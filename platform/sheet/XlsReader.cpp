// The first worksheet of a BIFF8 workbook (.xls, Excel 97 to 2003 and what other
// office programs write in that format), read by our own code: the compound
// file's Workbook stream, its shared strings, number formats and cell records.
// A formula cell gives the result the file keeps for it (a text result in the
// STRING record after it), as the office program shows it without recalculating.
// Every length a record states is checked against the record: a damaged file
// gives ReadError, never a read outside its bytes.

#include "CompoundFileReader.h"
#include "LittleEndian.h"
#include "SheetCellFormat.h"
#include "SheetReader.h"

#include <QFile>
#include <QHash>

#include <cmath>
#include <cstring>

namespace sheet {

namespace {

namespace rec {
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kString = 0x0207;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kBof = 0x0809;
} // namespace rec

ReadError damaged(const QString &detail)
{
    return ReadError(QStringLiteral("Dosya bozuk ya da bir Excel 97-2003 çalışma kitabı değil."), detail);
}

// One record: its type, its data, and the CONTINUE records after it, for the
// records whose strings may run on into them.
struct Record
{
    quint16 type = 0;
    qsizetype offset = 0; // of the header, in the stream
    const char *data = nullptr;
    int length = 0;
};

class RecordStream
{
public:
    explicit RecordStream(const QByteArray &stream) : m_stream(stream) {}

    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_stream.size(); }
    void seek(qsizetype pos) { m_pos = pos; }

    // The next record; false at the stream's end. A record running past the stream is damage.
    bool next(Record &r)
    {
        if (m_pos + 4 > m_stream.size())
            return false;
        const char *h = m_stream.constData() + m_pos;
        r.type = le::get16(h);
        r.length = le::get16(h + 2);
        r.offset = m_pos;
        if (m_pos + 4 + r.length > m_stream.size())
            throw damaged(QStringLiteral("record 0x%1 at %2 runs past the stream").arg(r.type, 4, 16, QLatin1Char('0')).arg(m_pos));
        r.data = h + 4;
        m_pos += 4 + r.length;
        return true;
    }

    // The CONTINUE records that follow, consumed.
    QVector<Record> continues()
    {
        QVector<Record> parts;
        for (;;) {
            const qsizetype at = m_pos;
            Record r;
            if (!next(r))
                break;
            if (r.type != rec::kContinue) {
                m_pos = at;
                break;
            }
            parts << r;
        }
        return parts;
    }

private:
    const QByteArray &m_stream;
    qsizetype m_pos = 0;
};

// Bytes of a record and its CONTINUE records read as one run, except that character
// data crossing into a CONTINUE record starts there with a new flags byte.
class Segments
{
public:
    Segments(const Record &first, const QVector<Record> &more = {})
    {
        m_parts << first;
        m_parts += more;
    }

    bool u8(quint8 &v)
    {
        if (!settle())
            return false;
        v = quint8(m_parts.at(m_part).data[m_at++]);
        return true;
    }
    bool u16(quint16 &v)
    {
        quint8 a = 0, b = 0;
        if (!u8(a) || !u8(b))
            return false;
        v = quint16(a | (b << 8));
        return true;
    }
    bool u32(quint32 &v)
    {
        quint16 a = 0, b = 0;
        if (!u16(a) || !u16(b))
            return false;
        v = quint32(a) | (quint32(b) << 16);
        return true;
    }
    bool skip(qint64 bytes)
    {
        while (bytes > 0) {
            if (!settle())
                return false;
            const qint64 n = std::min<qint64>(bytes, m_parts.at(m_part).length - m_at);
            m_at += int(n);
            bytes -= n;
        }
        return true;
    }
    // `count` characters, one byte each or UTF-16LE as `wide` says, switching at each CONTINUE.
    bool chars(int count, bool wide, QString &out)
    {
        out.reserve(out.size() + count);
        while (count > 0) {
            if (m_part >= m_parts.size())
                return false;
            if (m_at >= m_parts.at(m_part).length) {
                if (++m_part >= m_parts.size())
                    return false;
                m_at = 0;
                if (m_parts.at(m_part).length < 1)
                    return false;
                wide = (quint8(m_parts.at(m_part).data[m_at++]) & 0x01) != 0;
                continue;
            }
            const Record &r = m_parts.at(m_part);
            const int available = (r.length - m_at) / (wide ? 2 : 1);
            if (available == 0)
                return false; // half a character before the next record
            const int n = std::min(count, available);
            const char *p = r.data + m_at;
            if (wide) {
                for (int i = 0; i < n; ++i)
                    out += QChar(le::get16(p + 2 * i));
                m_at += 2 * n;
            } else {
                for (int i = 0; i < n; ++i)
                    out += QChar(quint8(p[i])); // the low byte of a UTF-16 code unit
                m_at += n;
            }
            count -= n;
        }
        return true;
    }

private:
    // Moves to the next record when this one is read to its end; false past the last.
    bool settle()
    {
        while (m_part < m_parts.size() && m_at >= m_parts.at(m_part).length) {
            ++m_part;
            m_at = 0;
        }
        return m_part < m_parts.size();
    }

    QVector<Record> m_parts;
    int m_part = 0;
    int m_at = 0;
};

// A BIFF8 string: a 16-bit (or, when `shortLength`, 8-bit) character count, a flags byte,
// the counts of rich-text runs and extended data when the flags say so, the characters,
// then the runs and the extended data, skipped.
bool readString(Segments &in, QString &out, bool shortLength = false)
{
    quint16 count = 0;
    if (shortLength) {
        quint8 c = 0;
        if (!in.u8(c))
            return false;
        count = c;
    } else if (!in.u16(count)) {
        return false;
    }
    quint8 flags = 0;
    if (!in.u8(flags))
        return false;
    quint16 runs = 0;
    quint32 extended = 0;
    if ((flags & 0x08) && !in.u16(runs))
        return false;
    if ((flags & 0x04) && !in.u32(extended))
        return false;
    return in.chars(count, flags & 0x01, out) && in.skip(qint64(runs) * 4) && in.skip(extended);
}

// An RK value: a 30-bit integer or the high bits of a double, maybe hundredths.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
}

struct Globals
{
    bool date1904 = false;
    QVector<Worksheet::Text> strings;
    QVector<CellFormat> cellFormats; // by XF index
    qsizetype firstSheet = -1;         // stream offset of the first worksheet's BOF
};

void checkBof(const Record &r, quint16 kind)
{
    if (r.type != rec::kBof || r.length < 4)
        throw damaged(QStringLiteral("no BOF record at %1").arg(r.offset));
    const quint16 version = le::get16(r.data);
    if (version != 0x0600)
        throw ReadError(QStringLiteral("Dosya eski bir Excel biçiminde (Excel 95 ya da öncesi). Excel 97-2003 (.xls) ya da "
                                       ".xlsx olarak kaydedip yeniden deneyin."),
                        QStringLiteral("BIFF version 0x%1").arg(version, 4, 16, QLatin1Char('0')));
    if (le::get16(r.data + 2) != kind)
        throw damaged(QStringLiteral("BOF of kind 0x%1 at %2").arg(le::get16(r.data + 2), 4, 16, QLatin1Char('0')).arg(r.offset));
}

Globals readGlobals(RecordStream &in, Worksheet &sheet)
{
    Globals g;
    Record r;
    if (!in.next(r))
        throw damaged(QStringLiteral("empty Workbook stream"));
    checkBof(r, 0x0005);
    QHash<int, CellFormat> formats;
    QVector<quint16> xfFormats;
    while (in.next(r)) {
        switch (r.type) {
        case rec::kEof: {
            for (const quint16 id : std::as_const(xfFormats))
                g.cellFormats << (formats.contains(id) ? formats.value(id) : CellFormat::builtIn(id));
            return g;
        }
        case rec::kFilePass:
            throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
        case rec::kDateMode:
            if (r.length >= 2)
                g.date1904 = le::get16(r.data) != 0;
            break;
        case rec::kFormat: {
            if (r.length < 2)
                throw damaged(QStringLiteral("FORMAT record of %1 bytes").arg(r.length));
            Segments s(r, in.continues());
            quint16 id = 0;
            QString code;
            if (!s.u16(id) || !readString(s, code))
                throw damaged(QStringLiteral("FORMAT record at %1").arg(r.offset));
            formats.insert(id, CellFormat(code));
            break;
        }
        case rec::kXf:
            if (r.length < 4)
                throw damaged(QStringLiteral("XF record of %1 bytes").arg(r.length));
            xfFormats << le::get16(r.data + 2);
            break;
        case rec::kBoundSheet:
            // The first sheet that is a worksheet (not a chart or macro sheet).
            if (r.length >= 6 && g.firstSheet < 0 && quint8(r.data[5]) == 0)
                g.firstSheet = qsizetype(le::get32(r.data));
            break;
        case rec::kSst: {
            Segments s(r, in.continues());
            quint32 total = 0, unique = 0;
            if (!s.u32(total) || !s.u32(unique))
                throw damaged(QStringLiteral("SST header"));
            // Each string takes at least three bytes: a count past that is damage, not a reason to reserve.
            g.strings.reserve(int(std::min<quint64>(unique, quint64(in.size()) / 3)));
            QString text;
            for (quint32 i = 0; i < unique; ++i) {
                text.clear();
                if (!readString(s, text))
                    throw damaged(QStringLiteral("shared string %1 of %2").arg(i).arg(unique));
                if (text.size() > Worksheet::kMaxCellChars)
                    throw ReadError(QStringLiteral("Sayfadaki bir metin okunamayacak kadar uzun."),
                                    QStringLiteral("%1 characters").arg(text.size()));
                g.strings << sheet.keep(text);
            }
            break;
        }
        default:
            break;
        }
    }
    throw damaged(QStringLiteral("no EOF after the workbook globals"));
}

class SheetBuilder
{
public:
    SheetBuilder(Worksheet &sheet, const Globals &globals) : m_sheet(sheet), m_globals(globals) {}

    void number(int row, int column, quint16 xf, double value)
    {
        if (!std::isfinite(value))
            return;
        const CellFormat &format = xf < m_globals.cellFormats.size() ? m_globals.cellFormats.at(xf) : m_general;
        if (format.kind() != celltext::FormatKind::Number) {
            const QString date = format.show(value, m_globals.date1904);
            m_sheet.add(row + 1, column + 1, date.isEmpty() ? celltext::number(value) : date);
            return;
        }
        const QString bare = celltext::number(value);
        m_sheet.add(row + 1, column + 1, bare, format.isGeneral() ? bare : format.show(value, m_globals.date1904));
    }
    void text(int row, int column, const QString &text) { m_sheet.add(row + 1, column + 1, text); }

private:
    Worksheet &m_sheet;
    const Globals &m_globals;
    CellFormat m_general;
};

void readCells(RecordStream &in, const Globals &g, Worksheet &sheet, const ReadProgress &progress)
{
    Record r;
    if (!in.next(r))
        throw damaged(QStringLiteral("no worksheet"));
    checkBof(r, 0x0010);
    SheetBuilder cells(sheet, g);
    int nested = 0;              // charts and other substreams inside the sheet
    int stringRow = -1, stringColumn = -1; // a formula whose text result comes next
    qint64 records = 0;
    const auto need = [&](int bytes) {
        if (r.length < bytes)
            throw damaged(QStringLiteral("record 0x%1 of %2 bytes at %3").arg(r.type, 4, 16, QLatin1Char('0')).arg(r.length).arg(r.offset));
    };
    while (in.next(r)) {
        if (progress && ++records % 4096 == 0 && !progress(in.position(), in.size()))
            throw ReadCancelled();
        if (r.type == rec::kBof) {
            ++nested;
            continue;
        }
        if (r.type == rec::kEof) {
            if (nested == 0)
                return;
            --nested;
            continue;
        }
        if (nested > 0)
            continue;
        const char *d = r.data;
        switch (r.type) {
        case rec::kNumber:
            need(14);
            cells.number(le::get16(d), le::get16(d + 2), le::get16(d + 4), le::getDouble(d + 6));
            break;
        case rec::kRk:
            need(10);
            cells.number(le::get16(d), le::get16(d + 2), le::get16(d + 4), rkValue(le::get32(d + 6)));
            break;
        case rec::kMulRk: {
            need(6);
            const int row = le::get16(d);
            const int first = le::get16(d + 2);
            const int count = (r.length - 6) / 6;
            for (int i = 0; i < count; ++i)
                cells.number(row, first + i, le::get16(d + 4 + 6 * i), rkValue(le::get32(d + 6 + 6 * i)));
            break;
        }
        case rec::kLabelSst: {
            need(10);
            const quint32 index = le::get32(d + 6);
            if (index >= quint32(g.strings.size()))
                throw damaged(QStringLiteral("shared string %1 of %2").arg(index).arg(g.strings.size()));
            sheet.add(le::get16(d) + 1, le::get16(d + 2) + 1, g.strings.at(int(index)));
            break;
        }
        case rec::kLabel:
        case rec::kRString: {
            need(9);
            Record rest = r;
            rest.data += 6;
            rest.length -= 6;
            Segments s(rest, in.continues());
            QString text;
            if (!readString(s, text))
                throw damaged(QStringLiteral("text cell at %1").arg(r.offset));
            cells.text(le::get16(d), le::get16(d + 2), text);
            break;
        }
        case rec::kBoolErr:
            need(8);
            cells.text(le::get16(d), le::get16(d + 2), d[7] ? errorText(quint8(d[6])) : booleanText(d[6] != 0));
            break;
        case rec::kFormula: {
            need(20);
            const int row = le::get16(d), column = le::get16(d + 2);
            stringRow = stringColumn = -1;
            if (le::get16(d + 12) != 0xFFFF) {
                cells.number(row, column, le::get16(d + 4), le::getDouble(d + 6));
                break;
            }
            switch (quint8(d[6])) {
            case 0: // text: in the STRING record that follows
                stringRow = row;
                stringColumn = column;
                break;
            case 1:
                cells.text(row, column, booleanText(d[8] != 0));
                break;
            case 2:
                cells.text(row, column, errorText(quint8(d[8])));
                break;
            default: // an empty text
                break;
            }
            break;
        }
        case rec::kString: {
            Segments s(r, in.continues());
            QString text;
            if (!readString(s, text))
                throw damaged(QStringLiteral("formula text at %1").arg(r.offset));
            if (stringRow >= 0)
                cells.text(stringRow, stringColumn, text);
            stringRow = stringColumn = -1;
            break;
        }
        default:
            break;
        }
    }
    throw damaged(QStringLiteral("no EOF after the worksheet"));
}

} // namespace

Worksheet readXls(const QByteArray &bytes, const ReadProgress &progress)
{
    const CompoundFileReader file(bytes);
    if (file.has(QStringLiteral("EncryptedPackage")))
        throw ReadError(QStringLiteral("Dosya şifre ile korunuyor. Şifresini kaldırıp yeniden deneyin."));
    if (!file.has(QStringLiteral("Workbook"))) {
        if (file.has(QStringLiteral("Book")))
            throw ReadError(QStringLiteral("Dosya eski bir Excel biçiminde (Excel 95 ya da öncesi). Excel 97-2003 (.xls) ya "
                                           "da .xlsx olarak kaydedip yeniden deneyin."));
        throw damaged(QStringLiteral("no Workbook stream"));
    }
    const QByteArray stream = file.stream(QStringLiteral("Workbook"));
    RecordStream in(stream);
    Worksheet sheet;
    const Globals globals = readGlobals(in, sheet);
    if (globals.firstSheet < 0)
        throw ReadError(QStringLiteral("Dosyada çalışma sayfası yok."));
    if (globals.firstSheet >= stream.size())
        throw damaged(QStringLiteral("worksheet at %1 past the stream's %2 bytes").arg(globals.firstSheet).arg(stream.size()));
    in.seek(globals.firstSheet);
    readCells(in, globals, sheet, progress);
    sheet.finish();
    return sheet;
}

Worksheet readXlsFile(const QString &path, const ReadProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Dosya bulunamadı ya da okunamıyor."), file.errorString());
    return readXls(file.readAll(), progress);
}

} // namespace sheet
