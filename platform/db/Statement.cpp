/*
 * Prepares an SQL text with named markers through the Firebird OO API and moves values between
 * QVariants and the server's binary messages. The constructor parses the marker names and prepares
 * the statement. Both execute and openCursor build a fresh input message from the current
 * parameters through buildInput. Rows are decoded from one reused output buffer, either into a Row
 * of QVariants or into a PackedRow, by two sink structs that decodeRow drives in column order.
 * Cursor opens and closes are reported to the owning Transaction, which counts them. Signals from
 * the Database and the Transaction drop the prepared handle or close the cursor before those
 * objects go away, and a dropped handle is prepared again on next use.
 */
#include "Statement.h"
#include "Database.h"
#include "Decimal.h"
#include "FbApi.h"
#include "RowStore.h"
#include "SqlText.h"
#include "Transaction.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace db {

namespace {

// Character set ids as the server numbers them; only the low byte of a reported character set is
// compared with these.
constexpr unsigned kCharSetNone = 0;
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUnicodeFss = 3;
constexpr unsigned kCharSetUtf8 = 4;
// Also caps every text parameter, whatever its declared type, so its length always fits the
// two-byte prefix of a VARYING slot.
constexpr qsizetype kMaxTextParamBytes = 32765; // the longest VARCHAR a message carries

// Dates and times go through the client utility interface; its time fraction is in ten-thousandths
// of a second.
QDate decodeDate(ISC_DATE d)
{
    unsigned y, m, day;
    fb::util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h, m, s, frac;
    fb::util()->decodeTime(t, &h, &m, &s, &frac);
    // The fraction is cut to milliseconds: a fraction of 12345 becomes 1234 ms, and the last digit
    // is lost.
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

ISC_DATE encodeDate(const QDate &d)
{
    return fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime &t)
{
    // Milliseconds are scaled back to ten-thousandths, so 500 ms is sent as 5000.
    return fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                  unsigned(t.msec()) * 10);
}

QString textFrom(const char *data, unsigned length, unsigned charSet)
{
    // Only UTF8 and NONE are read as UTF-8; every other character set, the octets-free single-byte
    // ones included, is read as Latin-1.
    if (charSet == kCharSetUtf8 || charSet == kCharSetNone)
        return QString::fromUtf8(data, int(length));
    return QString::fromLatin1(data, int(length));
}

// Reads a whole blob in the given transaction.
QByteArray readBlob(IAttachment *att, ITransaction *tra, ISC_QUAD id)
{
    fb::Status st;
    // Segments are appended until the blob reports no more data, so a blob of any size is read
    // whole into memory.
    fb::Ref<IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
    QByteArray data;
    char buffer[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
        if (rc == IStatus::RESULT_NO_DATA)
            break;
        data.append(buffer, int(got));
    }
    // Closing lets go of the interface itself, so the Ref is detached to keep it from releasing
    // the blob a second time.
    blob->close(&st);
    blob.detach();
    return data;
}

// Creates a new blob in the transaction and returns its id for a parameter slot; for example,
// 70000 bytes are written as segments of 32768, 32768 and 4464. An empty array writes no segment
// and yields an empty blob.
ISC_QUAD writeBlob(IAttachment *att, ITransaction *tra, const QByteArray &data)
{
    fb::Status st;
    ISC_QUAD id{};
    fb::Ref<IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
    for (int pos = 0; pos < data.size(); pos += 32768) {
        const int n = std::min(32768, int(data.size()) - pos);
        blob->putSegment(&st, unsigned(n), data.constData() + pos);
    }
    blob->close(&st);
    blob.detach();
    return id;
}

// Both an invalid QVariant and a null one of any type are sent as SQL NULL.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// What a fetched value becomes as a QVariant.
struct VariantSink
{
    Row &row;
    void null(int) {}
    void text(int i, const char *data, unsigned length, unsigned charSet) { row[i] = textFrom(data, length, charSet); }
    void bytes(int i, const char *data, unsigned length) { row[i] = QByteArray(data, int(length)); }
    void integer(int i, qint64 n) { row[i] = n; }
    void decimal(int i, qint64 units, int scale) { row[i] = QVariant::fromValue(Decimal(units, scale)); }
    void real(int i, double d) { row[i] = d; }
    void date(int i, QDate d) { row[i] = d; }
    void time(int i, QTime t) { row[i] = t; }
    void timestamp(int i, QDate d, QTime t) { row[i] = QDateTime(d, t); }
    void boolean(int i, bool b) { row[i] = b; }
};

// The same values packed, without a QVariant or QString on the way: a PackedRow
// reads back exactly what VariantSink would have made.
struct PackedSink
{
    PackedRow &row;
    void null(int) { row.appendNull(); }
    void text(int, const char *data, unsigned length, unsigned charSet)
    {
        row.appendText(data, length, charSet == kCharSetUtf8 || charSet == kCharSetNone);
    }
    void bytes(int, const char *data, unsigned length) { row.appendBytes(data, length); }
    void integer(int, qint64 n) { row.appendInt64(n); }
    void decimal(int, qint64 units, int scale) { row.appendDecimal(units, scale); }
    void real(int, double d) { row.appendDouble(d); }
    void date(int, QDate d) { row.appendDate(d); }
    void time(int, QTime t) { row.appendTime(t); }
    void timestamp(int, QDate d, QTime t) { row.appendDateTime(d, t); }
    void boolean(int, bool b) { row.appendBool(b); }
};

} // namespace

