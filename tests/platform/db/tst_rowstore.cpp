/*
 * Tests db::RowStore, a store of rows with a fixed number of columns whose cells are read back as
 * QVariant. Every case builds a store, fills it through append, insert, replace, remove or reset,
 * and reads it back through value, row and isNull. The helper difference is stricter than QVariant
 * equality, so that lost scale, null-ness or time spec shows up. everyKindOfValue is the shared
 * list of values, covering numeric limits, null dates and texts, long and non-BMP text, and types
 * outside the usual set.
 */
#include "Decimal.h"
#include "RowStore.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

using namespace db;

namespace {

// Empty when `got` is `want` in every way a caller could tell: type, null-ness
// of text and bytes, the scale of a decimal, whether a time stamp is local or UTC.
QString difference(const QVariant &got, const QVariant &want)
{
    // The type name and text of each side go into the failure message; a variant with no type name
    // is printed as "invalid".
    auto describe = [](const QVariant &v) {
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid"),
                                           v.toString());
    };
    const QString both = describe(got) + QStringLiteral(" / ") + describe(want);
    // The type is checked first, so QVariant() against QVariant(0), or int against qint64, is a
    // difference.
    if (got.isValid() != want.isValid() || got.userType() != want.userType())
        return QStringLiteral("type: ") + both;
    // Two invalid variants are the same.
    if (!want.isValid())
        return {};
    // Decimal == treats 1.00 and 1 as equal, so units and scale are compared one by one to catch a
    // changed scale.
    if (want.userType() == qMetaTypeId<Decimal>()) {
        const auto g = got.value<Decimal>(), w = want.value<Decimal>();
        return g.units() == w.units() && g.scale() == w.scale() ? QString() : QStringLiteral("decimal: ") + both;
    }
    switch (want.typeId()) {
    case QMetaType::QString:
        // An empty QString and a null QString compare equal with ==, so null-ness is checked on
        // its own.
        if (got.toString().isNull() != want.toString().isNull())
            return QStringLiteral("null text: ") + both;
        break;
    case QMetaType::QByteArray:
        if (got.toByteArray().isNull() != want.toByteArray().isNull())
            return QStringLiteral("null bytes: ") + both;
        break;
    // QDateTime == compares moments in time, so a local and a UTC stamp of the same moment would
    // pass; spec, date and time are therefore compared separately.
    case QMetaType::QDateTime: {
        const QDateTime g = got.toDateTime(), w = want.toDateTime();
        if (g.timeSpec() != w.timeSpec() || g.date() != w.date() || g.time() != w.time() || g.isValid() != w.isValid())
            return QStringLiteral("time stamp: ") + both;
        return {};
    }
    default:
        break;
    }
    return got == want ? QString() : QStringLiteral("value: ") + both;
}

