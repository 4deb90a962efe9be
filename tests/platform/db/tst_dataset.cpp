/*
 * Runs the database access layer against a fresh copy of a template database for each test and
 * checks what it promises: values read and written unchanged, the edit, insert, post, cancel and
 * delete cycle, master and detail datasets, lazy fetching, filters and locate. It also checks
 * transactions, conflicts with a second attachment on the same file, and errors. initTestCase
 * builds the template once from the schema file; init gives each test its own copy, database and
 * transaction; cleanup drops the copy. Every test therefore starts from the same three KISI rows,
 * IDs 1 to 3, and the generator's next value is 101.
 */
#include "Db.h"
#include "TempDatabase.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace db;

namespace {
// Ordering by ID keeps record numbers tied to IDs: record 1 is ID 1, record 3 is ID 3, which the
// record-number checks below rely on.
const QString kKisiSelect = QStringLiteral("select * from KISI order by ID");

// Two users on one file: a second attachment with its own transaction, as another
// computer would have.
struct OtherUser
{
    // Declared before tr so that it is destroyed after it; the transaction is released while its
    // attachment is still open.
    Database db;
    std::unique_ptr<Transaction> tr;
    explicit OtherUser(const QString &path)
    {
        db.setFileName(path);
        db.open();
        // Created only after open succeeds, because the transaction is made on an open attachment.
        tr = std::make_unique<Transaction>(&db);
    }
    void exec(const QString &sql)
    {
        Query::exec(tr.get(), sql);
        // Commits each statement at once but keeps the transaction, so the main connection sees
        // the change and this user can go on issuing statements.
        tr->commitRetaining();
    }
};
} // namespace

// Each slot below is one test; QtTest calls init before and cleanup after every one of them.
class TestDataset : public QObject
{
    Q_OBJECT
private:
    // Built once for the whole run; copies of it are cheaper than building the schema again for
    // every test.
    std::unique_ptr<testsupport::TemplateDatabase> m_template;
    // Holds the database, transaction and path of the current test; replaced in init and dropped
    // in cleanup.
    std::unique_ptr<testsupport::DatabaseCopy> m_copy;
    // Points into m_copy and is valid only between init and cleanup; it must not outlive the copy.
    Database *m_db = nullptr;
    Transaction *m_tr = nullptr;
    QString m_path;

    // Gives a dataset over KISI that can write back: it generates its modify statements from the
    // table and draws new keys from GEN_KISI_ID. Without a transaction it uses the test's own one.
    std::unique_ptr<Dataset> kisiDataset(Transaction *tr = nullptr)
    {
        auto ds = std::make_unique<Dataset>(tr ? tr : m_tr);
        ds->setSelectSql(kKisiSelect);
        ds->setModifyTable(QStringLiteral("KISI"));
        ds->setGenerator(QStringLiteral("GEN_KISI_ID"));
        return ds;
    }

    QVariant scalar(const QString &sql)
    {
        // Runs in the same transaction as the datasets, so it sees their posted but uncommitted
        // writes.
        return Query::scalar(m_tr, sql);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // TEST_SCHEMA is a build-time path to the schema script that the template is made from.
        m_template = std::make_unique<testsupport::TemplateDatabase>(testsupport::readTextFile(QStringLiteral(TEST_SCHEMA)));
    }

    void init()
    {
        // A fresh copy per test keeps one test's writes from leaking into the next.
        m_copy = std::make_unique<testsupport::DatabaseCopy>(*m_template);
        m_db = m_copy->database.get();
        m_tr = m_copy->transaction.get();
        m_path = m_copy->path;
    }

    // Resetting the copy closes its connection and transaction before the next init makes new
    // ones.
    void cleanup() { m_copy.reset(); }