struct Statement::Impl
{
    // Not owned; its handle is asked for on every prepare, execute and fetch.
    Transaction *transaction;
    QString sql;
    // The SQL with its named markers replaced, plus one upper-cased name per marker, in marker
    // order.
    ParsedSql parsed;
    fb::Ref<IStatement> stmt;
    fb::Ref<IMessageMetadata> inMeta;
    fb::Ref<IMessageMetadata> outMeta;
    QVector<ColumnInfo> columns;
    // One value per input parameter of the prepared statement; a default QVariant means NULL.
    QVector<QVariant> params;
    // The output message of every execute and fetch lands here, reused from row to row.
    std::vector<unsigned char> outBuffer;
    fb::Ref<IResultSet> cursor;
    Row result;
    // The statement kind reported by the server, read by isSelect.
    unsigned type = 0;
    QMetaObject::Connection onClose, onEnd;

    // The attachment is going away: let go of the client objects without asking
    // the server (which would touch a dead connection). The next use prepares again.
    void invalidate()
    {
        // The open cursor is forgotten without a close call, but still reported so the
        // transaction's count of open cursors stays balanced.
        if (cursor) {
            cursor.reset();
            transaction->noteCursorClosed();
        }
        if (stmt)
            stmt.reset();
        inMeta.reset();
        outMeta.reset();
    }

    void ensurePrepared()
    {
        if (!stmt)
            prepare();
    }

    IAttachment *attachment() const { return transaction->database()->attachment(); }