// Names go to QTest::newRow, so each must be unique. The list covers ±128 around a byte, qint64
// min and max, decimals at the qint64 limits and at negative or large scales, dates from year 1 to
// 9999, texts past 65535 characters, and an unpaired surrogate.
QVector<QPair<const char *, QVariant>> everyKindOfValue()
{
    const qint64 maxUnits = std::numeric_limits<qint64>::max(), minUnits = std::numeric_limits<qint64>::min();
    return {
        {"NULL", QVariant()},
        {"int", QVariant(42)},
        {"int negative", QVariant(-129)},
        {"int64 zero", QVariant(qint64(0))},
        {"int64 byte edges", QVariant(qint64(-128))},
        {"int64 past a byte", QVariant(qint64(128))},
        {"int64 max", QVariant(qint64(maxUnits))},
        {"int64 min", QVariant(qint64(minUnits))},
        {"bool true", QVariant(true)},
        {"bool false", QVariant(false)},
        {"double", QVariant(0.1)},
        {"double negative", QVariant(-1e300)},
        {"decimal zero cents", QVariant::fromValue(Decimal(0, 2))},
        {"decimal cents", QVariant::fromValue(Decimal(-1050, 2))},
        {"decimal largest", QVariant::fromValue(Decimal(maxUnits, 2))},
        {"decimal smallest", QVariant::fromValue(Decimal(minUnits, 2))},
        {"decimal price", QVariant::fromValue(Decimal(1234567891, 6))},
        {"decimal scale 18", QVariant::fromValue(Decimal(-1, 18))},
        {"decimal odd scale", QVariant::fromValue(Decimal(5, -3))},
        {"date", QVariant(QDate(2024, 2, 29))},
        {"date before the epoch", QVariant(QDate(1858, 11, 17))},
        {"date first", QVariant(QDate(1, 1, 1))},
        {"date last", QVariant(QDate(9999, 12, 31))},
        {"date null", QVariant(QDate())},
        {"time midnight", QVariant(QTime(0, 0))},
        {"time last millisecond", QVariant(QTime(23, 59, 59, 999))},
        {"time null", QVariant(QTime())},
        {"time stamp with milliseconds", QVariant(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7, 123)))},
        {"time stamp before the epoch", QVariant(QDateTime(QDate(1899, 12, 31), QTime(23, 59, 59, 999)))},
        {"time stamp last", QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)))},
        {"time stamp UTC", QVariant(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC))},
        {"time stamp null", QVariant(QDateTime())},
        {"text empty", QVariant(QString(QLatin1String("")))},
        {"text null", QVariant(QString())},
        {"text Turkish", QVariant(QStringLiteral("Çağlar Işık İĞÜŞÖÇ ığüşöç"))},
        {"text ASCII", QVariant(QStringLiteral("A-1"))},
        {"text three-byte", QVariant(QStringLiteral("€ ₺"))},
        {"text surrogate pair", QVariant(QString::fromUtf8("😀 x"))},
        {"text unpaired surrogate", QVariant(QString(QChar(0xD800)) + QStringLiteral("ş"))},
        {"text long", QVariant(QStringLiteral("Uzun not: ğüşıöç\n") + QString(70000, u'x'))},
        {"bytes", QVariant(QByteArray("\0\xff\x01 ", 4))},
        {"bytes empty", QVariant(QByteArray(""))},
        {"bytes null", QVariant(QByteArray())},
        {"other type", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})},
        {"unsigned", QVariant(7u)},
        {"float", QVariant(1.5f)},
    };
}

// Column 0 holds the marker and column 2 holds "son <marker>", so neighbouring rows and row order
// can be checked around the value in column 1.
Row markedRow(int marker, const QVariant &value)
{
    return {marker, value, QStringLiteral("son %1").arg(marker)};
}

} // namespace

class TestRowStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valueComesBackAsItWent_data()
    {
        QTest::addColumn<QVariant>("value");
        for (const auto &[name, value] : everyKindOfValue())
            QTest::newRow(name) << value;
    }
    // After the two appends and the insert at 0, the rows are markers 0, 1, 2, so each row's index
    // equals its marker and the value sits in rows 0 and 2 around a plain text row.
    void valueComesBackAsItWent()
    {
        QFETCH(QVariant, value);
        RowStore store(3);
        store.append(markedRow(1, QVariant(QStringLiteral("önce"))));
        store.append(markedRow(2, value));
        store.insert(0, markedRow(0, value));
        QCOMPARE(store.rowCount(), 3);
        for (int row : {0, 2}) {
            QCOMPARE(difference(store.value(row, 1), value), QString());
            QCOMPARE(difference(store.row(row).value(1), value), QString());
            // isNull follows QVariant validity only, so a variant holding a null QDate is not
            // null.
            QCOMPARE(store.isNull(row, 1), !value.isValid());
            QCOMPARE(store.value(row, 0), QVariant(row));
            QCOMPARE(store.value(row, 2), QVariant(QStringLiteral("son %1").arg(row)));
        }
        QCOMPARE(store.value(1, 1), QVariant(QStringLiteral("önce")));
    }

    // Every kind side by side in one row: offsets of every width and cells of every length.
    void rowOfEveryKind()
    {
        // One store column per value; a second row with a single cell follows the full one.
        const auto values = everyKindOfValue();
        Row row;
        for (const auto &v : values)
            row << v.second;
        RowStore store(int(row.size()));
        store.append(row);
        store.append(Row{QVariant(1)});
        const Row back = store.row(0);
        QCOMPARE(back.size(), row.size());
        for (int i = 0; i < row.size(); ++i) {
            // The value's name is the failure message, so a failing kind can be told apart.
            QVERIFY2(difference(back[i], row[i]).isEmpty(), values[i].first);
            QVERIFY2(difference(store.value(0, i), row[i]).isEmpty(), values[i].first);
        }
        // A short row is filled up with NULLs.
        QCOMPARE(store.value(1, 0), QVariant(1));
        for (int i = 1; i < row.size(); ++i)
            QVERIFY(store.isNull(1, i));
    }

    // Rows whose cells just fit, or just miss, each offset width.
    void offsetWidthEdges_data()
    {
        // For 256 bytes of cells the text is 251 characters long.
        QTest::addColumn<int>("textLength");
        // The cells take 2 (the int) + 1 + textLength + 2 (the decimal) bytes.
        for (int cells : {255, 256, 65535, 65536}) {
            const int length = cells - 5;
            QTest::addRow("%d bytes of cells", cells) << length;
        }
    }
    // The NULL fourth column must still read as null after a text cell sized to each edge.
    void offsetWidthEdges()
    {
        QFETCH(int, textLength);
        const QString text(textLength, u'a');
        RowStore store(4);
        store.append(Row{7, text, QVariant::fromValue(Decimal(5, 2)), QVariant()});
        QCOMPARE(store.value(0, 0), QVariant(7));
        QCOMPARE(store.value(0, 1).toString(), text);
        QCOMPARE(store.value(0, 2).value<Decimal>(), Decimal(5, 2));
        QVERIFY(store.isNull(0, 3));
        QVERIFY(!store.value(0, 3).isValid());
    }

    // The store is two columns wide, so the third cell given is dropped. A negative or too-large
    // column, or a row past the end, reads as an invalid variant.
    void columnsOutOfRange()
    {
        RowStore store(2);
        store.append(Row{1, 2, 3});
        QCOMPARE(store.row(0), (Row{1, 2}));
        QVERIFY(!store.value(0, -1).isValid());
        QVERIFY(!store.value(0, 2).isValid());
        QVERIFY(!store.value(1, 0).isValid());
        QVERIFY(store.isNull(0, 2));
    }

    // The middle row grows to over 400 characters, shrinks, becomes all NULL and then holds a
    // decimal.
    void replaceWithLongerAndShorter()
    {
        RowStore store(3);
        for (int i = 0; i < 3; ++i)
            store.append(markedRow(i, QStringLiteral("satır %1").arg(i)));
        const QString longer = QStringLiteral("Ödeme açıklaması ") + QString(400, u'ş');
        store.replace(1, markedRow(11, longer));
        QCOMPARE(store.value(1, 1).toString(), longer);
        store.replace(1, markedRow(12, QStringLiteral("kısa")));
        QCOMPARE(store.row(1), markedRow(12, QStringLiteral("kısa")));
        store.replace(1, Row(3));
        QCOMPARE(store.row(1), Row(3));
        store.replace(1, markedRow(13, QVariant::fromValue(Decimal(-1, 2))));
        QCOMPARE(store.row(1), markedRow(13, QVariant::fromValue(Decimal(-1, 2))));
        // The neighbours are untouched.
        QCOMPARE(store.row(0), markedRow(0, QStringLiteral("satır 0")));
        QCOMPARE(store.row(2), markedRow(2, QStringLiteral("satır 2")));
    }

    // The inserts build [2], then [0, 2], then [0, 1, 2], and insert at index 3 appends to give
    // [0, 1, 2, 3]. Removing 1 gives [0, 2, 3]; removing 2 and then 0 leaves [2].
    void insertAndRemoveAtPositions()
    {
        RowStore store(3);
        auto markers = [&store] {
            QList<int> m;
            for (int i = 0; i < store.rowCount(); ++i)
                m << store.value(i, 0).toInt();
            return m;
        };
        store.insert(0, markedRow(2, 0));
        store.insert(0, markedRow(0, 0));
        store.insert(1, markedRow(1, 0));
        store.insert(3, markedRow(3, 0));
        QCOMPARE(markers(), (QList<int>{0, 1, 2, 3}));
        store.remove(1);
        QCOMPARE(markers(), (QList<int>{0, 2, 3}));
        store.remove(2);
        store.remove(0);
        QCOMPARE(markers(), QList<int>{2});
        QCOMPARE(store.row(0), markedRow(2, 0));
        store.remove(0);
        // A store emptied by remove still accepts new rows.
        QVERIFY(store.isEmpty());
        store.append(markedRow(9, 0));
        QCOMPARE(markers(), QList<int>{9});
    }

    // Rows rewritten over and over (a long edit session) and values that are kept
    // aside: the space left behind is given back, and every row reads right.
    void rewritingRowsDoesNotGrowMemory()
    {
        // expected mirrors the store, so every cell can be checked after the random edits.
        RowStore store(3);
        QVector<Row> expected;
        for (int i = 0; i < 200; ++i) {
            expected << markedRow(i, QStringLiteral("kısa"));
            store.append(expected.last());
        }
        // Memory used by the first 200 rows is the baseline.
        const qint64 before = store.bytes();
        // The fixed seed makes every run make the same edits.
        QRandomGenerator random(7);
        for (int n = 0; n < 20000; ++n) {
            const int at = int(random.bounded(quint32(expected.size())));
            QVariant value;
            // The replacements cycle through text of 0 to 1999 characters, a QStringList and a
            // decimal, so cells change size and kind.
            switch (n % 3) {
            case 0:
                value = QString(int(random.bounded(2000u)), u'ğ');
                break;
            case 1:
                value = QStringList{QString::number(n)};
                break;
            default:
                value = QVariant::fromValue(Decimal(n, 2));
            }
            expected[at] = markedRow(n, value);
            store.replace(at, expected[at]);
            // Every 1000th step removes the first row and inserts one at index 5, so the count
            // stays at 200 while rows move.
            if (n % 1000 == 999) {
                store.remove(0);
                expected.removeFirst();
                store.insert(5, markedRow(-n, QStringList{QStringLiteral("yeni")}));
                expected.insert(5, markedRow(-n, QStringList{QStringLiteral("yeni")}));
            }
        }
        for (int i = 0; i < expected.size(); ++i)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(difference(store.value(i, c), expected[i][c]), QString());
        // Live rows hold at most 200 * 4 KB; the rewrites would leave some 13 MB behind.
        QVERIFY2(store.bytes() < before + 4 * 1024 * 1024, qPrintable(QString::number(store.bytes())));
    }

    // After reset(5) the store has no rows and five columns, holds under a tenth of its former
    // bytes, and takes rows of the new width.
    void resetDropsEverything()
    {
        RowStore store(2);
        for (int i = 0; i < 10000; ++i)
            store.append(Row{i, QStringList{QStringLiteral("x")}});
        const qint64 full = store.bytes();
        store.reset(5);
        QCOMPARE(store.rowCount(), 0);
        QCOMPARE(store.columnCount(), 5);
        QVERIFY(store.bytes() < full / 10);
        store.append(Row{1, 2, 3, 4, 5});
        QCOMPARE(store.row(0), (Row{1, 2, 3, 4, 5}));
    }
};

// Runs under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
