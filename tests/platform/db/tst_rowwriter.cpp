// The statements that write an edited row back, and what a conflict reports.
#include "Db.h"
#include "RowWriter.h"
#include "TempDatabase.h"

#include <QtTest>

using namespace db;

class TestRowWriter : public QObject
{
    Q_OBJECT
private:
    // Built once in initTestCase; each test works on its own DatabaseCopy of it, so writes in one
    // test don't reach another.
    std::unique_ptr<testsupport::TemplateDatabase> m_template;

private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase runs before any test function, so the template exists by then.
        m_template = std::make_unique<testsupport::TemplateDatabase>(testsupport::readTextFile(QStringLiteral(TEST_SCHEMA)));
    }

    // Computed and read-only columns are never written; blobs are written but never
    // compared; an UPDATE names only the changed stored columns and requires each to
    // hold the value read.
    void statementsFollowTheTable_data()
    {
        // An expected statement of "" means no statement, because no stored column changed.
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QString>("update");
        // The lower-case "ad" gives AD, so column names are matched without case. The key is
        // compared with =, the changed column with IS NOT DISTINCT FROM, so a NULL that was read
        // still matches.
        QTest::newRow("one column") << QStringList{"ad"}
                                    << "UPDATE KISI SET AD = :AD WHERE ID = :OLD_ID AND AD IS NOT DISTINCT FROM :OLD_AD";
        QTest::newRow("a blob is written, not compared")
            << QStringList{"NOTLAR", "BAKIYE"}
            << "UPDATE KISI SET NOTLAR = :NOTLAR, BAKIYE = :BAKIYE WHERE ID = :OLD_ID AND BAKIYE IS NOT DISTINCT FROM :OLD_BAKIYE";
        // YARI is computed and DURUM is declared read-only through setTable, so neither is
        // written.
        QTest::newRow("computed and read-only columns only") << QStringList{"YARI", "DURUM"} << "";
        // When only the key changes, the WHERE clause holds just the old key.
        QTest::newRow("the key itself") << QStringList{"ID"} << "UPDATE KISI SET ID = :ID WHERE ID = :OLD_ID";
    }
    void statementsFollowTheTable()
    {
        QFETCH(QStringList, changed);
        QFETCH(QString, update);
        testsupport::DatabaseCopy copy(*m_template);
        RowWriter writer;
        // Names may be given in lower case; load then reads the table's columns through the
        // transaction, and it must run before any statement is asked for.
        writer.setTable(QStringLiteral("kisi"), QStringLiteral("id"), {QStringLiteral("durum")});
        writer.load(copy.transaction.get());
        QCOMPARE(writer.updateSql(changed), update);
        // The INSERT names every stored column, blobs included, and leaves out YARI and DURUM.
        QCOMPARE(writer.insertSql(), QStringLiteral("INSERT INTO KISI (ID, GRUP_ID, AD, BAKIYE, FIYAT, MIKTAR, TARIH, ZAMAN, NOTLAR) "
                                                    "VALUES (:ID, :GRUP_ID, :AD, :BAKIYE, :FIYAT, :MIKTAR, :TARIH, :ZAMAN, :NOTLAR)"));
        // DELETE compares the stored non-blob columns, ZAMAN among them, but not the NOTLAR blob.
        QVERIFY(!writer.deleteSql().contains(QLatin1String("NOTLAR")));
        QVERIFY(writer.deleteSql().contains(QLatin1String("ZAMAN IS NOT DISTINCT FROM :OLD_ZAMAN")));
        QVERIFY(!writer.isStored(QStringLiteral("YARI")));
    }

    void unknownTableIsRefused()
    {
        testsupport::DatabaseCopy copy(*m_template);
        RowWriter writer;
        writer.setTable(QStringLiteral("YOK"), QStringLiteral("ID"), {});
        // A table the database does not have makes load throw DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, writer.load(copy.transaction.get()));
    }

    // What the other user changed is told apart from what the working copy changed.
    void conflictTellsWhoseChangeIsWhose()
    {
        // The columns are made by hand, so describeConflict runs with no database.
        QVector<ColumnInfo> columns(3);
        columns[0].name = QStringLiteral("ID");
        columns[1].name = QStringLiteral("AD");
        columns[2].name = QStringLiteral("BAKIYE");
        const Row read{1, QStringLiteral("Ali"), QVariant::fromValue(Decimal(100, 2))};
        Row working = read;
        working[2] = QVariant::fromValue(Decimal(250, 2));
        Row stored = read;
        stored[1] = QStringLiteral("Veli");
        // Equal amounts of another scale are no change.
        stored[2] = QVariant::fromValue(Decimal(10, 1));

        // AD was changed only in the stored row, so it counts as the other user's change. BAKIYE
        // reads 1.0 stored against 1.00 read, which is equal, so it is not; the working 2.50
        // differs from the 1.00 read, so it is an own change.
        const RowConflict conflict = describeConflict(columns, read, working, stored);
        QVERIFY(!conflict.rowGone);
        QCOMPARE(conflict.changedByOther, QStringList{QStringLiteral("AD")});
        QCOMPARE(conflict.ownChanges.size(), 1);
        // ownValue finds the column without regard to case and returns nothing for a column the
        // working copy left alone.
        QCOMPARE(conflict.ownValue(QStringLiteral("bakiye"))->value<Decimal>(), Decimal(250, 2));
        QVERIFY(!conflict.ownValue(QStringLiteral("AD")));

        // With no stored row the row counts as gone and nothing is blamed on the other user, yet
        // the own changes are still listed.
        const RowConflict gone = describeConflict(columns, read, working, std::nullopt);
        QVERIFY(gone.rowGone);
        QVERIFY(gone.changedByOther.isEmpty());
        QCOMPARE(gone.ownChanges.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRowWriter)
#include "tst_rowwriter.moc"