    void prepare()
    {
        fb::Status st;
        IAttachment *att = attachment();
        // Dialect 3; the metadata is fetched with the prepare so the getters below need no further
        // round trips.
        stmt.reset(att->prepare(&st, transaction->handle(), 0, parsed.sql.toUtf8().constData(), 3,
                                IStatement::PREPARE_PREFETCH_METADATA));
        type = stmt->getType(&st);
        inMeta.reset(stmt->getInputMetadata(&st));
        outMeta.reset(stmt->getOutputMetadata(&st));
        // Rebuilds the column descriptions from scratch on every prepare, including a prepare
        // after invalidate.
        const unsigned count = outMeta->getCount(&st);
        columns.clear();
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(outMeta->getAlias(&st, i));
            // Expressions without an alias fall back to the field name, which can itself be empty.
            if (c.name.isEmpty())
                c.name = QString::fromUtf8(outMeta->getField(&st, i));
            c.relation = QString::fromUtf8(outMeta->getRelation(&st, i));
            c.field = QString::fromUtf8(outMeta->getField(&st, i));
            // The low bit of a type only marks the column as nullable, so it is cleared to compare
            // against plain SQL_ types.
            c.type = outMeta->getType(&st, i) & ~1u;
            c.scale = outMeta->getScale(&st, i);
            c.length = outMeta->getLength(&st, i);
            c.subType = outMeta->getSubType(&st, i);
            c.charSet = outMeta->getCharSet(&st, i) & 0xFFu; // the high byte names the collation
            columns << c;
        }
        outBuffer.assign(outMeta->getMessageLength(&st), 0);
        // resize keeps the values of parameters already set when the statement is prepared again.
        params.resize(int(inMeta->getCount(&st)));
    }

    // A text longer than its column would be cut or refused in English by the server,
    // and one over 64 KB does not fit a message slot: refuse both here, in Turkish.
    void checkTextFits(unsigned i, const QByteArray &text, bool bytes)
    {
        fb::Status st;
        const QString name = parsed.paramNames.value(int(i));
        const unsigned declared = inMeta->getType(&st, i) & ~1u;
        // Only declared text columns have a character limit; blobs and other types get only the
        // byte cap below.
        if (declared == SQL_TEXT || declared == SQL_VARYING) {
            const unsigned charSet = inMeta->getCharSet(&st, i) & 0xFFu;
            const unsigned bytesPerChar = charSet == kCharSetUtf8 ? 4 : (charSet == kCharSetUnicodeFss ? 3 : 1);
            // The declared length is in bytes: a VARCHAR(10) in UTF8 reports 40, giving 10
            // characters.
            const qsizetype maxChars = inMeta->getLength(&st, i) / bytesPerChar;
            // UTF-8 characters are the bytes that do not continue another one.
            const qsizetype chars = bytes || bytesPerChar == 1
                                        ? text.size()
                                        : std::count_if(text.begin(), text.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; });
            if (chars > maxChars)
                throw DbError(QStringLiteral("%1 alanına girilen metin çok uzun: en çok %2 karakter alır, %3 karakter girildi.")
                                  .arg(name).arg(maxChars).arg(chars));
        }
        if (text.size() > kMaxTextParamBytes)
            throw DbError(QStringLiteral("%1 alanına girilen metin çok uzun: en çok %2 bayt alır, %3 bayt girildi.")
                              .arg(name).arg(kMaxTextParamBytes).arg(text.size()));
    }

    // Describes each parameter by the value it carries, so the server does the conversion.
    std::pair<fb::Ref<IMessageMetadata>, std::vector<unsigned char>> buildInput()
    {
        fb::Status st;
        const unsigned count = inMeta->getCount(&st);
        // No parameters: execute and openCursor then pass no input metadata and no buffer.
        if (count == 0)
            return std::make_pair(fb::Ref<IMessageMetadata>(), std::vector<unsigned char>());
        IAttachment *att = attachment();
        ITransaction *tra = transaction->handle();
        fb::Ref<IMetadataBuilder> builder(inMeta->getBuilder(&st));
        // Converted texts and written blob ids are kept per parameter index between the two
        // passes, since the second pass copies them into the message.
        std::vector<QByteArray> texts(count);
        std::vector<ISC_QUAD> blobs(count);
        // The builder keeps a parameter's old length when its type changes, so every
        // fixed-size type is given its length too, or the message slots would overlap.
        auto setFixed = [&](unsigned i, unsigned type, unsigned length) {
            // The nullable bit is set on every type so the NULL flag written in the second pass is
            // honored.
            builder->setType(&st, i, type | 1u);
            builder->setLength(&st, i, length);
            builder->setScale(&st, i, 0);
        };
        for (unsigned i = 0; i < count; ++i) {
            const QVariant &v = params[int(i)];
            const unsigned declared = inMeta->getType(&st, i) & ~1u;
            if (isNull(v))
                continue; // the declared type, with the NULL flag set below

            if (declared == SQL_BLOB) {
                // A blob parameter is written to the server before the statement runs; a
                // QByteArray goes as its bytes, anything else as the UTF-8 of its string form.
                const QByteArray data = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                            : v.toString().toUtf8();
                blobs[i] = writeBlob(att, tra, data);
                setFixed(i, SQL_BLOB, sizeof(ISC_QUAD));
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QString:
            case QMetaType::QByteArray: {
                const bool bytes = v.typeId() == QMetaType::QByteArray;
                texts[i] = bytes ? v.toByteArray() : v.toString().toUtf8();
                checkTextFits(i, texts[i], bytes);
                builder->setType(&st, i, SQL_VARYING | 1u);
                // An empty text still gets a one-byte slot; its length prefix of 0 is what the
                // server reads.
                builder->setLength(&st, i, unsigned(std::max<qsizetype>(1, texts[i].size())));
                // Raw bytes travel as OCTETS and strings as UTF-8, leaving any conversion to the
                // column's character set to the server.
                builder->setCharSet(&st, i, bytes ? kCharSetOctets : kCharSetUtf8);
                builder->setScale(&st, i, 0);
                break;
            }
            case QMetaType::Bool:
                // A bool goes as a real boolean only to a BOOLEAN parameter; elsewhere it is the
                // integer 0 or 1.
                if (declared == SQL_BOOLEAN)
                    setFixed(i, SQL_BOOLEAN, 1);
                else
                    setFixed(i, SQL_INT64, 8);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                setFixed(i, SQL_DOUBLE, 8);
                break;
            case QMetaType::QDate:
                setFixed(i, SQL_TYPE_DATE, sizeof(ISC_DATE));
                break;
            case QMetaType::QTime:
                setFixed(i, SQL_TYPE_TIME, sizeof(ISC_TIME));
                break;
            case QMetaType::QDateTime:
                setFixed(i, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                break;
            default:
                if (v.userType() == qMetaTypeId<Decimal>()) {
                    setFixed(i, SQL_INT64, 8);
                    // The Decimal's unscaled units go as a 64-bit integer with a negative scale:
                    // units 12345 with scale 2 are sent as 123.45.
                    builder->setScale(&st, i, -v.value<Decimal>().scale());
                } else {
                    bool ok = false;
                    // Any other type must convert to a 64-bit integer, or the call fails naming
                    // the parameter.
                    v.toLongLong(&ok);
                    if (!ok)
                        throw DbError(QStringLiteral("Parametre değeri çevrilemedi: %1").arg(parsed.paramNames.value(int(i))));
                    setFixed(i, SQL_INT64, 8);
                }
            }
        }
        // Offsets are read from the built metadata, not the prepared one, because the types and
        // lengths chosen above move the slots.
        fb::Ref<IMessageMetadata> meta(builder->getMetadata(&st));
        std::vector<unsigned char> buffer(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant &v = params[int(i)];
            unsigned char *slot = buffer.data() + meta->getOffset(&st, i);
            // The NULL flag is a short: -1 for NULL, 0 for a value.
            auto *nullFlag = reinterpret_cast<short *>(buffer.data() + meta->getNullOffset(&st, i));
            if (isNull(v)) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned t = meta->getType(&st, i) & ~1u;
            switch (t) {
            case SQL_BLOB:
                std::memcpy(slot, &blobs[i], sizeof(ISC_QUAD));
                break;
            case SQL_VARYING: {
                const auto len = static_cast<unsigned short>(texts[i].size());
                // A VARYING slot is a two-byte length followed by the bytes; the length fits
                // because checkTextFits capped the text.
                std::memcpy(slot, &len, 2);
                std::memcpy(slot + 2, texts[i].constData(), len);
                break;
            }
            case SQL_BOOLEAN:
                *slot = v.toBool() ? 1 : 0;
                break;
            case SQL_DOUBLE: {
                const double d = v.toDouble();
                std::memcpy(slot, &d, sizeof d);
                break;
            }
            case SQL_TYPE_DATE: {
                const ISC_DATE d = encodeDate(v.toDate());
                std::memcpy(slot, &d, sizeof d);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME tm = encodeTime(v.toTime());
                std::memcpy(slot, &tm, sizeof tm);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
                std::memcpy(slot, &ts, sizeof ts);
                break;
            }
            case SQL_INT64: {
                // The same choice as in the first pass: Decimal units, a bool as 0 or 1, otherwise
                // the value as a 64-bit integer.
                const qint64 n = v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().units()
                                                                         : (v.typeId() == QMetaType::Bool ? qint64(v.toBool()) : v.toLongLong());
                std::memcpy(slot, &n, sizeof n);
                break;
            }
            default:
                break;
            }
        }
        return {std::move(meta), std::move(buffer)};
    }

    // Reads the output message column by column into `sink`, which is told each
    // value in the form the server sent it (see VariantSink for what each becomes).
    template <typename Sink>
    void decodeRow(const unsigned char *buffer, Sink &sink)
    {
        fb::Status st;
        for (int i = 0; i < columns.size(); ++i) {
            const ColumnInfo &c = columns[i];
            const auto *nullFlag = reinterpret_cast<const short *>(buffer + outMeta->getNullOffset(&st, unsigned(i)));
            // Any non-zero NULL flag means NULL; the data slot is then not read.
            if (*nullFlag) {
                sink.null(i);
                continue;
            }
            const unsigned char *p = buffer + outMeta->getOffset(&st, unsigned(i));
            switch (c.type) {
            case SQL_VARYING: {
                unsigned short len;
                std::memcpy(&len, p, 2);
                // OCTETS text comes back as bytes, every other character set as a string.
                if (c.charSet == kCharSetOctets)
                    sink.bytes(i, reinterpret_cast<const char *>(p + 2), len);
                else
                    sink.text(i, reinterpret_cast<const char *>(p + 2), len, c.charSet);
                break;
            }
            case SQL_TEXT: {
                if (c.charSet == kCharSetOctets) {
                    sink.bytes(i, reinterpret_cast<const char *>(p), c.length);
                } else {
                    // CHAR values come padded with blanks (a blank byte is a blank in every character set).
                    unsigned end = c.length;
                    // OCTETS values keep their padding; text values lose only trailing blanks, so
                    // a value that was all blanks becomes empty.
                    while (end > 0 && p[end - 1] == ' ')
                        --end;
                    sink.text(i, reinterpret_cast<const char *>(p), end, c.charSet);
                }
                break;
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                qint64 n = 0;
                if (c.type == SQL_SHORT) {
                    qint16 x;
                    std::memcpy(&x, p, 2);
                    n = x;
                } else if (c.type == SQL_LONG) {
                    qint32 x;
                    std::memcpy(&x, p, 4);
                    n = x;
                } else {
                    std::memcpy(&n, p, 8);
                }
                // A negative scale marks NUMERIC or DECIMAL: a LONG of 12345 with scale -2 becomes
                // a Decimal of 12345 units and scale 2, that is 123.45.
                if (c.scale < 0)
                    sink.decimal(i, n, -c.scale);
                else
                    sink.integer(i, n);
                break;
            }
            case SQL_FLOAT: {
                float f;
                std::memcpy(&f, p, sizeof f);
                sink.real(i, double(f));
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double d;
                std::memcpy(&d, p, sizeof d);
                sink.real(i, d);
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, p, sizeof d);
                sink.date(i, decodeDate(d));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, p, sizeof t);
                sink.time(i, decodeTime(t));
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, p, sizeof ts);
                sink.timestamp(i, decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
                break;
            }
            case SQL_BOOLEAN:
                sink.boolean(i, *p != 0);
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, p, sizeof id);
                // The blob is read whole, in the same transaction, once per row it appears in.
                const QByteArray data = readBlob(attachment(), transaction->handle(), id);
                // Sub-type 1 is text and is decoded in the column's character set; any other
                // sub-type is returned as raw bytes.
                if (c.subType == 1)
                    sink.text(i, data.constData(), unsigned(data.size()), c.charSet);
                else // an empty blob reads as a null QByteArray
                    sink.bytes(i, data.isNull() ? nullptr : data.constData(), unsigned(data.size()));
                break;
            }
            default:
                // The message names the column and the type code.
                throw DbError(QStringLiteral("Desteklenmeyen sütun türü: %1 (%2)").arg(c.name).arg(c.type));
            }
        }
    }

    Row decodeRow(const unsigned char *buffer)
    {
        // Slots for NULL columns stay invalid QVariants.
        Row row(columns.size());
        VariantSink sink{row};
        decodeRow(buffer, sink);
        return row;
    }
};