    void readsTypedValues()
    {
        auto ds = kisiDataset();
        ds->open();
        // The seed data has three KISI rows.
        QCOMPARE(ds->recordCount(), 3);
        // The lower-case name shows that field lookup ignores case.
        QCOMPARE(ds->field(QStringLiteral("ad")).asString(), QStringLiteral("Çağlar Işık"));
        // Decimal(units, scale): 1050 at scale 2 is 10.50.
        QCOMPARE(ds->value(QStringLiteral("BAKIYE")).value<Decimal>(), Decimal(1050, 2));
        // YARI reads back 5.25 for a BAKIYE of 10.50.
        QCOMPARE(ds->field(QStringLiteral("YARI")).asDecimal(), Decimal(525, 2));
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 1);
        // TARIH is NULL in the first row, and that must read as null, not as an empty date.
        QVERIFY(ds->field(QStringLiteral("TARIH")).isNull());
        // Column indexes start at 0, so BAKIYE is the fourth column of the select.
        QCOMPARE(ds->fieldIndex(QStringLiteral("bakiye")), 3);
    }

    // Money, prices and quantities go out and come back unchanged, however large.
    void exactNumbersRoundTrip_data()
    {
        QTest::addColumn<QString>("bakiye");
        QTest::addColumn<QString>("fiyat");
        QTest::addColumn<QString>("miktar");
        // 9223372036854775807 is the largest signed 64-bit value. Here it is placed at scale 2, 6
        // and 4, the scales the three columns are expected to hold.
        QTest::newRow("largest") << "92233720368547758.07" << "9223372036854.775807" << "922337203685477.5807";
        // The most negative 64-bit value at scale 2, and the smallest step at scales 6 and 4.
        QTest::newRow("smallest") << "-92233720368547758.08" << "-0.000001" << "0.0001";
        // 0.10 checks that the trailing zero survives as scale, not just as value.
        QTest::newRow("cents") << "0.10" << "1234.567891" << "3.3333";
    }
    void exactNumbersRoundTrip()
    {
        QFETCH(QString, bakiye);
        QFETCH(QString, fiyat);
        QFETCH(QString, miktar);
        auto ds = kisiDataset();
        ds->open();
        ds->edit();
        // parse gives an optional-like result; the rows above are all valid, so it is dereferenced
        // without a check.
        ds->setValue(QStringLiteral("BAKIYE"), QVariant::fromValue(*Decimal::parse(bakiye)));
        ds->setValue(QStringLiteral("FIYAT"), QVariant::fromValue(*Decimal::parse(fiyat)));
        ds->setValue(QStringLiteral("MIKTAR"), QVariant::fromValue(*Decimal::parse(miktar)));
        ds->post();
        // Read and post back untouched: nothing may drift.
        ds->fullRefresh();
        ds->edit();
        ds->post();
        ds->fullRefresh();
        // Comparing text, not Decimal values, also catches a change of scale such as 0.10 turning
        // into 0.1.
        QCOMPARE(ds->field(QStringLiteral("BAKIYE")).asDecimal().toString(), bakiye);
        QCOMPARE(ds->field(QStringLiteral("FIYAT")).asDecimal().toString(), fiyat);
        QCOMPARE(ds->field(QStringLiteral("MIKTAR")).asDecimal().toString(), miktar);
        // Casting on the server checks what was stored, apart from how the client reads it back.
        QCOMPARE(scalar(QStringLiteral("select cast(BAKIYE as varchar(30)) from KISI where ID = 1")).toString(), bakiye);
    }

    void textDatesAndBlobsRoundTrip()
    {
        auto ds = kisiDataset();
        ds->open();
        ds->edit();
        // The header line has Turkish letters in both cases; the 70000 x characters take the text
        // past 64 KB.
        const QString notes = QStringLiteral("Uzun not: ğüşıöçĞÜŞİÖÇ\n") + QString(70000, u'x');
        // The timestamp has whole seconds only, so the compare does not depend on sub-second
        // precision.
        const QDateTime stamp(QDate(2026, 12, 13), QTime(9, 5, 7));
        // A quote and a comment marker must arrive verbatim; they are not allowed to break or
        // change the statement.
        ds->setValue(QStringLiteral("AD"), QStringLiteral("O'Brien ' or 1=1 --"));
        // 29 February 2024 is a leap day, a date that a wrong conversion would fail on.
        ds->setValue(QStringLiteral("TARIH"), QDate(2024, 2, 29));
        ds->setValue(QStringLiteral("ZAMAN"), stamp);
        ds->setValue(QStringLiteral("NOTLAR"), notes);
        ds->post();
        ds->fullRefresh();
        QCOMPARE(ds->field(QStringLiteral("AD")).asString(), QStringLiteral("O'Brien ' or 1=1 --"));
        QCOMPARE(ds->field(QStringLiteral("TARIH")).asDate(), QDate(2024, 2, 29));
        QCOMPARE(ds->field(QStringLiteral("ZAMAN")).asDateTime(), stamp);
        QCOMPARE(ds->field(QStringLiteral("NOTLAR")).asString(), notes);
        // Still 3 rows: the odd name text did not turn the update into anything else.
        QCOMPARE(scalar(QStringLiteral("select count(*) from KISI")).toInt(), 3);
    }

    // The buffer keeps fetched values packed; what it gives back must be what the
    // statement reads for every column type: same type, same value, NULL and
    // empty text kept apart.
    void bufferedValuesMatchStatementValues_data()
    {
        QTest::addColumn<QString>("expression");
        // Each pair is a row name and an SQL expression. Together they cover character sets, exact
        // and floating numbers, date and time types, booleans and blobs, with NULL and empty cases
        // of each kind.
        const char *expressions[][2] = {
            {"varchar", "cast('Çağlar Işık' as varchar(20))"},
            {"empty varchar", "cast('' as varchar(5))"},
            {"null varchar", "cast(null as varchar(5))"},
            {"padded char", "cast('ab' as char(5))"},
            {"blank char", "cast('' as char(3))"},
            {"ascii", "cast('abc' as varchar(10) character set ascii)"},
            {"no character set", "cast('abc' as char(5) character set none)"},
            {"octets", "cast(x'00FF20' as varchar(4) character set octets)"},
            {"octets char", "cast(x'41' as char(3) character set octets)"},
            {"smallint", "cast(-32768 as smallint)"},
            {"integer", "cast(2147483647 as integer)"},
            {"bigint", "cast(-9223372036854775808 as bigint)"},
            {"null integer", "cast(null as integer)"},
            {"numeric on smallint", "cast(-12.34 as numeric(4,2))"},
            {"numeric on integer", "cast(123456.789 as numeric(9,3))"},
            {"numeric largest", "cast(92233720368547758.07 as numeric(18,2))"},
            {"numeric zero", "cast(0 as numeric(18,2))"},
            {"double", "cast(1.25 as double precision)"},
            {"float", "cast(-1.5 as float)"},
            {"date", "date '2024-02-29'"},
            {"time", "time '23:59:59.999'"},
            {"time stamp", "timestamp '2026-12-13 09:05:07.123'"},
            {"null time stamp", "cast(null as timestamp)"},
            {"boolean", "(1 = 1)"},
            {"text blob", "cast('Uzun not: ğüşıöç' as blob sub_type text)"},
            {"binary blob", "cast(x'0001FF' as blob sub_type binary)"},
            {"empty text blob", "cast('' as blob sub_type text)"},
            {"empty binary blob", "cast(x'' as blob sub_type binary)"},
        };
        for (const auto &e : expressions)
            QTest::newRow(e[0]) << QString::fromUtf8(e[1]);
    }
    void bufferedValuesMatchStatementValues()
    {
        QFETCH(QString, expression);
        // Selected from rdb$database, which yields exactly one row, so row 0, column 0 is the
        // expression's value.
        const QString sql = QStringLiteral("select %1 from rdb$database").arg(expression);
        const QVariant read = scalar(sql);
        Dataset ds(m_tr);
        ds.setSelectSql(sql);
        ds.open();
        // rowValue reads from the dataset's buffer, while read came straight from the statement;
        // the two must agree.
        const QVariant buffered = ds.rowValue(0, 0);
        // The type must match, not only the value, since a QVariant compare alone can hide a type
        // change.
        QCOMPARE(buffered.metaType(), read.metaType());
        QCOMPARE(buffered, read);
        // QString and QByteArray tell null from empty, so these two lines keep NULL text apart
        // from '' on both paths.
        QCOMPARE(buffered.toString().isNull(), read.toString().isNull());
        QCOMPARE(buffered.toByteArray().isNull(), read.toByteArray().isNull());
        // The field accessor must give the same value as the raw buffer read.
        QCOMPARE(ds.field(0).value(), read);
        // Only the time stamp case has a millisecond part; 123 checks that the buffer keeps the
        // milliseconds.
        if (read.typeId() == QMetaType::QDateTime)
            QCOMPARE(buffered.toDateTime().time().msec(), 123);
    }

    // While a row is edited or inserted, views read it with its changes; the other
    // rows are as they were, and cancel brings the edited row back.
    void viewsSeeTheRowBeingEdited()
    {
        auto ds = kisiDataset();
        ds->open();
        // Record numbers start at 1 while rowValue rows start at 0, so record 2 is row 1.
        ds->setRecNo(2);
        ds->edit();
        // 18 characters plus 80 is 98, still within the column's 100, yet longer than any stored
        // name; it must fit beside the stored row.
        const QString longer = QStringLiteral("İpek Şahin Öztürk ") + QString(80, u'ğ'); // AD holds 100
        ds->setValue(QStringLiteral("AD"), longer);
        // The row under edit shows the pending value before any post.
        QCOMPARE(ds->rowValue(1, QStringLiteral("AD")).toString(), longer);
        QCOMPARE(ds->rowValue(0, QStringLiteral("AD")).toString(), QStringLiteral("Çağlar Işık"));
        QCOMPARE(ds->rowValue(2, QStringLiteral("AD")).toString(), QStringLiteral("Irmak Öztürk"));
        ds->cancel();
        // Cancel brings back the stored name.
        QCOMPARE(ds->rowValue(1, QStringLiteral("AD")).toString(), QStringLiteral("İpek Şahin"));

        // Inserting at record 2 puts the new row at row 1 and pushes ID 2 down to row 2.
        ds->insert();
        // The key is drawn at insert, so the new row already shows 101.
        QCOMPARE(ds->rowValue(1, QStringLiteral("ID")).toInt(), 101);
        QVERIFY(values::isNull(ds->rowValue(1, QStringLiteral("AD"))));
        QCOMPARE(ds->rowValue(2, QStringLiteral("ID")).toInt(), 2);
        const QDateTime stamp(QDate(2026, 1, 2), QTime(3, 4, 5, 678));
        // Built from an empty Latin-1 literal, so the QString is empty and not null; the buffer
        // must keep it as '' rather than NULL.
        ds->setValue(QStringLiteral("AD"), QString(QLatin1String(""))); // empty, not NULL
        ds->setValue(QStringLiteral("ZAMAN"), stamp);
        ds->post();
        // After the post the cursor stays on the new row, still record 2.
        QCOMPARE(ds->recNo(), 2);
        const QVariant name = ds->rowValue(1, QStringLiteral("AD"));
        QVERIFY(!values::isNull(name));
        QVERIFY(name.toString().isEmpty());
        QCOMPARE(ds->rowValue(1, QStringLiteral("ZAMAN")).toDateTime(), stamp);
        QCOMPARE(ds->rowValue(2, QStringLiteral("AD")).toString(), QStringLiteral("İpek Şahin"));
        // The posted row now counts: 3 seeded plus 1.
        QCOMPARE(ds->recordCount(), 4);

        // Longer and shorter again on an already stored row, then deleted.
        ds->edit();
        ds->setValue(QStringLiteral("AD"), longer);
        ds->post();
        ds->edit();
        ds->setValue(QStringLiteral("AD"), QStringLiteral("Ek"));
        ds->post();
        QCOMPARE(ds->rowValue(1, QStringLiteral("AD")).toString(), QStringLiteral("Ek"));
        ds->deleteRecord();
        // Deleting row 1 moves ID 2 back up to row 1.
        QCOMPARE(ds->rowValue(1, QStringLiteral("AD")).toString(), QStringLiteral("İpek Şahin"));
        QCOMPARE(ds->recordCount(), 3);
    }

    // Without a refresh statement the buffer keeps what was posted exactly as it was set.
    void postedValuesStayAsSetWithoutRefresh()
    {
        // Only an update statement is given, so nothing is read back after the post.
        Dataset ds(m_tr);
        ds.setSelectSql(kKisiSelect);
        // Only three columns are written, matched on the old key.
        ds.setUpdateSql(QStringLiteral("update KISI set AD = :AD, BAKIYE = :BAKIYE, TARIH = :TARIH where ID = :OLD_ID"));
        ds.open();
        ds.edit();
        const QString name = QString::fromUtf8("Şule 😀");
        ds.setValue(QStringLiteral("AD"), name);
        ds.setValue(QStringLiteral("BAKIYE"), QVariant::fromValue(Decimal(12345, 3)));
        // A date column is set from text; the server converts it, but the buffer keeps the string.
        ds.setValue(QStringLiteral("TARIH"), QStringLiteral("2025-03-01"));
        ds.post();
        // Moving off and back makes sure the values come from the buffer, not from the edit.
        ds.next();
        ds.prior();
        QCOMPARE(ds.field(QStringLiteral("AD")).asString(), name);
        const QVariant amount = ds.value(QStringLiteral("BAKIYE"));
        // The buffer keeps 12.345 at scale 3 as it was set.
        QCOMPARE(amount.value<Decimal>().scale(), 3);
        QCOMPARE(amount.value<Decimal>().units(), 12345);
        QCOMPARE(ds.value(QStringLiteral("TARIH")).typeId(), QMetaType::QString);
        // The server stored 12.35: 12.345 at the column's two-place scale, as the expected
        // Decimal(1235, 2) shows.
        QCOMPARE(scalar(QStringLiteral("select BAKIYE from KISI where ID = 1")).value<Decimal>(), Decimal(1235, 2));
        // The server parsed the text into a date.
        QCOMPARE(scalar(QStringLiteral("select TARIH from KISI where ID = 1")).toDate(), QDate(2025, 3, 1));
    }

    void insertDrawsKeyBeforePost()
    {
        auto ds = kisiDataset();
        ds->open();
        // The spies count the signals: afterInsert must come at insert, afterPost only once the
        // row is stored.
        QSignalSpy inserted(ds.get(), &Dataset::afterInsert);
        QSignalSpy posted(ds.get(), &Dataset::afterPost);
        ds->insert();
        QCOMPARE(ds->state(), DatasetState::Insert);
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 101);
        QCOMPARE(inserted.count(), 1);
        // The key is drawn but the row is not in the table until post.
        QCOMPARE(scalar(QStringLiteral("select count(*) from KISI where ID = 101")).toInt(), 0);
        ds->setValue(QStringLiteral("AD"), QStringLiteral("Yeni"));
        ds->setValue(QStringLiteral("BAKIYE"), QVariant::fromValue(Decimal(500, 2)));
        ds->post();
        QCOMPARE(posted.count(), 1);
        QCOMPARE(ds->state(), DatasetState::Browse);
        // The trigger's value is read back after the post.
        QCOMPARE(ds->field(QStringLiteral("DURUM")).asString(), QStringLiteral("B"));
        // YARI is 2.50 for a BAKIYE of 5.00.
        QCOMPARE(ds->field(QStringLiteral("YARI")).asDecimal(), Decimal(250, 2));
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 101")).toString(), QStringLiteral("Yeni"));
    }

    // The movement dataset goes back to edit after every post; a handler may do that.
    void afterPostHandlerCanReturnToEdit()
    {
        auto ds = kisiDataset();
        // The handler reopens edit mode each time a post finishes, so state is Edit after every
        // post.
        connect(ds.get(), &Dataset::afterPost, ds.get(), [d = ds.get()] { d->edit(); });
        // The afterInsert handler fills a default name as soon as a row is inserted, before the
        // test sets anything.
        connect(ds.get(), &Dataset::afterInsert, ds.get(), [d = ds.get()] {
            d->setValue(QStringLiteral("AD"), QStringLiteral("varsayılan"));
        });
        ds->open();
        ds->insert();
        QCOMPARE(ds->field(QStringLiteral("AD")).asString(), QStringLiteral("varsayılan"));
        ds->post();
        // Edit, not Browse, because the handler ran after the dataset had switched back to Browse.
        QCOMPARE(ds->state(), DatasetState::Edit);
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 101);
        // Decimal(1, 0) is 1.
        ds->setValue(QStringLiteral("BAKIYE"), QVariant::fromValue(Decimal(1, 0)));
        ds->post();
        QCOMPARE(ds->state(), DatasetState::Edit);
        QCOMPARE(ds->field(QStringLiteral("DURUM")).asString(), QStringLiteral("B"));
        // Moving on ends the edit the handler opened: the next row is stored under its own key.
        ds->last();
        QCOMPARE(ds->state(), DatasetState::Browse);
        // Locate with an integer key finds ID 1.
        QVERIFY(ds->locate(QStringLiteral("ID"), 1));
        ds->edit();
        ds->setValue(QStringLiteral("AD"), QStringLiteral("ilk satır"));
        ds->post();
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("ilk satır"));
        // Row 101 keeps its own name: the edit of row 1 went under row 1's key.
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 101")).toString(), QStringLiteral("varsayılan"));
        // Cancel on the edit the handler opened returns to Browse.
        ds->cancel();
        QCOMPARE(ds->state(), DatasetState::Browse);
    }

    void cancelAndDelete()
    {
        auto ds = kisiDataset();
        ds->open();
        // Record 2 is ID 2.
        ds->setRecNo(2);
        ds->insert();
        // The new row takes the current position, record 2.
        QCOMPARE(ds->recNo(), 2);
        // Cancelling an insert removes the row, and the current row is ID 2 again.
        ds->cancel();
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 2);
        ds->edit();
        ds->setValue(QStringLiteral("AD"), QStringLiteral("değişti"));
        // Cancelling an edit restores the buffered value.
        ds->cancel();
        QCOMPARE(ds->field(QStringLiteral("AD")).asString(), QStringLiteral("İpek Şahin"));
        // Deleting record 2 moves to the next row, ID 3, now record 2.
        ds->deleteRecord();
        QCOMPARE(ds->recordCount(), 2);
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 3);
        QCOMPARE(scalar(QStringLiteral("select count(*) from KISI where ID = 2")).toInt(), 0);
    }

    // A refresh statement with a join brings the joined column of the current row.
    void refreshCurrentRowWithJoin()
    {
        Dataset ds(m_tr);
        // A joined select cannot be written back as such; the modify table names the one table to
        // write.
        ds.setSelectSql(QStringLiteral("select k.*, g.AD as GRUP_AD from KISI k left join GRUP g on g.ID = k.GRUP_ID order by k.ID"));
        ds.setModifyTable(QStringLiteral("KISI"));
        // :OLD_ID takes the current row's key, so the refresh reads only that row with its join.
        ds.setRefreshSql(QStringLiteral("select k.*, g.AD as GRUP_AD from KISI k left join GRUP g on g.ID = k.GRUP_ID where k.ID = :OLD_ID"));
        ds.open();
        QCOMPARE(ds.field(QStringLiteral("GRUP_AD")).asString(), QStringLiteral("Müşteriler"));
        Query::exec(m_tr, QStringLiteral("update KISI set GRUP_ID = 2, BAKIYE = 0 where ID = 1"));
        // Changing the table directly does not touch the buffer until the row is refreshed.
        QCOMPARE(ds.field(QStringLiteral("GRUP_AD")).asString(), QStringLiteral("Müşteriler"));
        ds.refresh();
        QCOMPARE(ds.field(QStringLiteral("GRUP_AD")).asString(), QStringLiteral("Tedarikçiler"));
        // DURUM follows BAKIYE: with BAKIYE 0 it reads K.
        QCOMPARE(ds.field(QStringLiteral("DURUM")).asString(), QStringLiteral("K"));
        // An insert through the generated statement, then refreshed through the joined one.
        ds.insert();
        // The key is set by hand because this dataset has no generator.
        ds.setValue(QStringLiteral("ID"), 50);
        ds.setValue(QStringLiteral("GRUP_ID"), 1);
        ds.post();
        // After the post the joined refresh fills GRUP_AD for group 1.
        QCOMPARE(ds.field(QStringLiteral("GRUP_AD")).asString(), QStringLiteral("Müşteriler"));
    }

    void generatedModifyStatementsSkipComputedColumns()
    {
        auto ds = kisiDataset();
        // DURUM is part of the insert: a column filled by a trigger can still be written.
        QVERIFY(ds->insertSql().contains(QStringLiteral("DURUM")));
        // YARI is left out of the insert: a computed column cannot be written.
        QVERIFY(!ds->insertSql().contains(QStringLiteral("YARI")));
        // The generated update matches the row by its old key value.
        QVERIFY(ds->updateSql().endsWith(QStringLiteral("WHERE ID = :OLD_ID")));
        Dataset readOnlyColumns(m_tr);
        // Arguments are the table, the key column and columns to keep read-only; the lower-case
        // durum still matches DURUM.
        readOnlyColumns.setModifyTable(QStringLiteral("KISI"), QStringLiteral("ID"), {QStringLiteral("durum")});
        QVERIFY(!readOnlyColumns.insertSql().contains(QStringLiteral("DURUM")));
    }

    void fullRefreshKeepsRecordNumber()
    {
        auto ds = kisiDataset();
        ds->open();
        ds->setRecNo(3);
        // The change goes through the same transaction, so the re-read sees it.
        Query::exec(m_tr, QStringLiteral("update KISI set AD = 'Başka' where ID = 3"));
        ds->fullRefresh();
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(ds->field(QStringLiteral("AD")).asString(), QStringLiteral("Başka"));
        Query::exec(m_tr, QStringLiteral("delete from KISI where ID = 3"));
        ds->fullRefresh();
        // With ID 3 gone only two rows remain, and record 3 falls back to the last one.
        QCOMPARE(ds->recNo(), 2); // past the end: the last row
    }

    void locateFollowsTurkishCase()
    {
        auto ds = kisiDataset();
        ds->open();
        // Case-insensitive and partial: ipek matches İpek Şahin under Turkish case, where i pairs
        // with dotted İ.
        QVERIFY(ds->locate(QStringLiteral("AD"), QStringLiteral("ipek"), Dataset::CaseInsensitive | Dataset::PartialKey));
        QCOMPARE(ds->recNo(), 2);
        // Under Turkish rules ı is the lower case of I, so this matches Irmak Öztürk.
        QVERIFY(ds->locate(QStringLiteral("AD"), QStringLiteral("ırmak öztürk"), Dataset::CaseInsensitive));
        QCOMPARE(ds->recNo(), 3);
        // i pairs with İ, not with I, so irmak finds nothing.
        QVERIFY(!ds->locate(QStringLiteral("AD"), QStringLiteral("irmak öztürk"), Dataset::CaseInsensitive));
        QVERIFY(ds->locate(QStringLiteral("ID"), 1));
        QCOMPARE(ds->recNo(), 1);
        // Without options, case matters, and çağlar does not match Çağlar.
        QVERIFY(!ds->locate(QStringLiteral("AD"), QStringLiteral("çağlar"))); // case-sensitive by default
    }

    void detailFollowsMaster()
    {
        Dataset groups(m_tr);
        groups.setSelectSql(QStringLiteral("select * from GRUP order by ID"));
        // The data source is the link the detail follows; the detail's :id parameter is expected
        // to take its value from the master's current row.
        DataSource groupSource(&groups);
        Dataset people(m_tr);
        people.setSelectSql(QStringLiteral("select * from KISI where GRUP_ID = :id order by ID"));
        people.setMasterSource(&groupSource);
        groups.open();
        people.open();
        // Group 1 has two people.
        QCOMPARE(people.recordCount(), 2);
        // The spy starts after the first open, so it counts only reopens caused by the master.
        QSignalSpy reopened(&people, &Dataset::afterOpen);
        groups.next();
        // Moving to group 2 reopens the detail with its one person.
        QCOMPARE(people.recordCount(), 1);
        QCOMPARE(people.field(QStringLiteral("AD")).asString(), QStringLiteral("Irmak Öztürk"));
        QCOMPARE(reopened.count(), 1);
        // Re-reading the master on the same row does not re-query the detail.
        groups.refresh();
        QCOMPARE(reopened.count(), 1);
        // Closing the master leaves the detail with no rows.
        groups.close();
        QCOMPARE(people.recordCount(), 0);
    }

    void rowFilterHidesRows()
    {
        auto ds = kisiDataset();
        ds->open();
        ds->setRecNo(3);
        // Only rows with BAKIYE at or below zero pass; of the three seeded rows these are IDs 2
        // and 3.
        ds->setFilter([](const RowView &row) { return values::toDecimal(row.value(QStringLiteral("BAKIYE"))) <= Decimal(0, 0); });
        QCOMPARE(ds->recordCount(), 2);
        // The filter does not move the cursor when the current row passes.
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 3); // the current row still passes
        ds->first();
        QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 2);
        int seen = 0;
        // The loop visits only rows that pass the filter: 2, not 3.
        for (ds->first(); !ds->eof(); ds->next())
            ++seen;
        QCOMPARE(seen, 2);
        // Clearing the filter shows all three rows again.
        ds->clearFilter();
        QCOMPARE(ds->recordCount(), 3);
    }

    void fetchesLazily()
    {
        // Inserts IDs 1000 to 1249, 250 rows, giving 253 with the seeded three.
        Query::exec(m_tr, QStringLiteral(
            "execute block as declare i integer = 1000; begin while (i < 1250) do begin "
            "insert into KISI (ID, AD) values (:i, 'Kişi ' || :i); i = i + 1; end end"));
        auto ds = kisiDataset();
        // Rows are read from the cursor 100 at a time.
        ds->setFetchBatch(100);
        QSignalSpy appended(ds.get(), &Dataset::rowsAppended);
        ds->open();
        // Open reads only the first batch.
        QCOMPARE(ds->fetchedCount(), 100);
        QVERIFY(ds->canFetchMore());
        ds->setRecNo(150);
        // Record 150 lies in the second batch, so 200 rows are read.
        QCOMPARE(ds->fetchedCount(), 200);
        QVERIFY(ds->locate(QStringLiteral("ID"), 1249));
        // Locate reads on until it finds ID 1249, the last row, so all 253 rows are fetched.
        QCOMPARE(ds->fetchedCount(), 253);
        QVERIFY(!ds->canFetchMore());
        // At least the two batches after the first were appended with signals.
        QVERIFY(appended.count() >= 2);
        QCOMPARE(ds->recordCount(), 253);
    }

    // Everything posted since the last commit goes, and only that.
    void rollbackRetainingUndoesSinceLastCommit()
    {
        auto ds = kisiDataset();
        ds->open();
        ds->edit();
        ds->setValue(QStringLiteral("AD"), QStringLiteral("kalıcı"));
        ds->post();
        // The commit keeps the transaction open; what comes after it can still be rolled back.
        m_tr->commitRetaining();
        ds->insert();
        ds->setValue(QStringLiteral("AD"), QStringLiteral("geçici"));
        ds->post();
        ds->setRecNo(2);
        ds->deleteRecord();
        // Undoes the insert and the delete, but not the committed edit.
        m_tr->rollbackRetaining();
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("kalıcı"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from KISI")).toInt(), 3);
        // The transaction goes on: the dataset's cursor still works after a re-read.
        ds->fullRefresh();
        QCOMPARE(ds->recordCount(), 3);
    }

    void commitIsSeenByAnotherConnection()
    {
        // A second attachment to the same file, with its own transaction.
        Database other;
        other.setFileName(m_path);
        other.open();
        Transaction otherTr(&other);
        Query::exec(m_tr, QStringLiteral("update KISI set AD = 'yeni' where ID = 1"));
        // The other transaction does not see the uncommitted update.
        QCOMPARE(Query::scalar(&otherTr, QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("Çağlar Işık"));
        m_tr->commitRetaining();
        // After the commit the same transaction sees the new value, so it reads committed data.
        QCOMPARE(Query::scalar(&otherTr, QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("yeni"));
    }

    void nowaitConflictFailsAtOnce()
    {
        Database other;
        other.setFileName(m_path);
        other.open();
        // This transaction gets its own options; the test expects it to fail a conflicting write
        // at once instead of waiting.
        Transaction otherTr(&other, Transaction::Options{true, true, false});
        // The first update leaves the row changed but uncommitted by m_tr.
        Query::exec(m_tr, QStringLiteral("update KISI set AD = 'birinci' where ID = 1"));
        QElapsedTimer timer;
        timer.start();
        try {
            // The second update touches the same row from the other transaction.
            Query::exec(&otherTr, QStringLiteral("update KISI set AD = 'ikinci' where ID = 1"));
            QFAIL("the conflicting update went through");
        } catch (const DbError &e) {
            // The server's text mentions a conflict or a deadlock; the text is printed if the
            // check fails.
            QVERIFY2(e.text().contains(QStringLiteral("conflict")) || e.text().contains(QStringLiteral("deadlock")),
                     qPrintable(e.text()));
        }
        // The call must fail well within 5 seconds rather than wait for the lock.
        QVERIFY(timer.elapsed() < 5000);
    }

    void errorsCarryServerText()
    {
        Dataset ds(m_tr);
        ds.setSelectSql(QStringLiteral("select * from YOK_BOYLE"));
        try {
            ds.open();
            QFAIL("opened a missing table");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("YOK_BOYLE")), qPrintable(e.text()));
            // The server's SQL code reaches the error object unchanged.
            QCOMPARE(e.sqlCode(), -204);
        }
        // A failed open leaves the dataset inactive.
        QVERIFY(!ds.isActive());
        Database missing;
        // A name in the test's own directory that does not exist.
        missing.setFileName(m_copy->dir.path() + QStringLiteral("/yok.fdb"));
        QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
        // "host/port:path" goes to a server over the network, not to the embedded engine.
        Database remote;
        // Port 1 has no server listening, so the error must come from the network path.
        remote.setFileName(QStringLiteral("127.0.0.1/1:/veri/FIRMA.FDB"));
        try {
            remote.open();
            QFAIL("reached a server on port 1");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("network")), qPrintable(e.text()));
        }
    }

    // Closing the connection under open cursors frees them safely; they work again after a reconnect.
    void disconnectUnderOpenCursors()
    {
        // A plain query and a dataset are both left open on the connection.
        Query q(m_tr, QStringLiteral("select ID from KISI order by ID"));
        QVERIFY(q.open());
        auto ds = kisiDataset();
        ds->open();
        // Closing the connection must close the dataset and release the query's statement.
        m_db->close();
        QVERIFY(!ds->isActive());
        // The old statement handle cannot be opened on a closed connection.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        m_db->open();
        // After reconnecting the same query object opens again.
        QVERIFY(q.open());
        QCOMPARE(q.value(0).toInt(), 1);
        ds->open();
        QCOMPARE(ds->recordCount(), 3);
    }

    // Moving across a row, or posting it unchanged, never writes the stale copy back.
    void unchangedEditWritesNothing()
    {
        auto ds = kisiDataset();
        ds->open();
        OtherUser other(m_path);
        // The other user changes row 1 after the dataset read it, so the buffer now holds a stale
        // copy.
        other.exec(QStringLiteral("update KISI set AD = 'öteki', BAKIYE = 7 where ID = 1"));
        QSignalSpy posted(ds.get(), &Dataset::afterPost);
        ds->edit();
        // Setting the value the field already holds does not mark the row as modified.
        ds->setValue(QStringLiteral("AD"), QStringLiteral("Çağlar Işık")); // the value it had
        QVERIFY(!ds->isModified());
        ds->next();
        ds->prior();
        ds->edit();
        // Posting an edit with no changes writes nothing and sends no afterPost.
        ds->post();
        QCOMPARE(posted.count(), 0);
        QCOMPARE(ds->state(), DatasetState::Browse);
        // No row lock was taken either: the other user can still write the row at once.
        other.exec(QStringLiteral("update KISI set AD = 'öteki 2' where ID = 1"));
        m_tr->commitRetaining();
        // The other user's newer values stand after the commit.
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("öteki 2"));
        // Decimal(7, 0) is 7, the value the other user set.
        QCOMPARE(scalar(QStringLiteral("select BAKIYE from KISI where ID = 1")).value<Decimal>(), Decimal(7, 0));
    }

    // A changed row writes only what changed: the other user's newer values in other columns stay.
    void changedEditKeepsOtherUsersColumns()
    {
        auto ds = kisiDataset();
        ds->open();
        OtherUser other(m_path);
        // The other user changes AD; the dataset then changes only BAKIYE.
        other.exec(QStringLiteral("update KISI set AD = 'öteki' where ID = 1"));
        ds->edit();
        ds->setValue(QStringLiteral("BAKIYE"), QVariant::fromValue(Decimal(2500, 2)));
        // Only the BAKIYE column is marked as changed.
        QCOMPARE(ds->changedColumns(), QVector<int>{ds->fieldIndex(QStringLiteral("BAKIYE"))});
        ds->post();
        m_tr->commitRetaining();
        QCOMPARE(Query::scalar(other.tr.get(), QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("öteki"));
        // Decimal(2500, 2) is 25.00 and equal to 25.
        QCOMPARE(Query::scalar(other.tr.get(), QStringLiteral("select BAKIYE from KISI where ID = 1")).value<Decimal>(), Decimal(25, 0));
        // The re-read row shows both users' values.
        QCOMPARE(ds->field(QStringLiteral("AD")).asString(), QStringLiteral("öteki"));
    }

    // A write that reaches no row is a conflict: the message, the row re-read, nothing overwritten.
    void writeToChangedOrDeletedRowIsConflict_data()
    {
        QTest::addColumn<QString>("otherSql");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("rowRemains");
        QTest::addColumn<QStringList>("changedByOther");
        QTest::addColumn<QStringList>("ownChanges");
        const QStringList bakiye{QStringLiteral("BAKIYE")};
        // Changing BAKIYE also changes YARI and DURUM on the server, so all three show as changed
        // by the other user.
        QTest::newRow("update of a changed value")
            << "update KISI set BAKIYE = 99 where ID = 2" << false << true << QStringList{QStringLiteral("BAKIYE"), QStringLiteral("YARI"), QStringLiteral("DURUM")} << bakiye;
        QTest::newRow("update of a deleted row") << "delete from KISI where ID = 2" << false << false << QStringList() << bakiye;
        // A delete fails too when another column changed, not only the one being written.
        QTest::newRow("delete of a changed row")
            << "update KISI set AD = 'öteki' where ID = 2" << true << true << QStringList{QStringLiteral("AD")} << QStringList();
        QTest::newRow("delete of a deleted row") << "delete from KISI where ID = 2" << true << false << QStringList() << QStringList();
    }
    void writeToChangedOrDeletedRowIsConflict()
    {
        QFETCH(QString, otherSql);
        QFETCH(bool, deleting);
        QFETCH(bool, rowRemains);
        QFETCH(QStringList, changedByOther);
        QFETCH(QStringList, ownChanges);
        auto ds = kisiDataset();
        ds->open();
        // Record 2 is ID 2, the row the other user changes.
        ds->setRecNo(2);
        OtherUser other(m_path);
        other.exec(otherSql);
        // The other user's view of row 2 before the write, to show that the failed write changed
        // nothing.
        const QString before = Query::scalar(other.tr.get(), QStringLiteral("select AD || '/' || BAKIYE from KISI where ID = 2")).toString();
        try {
            if (deleting) {
                ds->deleteRecord();
            } else {
                ds->edit();
                ds->setValue(QStringLiteral("BAKIYE"), QVariant::fromValue(Decimal(5, 0)));
                ds->post();
            }
            // A conflict must throw; success means the stale write went through.
            QFAIL("the write reported success");
        } catch (const ConflictError &e) {
            // A fixed sentence that the error gives for the user.
            QCOMPARE(e.sentence(), QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş ya da silinmiş. Liste yeniden okunuyor."));
            // What a window needs to show the user what happened: the other user's
            // columns, the row gone or not, and what the working copy held.
            QCOMPARE(e.conflict().rowGone, !rowRemains);
            // The columns the other user changed, in column order.
            QCOMPARE(e.conflict().changedByOther, changedByOther);
            QStringList own;
            // ownChanges pairs a column name with the value set; only the names are compared here.
            for (const auto &change : e.conflict().ownChanges)
                own << change.first;
            QCOMPARE(own, ownChanges);
            if (!ownChanges.isEmpty())
                QCOMPARE(e.conflict().ownValue(QStringLiteral("bakiye"))->value<Decimal>(), Decimal(5, 0));
        }
        // After the conflict the dataset is back in Browse.
        QCOMPARE(ds->state(), DatasetState::Browse);
        m_tr->commitRetaining();
        QCOMPARE(Query::scalar(other.tr.get(), QStringLiteral("select AD || '/' || BAKIYE from KISI where ID = 2")).toString(), before);
        // A deleted row is dropped from the list; a changed one stays.
        QCOMPARE(ds->recordCount(), rowRemains ? 3 : 2);
        if (rowRemains) {
            // The buffer shows what the other user committed, on the same row.
            QCOMPARE(ds->field(QStringLiteral("ID")).asInteger(), 2);
            // The buffer row was re-read, so its AD and BAKIYE equal the other user's.
            QCOMPARE(ds->field(QStringLiteral("AD")).asString() + u'/' + values::toText(ds->value(QStringLiteral("BAKIYE"))), before);
        }
        // The neighbour was not touched.
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 3")).toString(), QStringLiteral("Irmak Öztürk"));
    }

    // Text that does not fit its column is refused with a message, never cut.
    void overlongTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        // ş takes two bytes in UTF-8, so 100 of them fill the column's 100 characters in 200
        // bytes.
        QTest::newRow("100 two-byte letters") << QString(100, QChar(u'ş')) << true;
        // One character over the limit.
        QTest::newRow("101 letters") << QString(101, QChar(u'ş')) << false;
        // Also past 64 KB, a size beyond any short text column.
        QTest::newRow("over 64 KB") << QString(70000, QChar(u'a')) << false;
    }
    void overlongTextIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        auto ds = kisiDataset();
        ds->open();
        ds->edit();
        ds->setValue(QStringLiteral("AD"), text);
        if (fits) {
            ds->post();
            QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 1")).toString(), text);
            // Nothing more to check for text that fits.
            return;
        }
        try {
            ds->post();
            QFAIL("an overlong text was stored");
        } catch (const DbError &e) {
            QVERIFY2(e.sentence().contains(QStringLiteral("AD alanına girilen metin çok uzun")), qPrintable(e.sentence()));
        }
        // The failed post leaves the edit open with the text.
        QCOMPARE(ds->state(), DatasetState::Edit); // the user's text stays to be corrected
        // Nothing was written to the table.
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("Çağlar Işık"));
    }

    // A detail that cannot store its row stops the master from moving; the error comes
    // from the master's own call, not from inside a signal.
    void failedDetailStoreKeepsMasterInPlace()
    {
        Dataset groups(m_tr);
        groups.setSelectSql(QStringLiteral("select * from GRUP order by ID"));
        DataSource groupSource(&groups);
        Dataset people(m_tr);
        people.setSelectSql(QStringLiteral("select * from KISI where GRUP_ID = :id order by ID"));
        people.setModifyTable(QStringLiteral("KISI"));
        people.setMasterSource(&groupSource);
        groups.open();
        people.open();
        people.edit();
        // Longer than the column holds, so the detail's store will fail.
        people.setValue(QStringLiteral("AD"), QString(200, QChar(u'x')));
        // Moving the master first tries to store the detail; that fails, and the error comes out
        // of next.
        QVERIFY_THROWS_EXCEPTION(DbError, groups.next());
        // The master stays on group 1.
        QCOMPARE(groups.recNo(), 1);
        QCOMPARE(people.state(), DatasetState::Edit);
        // The detail is still on its own master's row.
        QCOMPARE(people.field(QStringLiteral("GRUP_ID")).asInteger(), 1);
        // Corrected, the detail stores under its own master and the master moves.
        people.setValue(QStringLiteral("AD"), QStringLiteral("düzeltildi"));
        // The corrected row is stored under group 1 and then the detail follows the master to
        // group 2.
        groups.next();
        QCOMPARE(people.field(QStringLiteral("GRUP_ID")).asInteger(), 2);
        QCOMPARE(scalar(QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("düzeltildi"));

        // A guarded handler that throws: the dataset rethrows after its emission.
        auto failing = connect(&groups, &Dataset::afterScroll, &groups,
                               guardSlot([] { throw DbError(QStringLiteral("işleyici hatası")); }));
        // The exception comes out of prior, after the signal.
        QVERIFY_THROWS_EXCEPTION(DbError, groups.prior());
        disconnect(failing);
        // next does not throw: the earlier failure is not raised again.
        groups.next(); // nothing left pending from the failure before
    }

    // An idle long-lived transaction moves on (the server's oldest active transaction with
    // it); one holding unsaved writes keeps them pending.
    void idleTransactionMovesOnPendingWorkStays()
    {
        auto currentNumber = [this] {
            // current_transaction gives the number of the transaction the query runs in.
            return Query::scalar(m_tr, QStringLiteral("select current_transaction from rdb$database")).toLongLong();
        };
        auto ds = kisiDataset();
        // Two rows per batch leaves the third of the three rows unread after open.
        ds->setFetchBatch(2);
        ds->open();
        const qint64 first = currentNumber();
        // A list not read to its end keeps its transaction: its remaining rows still come.
        QVERIFY(!m_tr->commitIfIdle());
        // recordCount reads the rest of the rows.
        QCOMPARE(ds->recordCount(), 3);
        QVERIFY(m_tr->commitIfIdle());
        // Committed: the transaction is not active until it is used again.
        QVERIFY(!m_tr->isActive());
        // The next query runs in a new transaction with a higher number.
        QVERIFY(currentNumber() > first);
        OtherUser monitor(m_path);
        // The oldest active transaction seen by the monitor is past the committed one.
        QVERIFY(Query::scalar(monitor.tr.get(), QStringLiteral("select mon$oldest_active from mon$database")).toLongLong() > first);
        // The buffer still has the rows read before the commit.
        QCOMPARE(ds->field(QStringLiteral("AD")).asString(), QStringLiteral("Çağlar Işık")); // the buffer stays

        ds->edit();
        ds->setValue(QStringLiteral("AD"), QStringLiteral("kaydedilmedi"));
        ds->post();
        // The posted but uncommitted update counts as pending.
        QVERIFY(m_tr->hasPendingWrites());
        // Pending writes keep commitIfIdle from committing.
        QVERIFY(!m_tr->commitIfIdle());
        // The monitor does not see the uncommitted update.
        QCOMPARE(Query::scalar(monitor.tr.get(), QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("Çağlar Işık"));
        m_tr->rollbackRetaining();
        QVERIFY(!m_tr->hasPendingWrites());
    }

    // A commit the server refuses leaves the transaction to be retried or rolled back.
    void failedCommitKeepsTransaction()
    {
        OtherUser admin(m_path);
        // Statements by the second user are committed at once, so the exception and trigger exist
        // before the main work starts.
        admin.exec(QStringLiteral("create exception COMMIT_OLMAZ 'olmaz'"));
        admin.exec(QStringLiteral(
            "create trigger COMMIT_DENETIM on transaction commit as begin "
            "if (rdb$get_context('USER_TRANSACTION', 'OLMAZ') = '1') then exception COMMIT_OLMAZ; end"));
        Database db;
        db.setFileName(m_path);
        db.open();
        Transaction tr(&db);
        Query::exec(&tr, QStringLiteral("update KISI set AD = 'yarım' where ID = 1"));
        // Sets that variable for this transaction, so its commit will fail.
        Query::scalar(&tr, QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'OLMAZ', '1') from rdb$database"));
        QVERIFY_THROWS_EXCEPTION(DbError, tr.commit());
        // The refused commit leaves the transaction active.
        QVERIFY(tr.isActive());
        // The update is still there within the transaction.
        QCOMPARE(Query::scalar(&tr, QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("yarım"));
        tr.rollback();
        // Rolled back, the transaction is no longer active.
        QVERIFY(!tr.isActive());
        // The next query sees the original name.
        QCOMPARE(Query::scalar(&tr, QStringLiteral("select AD from KISI where ID = 1")).toString(), QStringLiteral("Çağlar Işık"));
    }

    void secondProcessOpensSameFile()
    {
        // This process keeps the file open while another one reads it.
        QCOMPARE(scalar(QStringLiteral("select count(*) from KISI")).toInt(), 3);
        QProcess probe;
        // DB_PROBE is a build-time path to a separate program that reads the file given as its
        // argument.
        probe.start(QStringLiteral(DB_PROBE), {m_path});
        // The wait is limited to 60 seconds.
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);
        // The probe prints the row count; it must see the same 3 rows.
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("3"));
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