Statement::Statement(Transaction *transaction, const QString &sql) : d(std::make_unique<Impl>())
{
    d->transaction = transaction;
    d->sql = sql;
    d->parsed = parseNamedParameters(sql);
    // Prepares at once, so an SQL error is raised by the constructor rather than at the first
    // execute.
    fb::guarded([&] { d->prepare(); });
    Impl *impl = d.get();
    // Captures the Impl, not the Statement; the connection is cut in the destructor before the
    // Impl goes.
    d->onClose = QObject::connect(transaction->database(), &Database::aboutToClose, [impl] { impl->invalidate(); });
    // A hard end of the transaction makes its cursors unreadable: close them while we still can.
    d->onEnd = QObject::connect(transaction, &Transaction::aboutToEnd, [this] { closeCursor(); });
}

Statement::~Statement()
{
    // Disconnects first so no signal reaches a Statement that is being destroyed.
    QObject::disconnect(d->onClose);
    QObject::disconnect(d->onEnd);
    abandonCursor();
    if (d->stmt) {
        try {
            fb::Status st;
            // free lets go of the interface itself, so the Ref is detached; any failure is
            // swallowed because a destructor must not throw.
            d->stmt->free(&st);
            d->stmt.detach();
        } catch (...) {
        }
    }
}

const QString &Statement::sql() const
{
    return d->sql;
}

const QStringList &Statement::paramNames() const
{
    return d->parsed.paramNames;
}

bool Statement::hasParam(const QString &name) const
{
    // The given name is upper-cased before lookup, so the match ignores case.
    return d->parsed.paramNames.contains(name.toUpper());
}

void Statement::setParam(const QString &name, const QVariant &value)
{
    const QString upper = name.toUpper();
    // Every marker with the same name gets the value, so a name used twice in the SQL is set once.
    for (int i = 0; i < d->parsed.paramNames.size(); ++i)
        if (d->parsed.paramNames[i] == upper && i < d->params.size())
            d->params[i] = value;
}

void Statement::setParam(int index, const QVariant &value)
{
    // Indexes outside the parameter list are ignored silently.
    if (index >= 0 && index < d->params.size())
        d->params[index] = value;
}

void Statement::clearParams()
{
    // Every parameter becomes NULL for the next execute or openCursor.
    for (auto &p : d->params)
        p = QVariant();
}

bool Statement::isSelect() const
{
    // A SELECT ... FOR UPDATE counts as a select and so marks no pending write.
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

const QVector<ColumnInfo> &Statement::columns() const
{
    return d->columns;
}

Transaction *Statement::transaction() const
{
    return d->transaction;
}

int Statement::execute()
{
    // The write is noted before the statement runs, so the transaction counts it even when the
    // execute then fails.
    if (!isSelect())
        d->transaction->notePendingWrite();
    return fb::guarded([&] {
        fb::Status st;
        // Prepares again if the attachment closed since the last use.
        d->ensurePrepared();
        auto [meta, buffer] = d->buildInput();
        // Statements with output columns (a procedure call, RETURNING) get their single row
        // decoded; for the others result() becomes an empty row.
        const bool hasOutput = !d->columns.isEmpty();
        d->stmt->execute(&st, d->transaction->handle(), meta.get(), buffer.empty() ? nullptr : buffer.data(),
                         hasOutput ? d->outMeta.get() : nullptr, hasOutput ? d->outBuffer.data() : nullptr);
        d->result = hasOutput ? d->decodeRow(d->outBuffer.data()) : Row();
        const ISC_UINT64 affected = d->stmt->getAffectedRecords(&st);
        // The server's unsigned 64-bit count is narrowed to int.
        return int(affected);
    });
}

const Row &Statement::result() const
{
    return d->result;
}

void Statement::openCursor()
{
    // Only one cursor per statement: a previous one is closed before the new one opens.
    closeCursor();
    fb::guarded([&] {
        fb::Status st;
        d->ensurePrepared();
        auto [meta, buffer] = d->buildInput();
        d->cursor.reset(d->stmt->openCursor(&st, d->transaction->handle(), meta.get(),
                                            buffer.empty() ? nullptr : buffer.data(), d->outMeta.get(), 0));
    });
    // Counted only after a successful open, matching the decrement in closeCursor.
    d->transaction->noteCursorOpened();
}

// Fetches the next row into the output buffer and hands it to `decode`;
// at the end closes the cursor.
template <typename Decode>
bool Statement::fetchInto(Decode &&decode)
{
    if (!d->cursor)
        return false;
    return fb::guarded([&] {
        fb::Status st;
        // Any result other than a row, including the end of data, closes the cursor, so
        // isCursorOpen turns false and the transaction's count drops.
        if (d->cursor->fetchNext(&st, d->outBuffer.data()) != IStatus::RESULT_OK) {
            closeCursor();
            return false;
        }
        // The buffer is overwritten by the next fetch, so `decode` must copy out everything it
        // needs.
        decode(d->outBuffer.data());
        return true;
    });
}

bool Statement::fetch(Row &row)
{
    return fetchInto([&](const unsigned char *buffer) { row = d->decodeRow(buffer); });
}

bool Statement::fetch(PackedRow &row)
{
    return fetchInto([&](const unsigned char *buffer) {
        // Cleared first because PackedSink only appends.
        row.clear();
        PackedSink sink{row};
        d->decodeRow(buffer, sink);
    });
}

bool Statement::isCursorOpen() const
{
    return bool(d->cursor);
}

void Statement::closeCursor()
{
    if (!d->cursor)
        return;
    // Detached before the server call, so the statement counts as closed even when close fails.
    IResultSet *rs = d->cursor.detach();
    d->transaction->noteCursorClosed();
    try {
        fb::Status st;
        rs->close(&st);
    } catch (const FbException &) {
        // close releases the interface only when it succeeds; after a failure it is released here
        // instead.
        rs->release();
    }
}

void Statement::abandonCursor()
{
    closeCursor();
}

} // namespace db
