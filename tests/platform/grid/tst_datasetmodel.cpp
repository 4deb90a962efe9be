/*
 * Tests the model layer under the grid without a grid: the stand-alone row sorter, pre-parsed cell
 * formats against the program's number formatter, paged fetching, the choice between a server-side
 * and a local sort, and how the model follows dataset edits. DatasetModel takes columns, then a
 * dataset, and is filled once the dataset opens; each test builds its own over the fixture
 * database made in init. A QAbstractItemModelTester guards the change test, while the paging test
 * leaves it out, since it would fetch every page.
 */
#include "CellFormat.h"
#include "DatasetModel.h"
#include "GridFixture.h"
#include "NumberFormat.h"
#include "RowSorter.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <numeric>

using namespace grid;
using db::Decimal;

namespace {

// Wraps a Decimal of units at a scale: dec(1000, 2) is 10,00.
QVariant dec(qint64 units, int scale)
{
    return QVariant::fromValue(Decimal(units, scale));
}

// Title plus debit; the debit format has a positive section and, after the semicolon, a negative
// one, each with a trailing space.
QVector<Column> titleAndAmount()
{
    Column title{QStringLiteral("UNVANI"), QStringLiteral("Cari Ünvanı")};
    Column debit{QStringLiteral("BORC"), QStringLiteral("Borç")};
    debit.displayFormat = QStringLiteral(",0.00 ;-,0.00 ");
    return {title, debit};
}

} // namespace

class TestDatasetModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<gridtest::Database> m_db;

private Q_SLOTS:
    void init() { m_db = std::make_unique<gridtest::Database>(); }
    void cleanup() { m_db.reset(); }

    void sortRows_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("expected");
        // By input index: armut 8, çay 1, ılık 3 before Irmak 2 (ı before i, case ignored), İpek 4
        // before irmik 9, then ödeme, Şeker, Ürün, zeytin.
        QTest::newRow("Turkish alphabet, dotless and dotted i apart")
            << QVariantList{"Şeker", "çay", "Irmak", "ılık", "İpek", "zeytin", "Ürün", "ödeme", "armut", "irmik"} << false
            << QList<int>{8, 1, 3, 2, 4, 9, 7, 0, 6, 5};
        // 10,00, 9,50, NULL, -1 and the integer 100 sort as NULL, -1, 9,50, 10,00, 100; Decimals
        // and integers compare by value.
        QTest::newRow("numbers by value, not as text, NULL first")
            << QVariantList{dec(1000, 2), dec(950, 2), QVariant(), dec(-1, 0), QVariant(qint64(100))} << false
            << QList<int>{2, 3, 1, 0, 4};
        // Descending puts the newest date first and the NULL after every date.
        QTest::newRow("descending puts NULL last")
            << QVariantList{QDate(2024, 1, 2), QVariant(), QDate(2023, 12, 31), QDate(2024, 1, 1)} << true
            << QList<int>{0, 3, 2, 1};
        // Equal keys keep input order: both a rows (1, 3), then both b rows (0, 2).
        QTest::newRow("ties keep their order") << QVariantList{"b", "a", "b", "a"} << false << QList<int>{1, 3, 0, 2};
    }
    void sortRows()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, descending);
        QFETCH(QList<int>, expected);
        // One sort key: a getter from row index to value plus a direction; the result lists input
        // rows in sorted order.
        const QVector<int> order = grid::sortRows(int(values.size()),
                                                  {{[&](int row) { return values[row]; },
                                                    descending ? Qt::DescendingOrder : Qt::AscendingOrder}});
        QCOMPARE(QList<int>(order.begin(), order.end()), expected);
    }

    // The pre-parsed formats must show exactly what the program's one formatter shows.
    void cellText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("right");
        const QString money = QStringLiteral(",0.00 ;-,0.00 ");
        // 1000,50 in the positive section: dot thousands, comma decimals, trailing space.
        QTest::newRow("amount") << dec(100050, 2) << money << "1.000,50 " << true;
        QTest::newRow("negative amount") << dec(-20025, 2) << money << "-200,25 " << true;
        QTest::newRow("zero amount") << dec(0, 2) << money << "0,00 " << true;
        QTest::newRow("count") << QVariant(qint64(1234567)) << " ,0" << " 1.234.567" << true;
        // The double 2.675 is held just under 2.675 in binary, so rounding the binary value would
        // give 2,67; the expected 2,68 is the value rounded as written.
        QTest::newRow("double rounds as typed") << QVariant(2.675) << ",0.00" << "2,68" << true;
        // With no format a Decimal still shows its two decimals with a comma.
        QTest::newRow("no format") << dec(150, 2) << "" << "1,50" << true;
        QTest::newRow("four decimals") << dec(12345678, 4) << ",0.0000 ;-,0.0000 " << "1.234,5678 " << true;
        QTest::newRow("date") << QVariant(QDate(2024, 1, 5)) << "" << "05.01.2024" << false;
        // The format keeps only the date part of a time stamp.
        QTest::newRow("time stamp as date") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(13, 45))) << "dd.MM.yyyy"
                                            << "05.01.2024" << false;
        // NULL shows empty and, unlike numbers, is not right-aligned.
        QTest::newRow("null amount") << QVariant() << money << "" << false;
        QTest::newRow("text") << QVariant(QStringLiteral("Şeker")) << "" << "Şeker" << false;
    }
    void cellText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(bool, right);
        Column column;
        column.displayFormat = format;
        const CellFormat cell(column);
        QCOMPARE(cell.text(value), text);
        // For Decimals the cached CellFormat must agree with ui::formatNumber on the same format.
        if (value.userType() == qMetaTypeId<Decimal>())
            QCOMPARE(cell.text(value), ui::formatNumber(value.value<Decimal>(), format));
        QCOMPARE(bool(cell.alignment(value) & Qt::AlignRight), right);
    }

    // Rows come in pages as the view scrolls, not all at once.
    void pagesInAsTheViewScrolls()
    {
        auto ds = m_db->dataset(QStringLiteral("select ID, AD, TUTAR from SATIR order by ID"), 100);
        DatasetModel model; // no model tester here: it fetches every page itself
        model.setFetchBatch(100);
        model.setColumns({{QStringLiteral("AD"), QStringLiteral("Ad")}, {QStringLiteral("TUTAR"), QStringLiteral("Tutar")}});
        model.setDataset(ds.get());
        ds->open();
        // Opening fills only the first batch of 100.
        QCOMPARE(model.rowCount(), 100);
        QTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(model.rowCount(), 100);
        // Scrolling to the bottom makes the view ask for one more batch: 200 rows, with row 199
        // showing Satır 200.
        view.scrollToBottom();
        QTRY_COMPARE(model.rowCount(), 200);
        QCOMPARE(model.displayText(199, 0), QStringLiteral("Satır 200"));
        QVERIFY(model.canFetchMore({}));
        // fetchAll reads the rest, after which canFetchMore is false.
        model.fetchAll();
        QCOMPARE(model.rowCount(), 1000);
        QVERIFY(!model.canFetchMore({}));
    }

    // A sort by a field of a select the server can reorder shows the first batch at
    // once, in order, and keeps the focused record; any other sort reads every row
    // and sorts here. Clearing the sort brings back the statement's own order.
    void sortingByTheServerOrHere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("computed");
        QTest::addColumn<bool>("byServer");
        const QString plain = QStringLiteral("select ID, AD, TUTAR from SATIR order by ID");
        QTest::newRow("field of a plain select: the server") << plain << false << true;
        QTest::newRow("select without ORDER BY: the server") << QStringLiteral("select ID, AD, TUTAR from SATIR") << false << true;
        QTest::newRow("FIRST would pick other rows: here")
            << QStringLiteral("select first 1000 ID, AD, TUTAR from SATIR order by ID") << false << false;
        // A computed column has no server field, so it sorts here even over the plain select.
        QTest::newRow("computed column: here") << plain << true << false;
    }
    void sortingByTheServerOrHere()
    {
        QFETCH(QString, sql);
        QFETCH(bool, computed);
        QFETCH(bool, byServer);
        auto ds = m_db->dataset(sql, 100);
        DatasetModel model;
                Column amount{QStringLiteral("TUTAR"), QStringLiteral("Tutar")};
        // The getter reads TUTAR from the dataset itself, so both kinds of column sort the same
        // values.
        if (computed)
            amount.computedValue = [&ds](int row) { return ds->rowValue(row, QStringLiteral("TUTAR")); };
        model.setColumns({amount});
        model.setDataset(ds.get());
        ds->open();
        // ID 990 is the focused record before the sort.
        QVERIFY(ds->locate(QStringLiteral("ID"), 990));
        // A server sort leaves the model unpermuted with only the first batch of 100; a local sort
        // reads all 1000 and permutes. Either way row 0 holds the largest amount, 1.500,00, and ID
        // 990 stays current.
        model.setSorting({{0, Qt::DescendingOrder}});
        QCOMPARE(model.isPermuted(), !byServer);
        QCOMPARE(model.rowCount(), byServer ? 100 : 1000);
        QCOMPARE(model.rawValue(0, 0).value<Decimal>(), Decimal(150000, 2));
        QCOMPARE(ds->value(QStringLiteral("ID")).toInt(), 990);
        model.fetchAll();
        QCOMPARE(model.rowCount(), 1000);
        // Strictly decreasing once every page is in.
        for (int row = 1; row < model.rowCount(); ++row)
            QVERIFY(model.rawValue(row - 1, 0).value<Decimal>() > model.rawValue(row, 0).value<Decimal>());

        // After clearing, display row 0 maps to ID 1, the statement's order, and focus is still on
        // 990.
        model.clearSorting();
        QVERIFY(!model.isPermuted());
        QCOMPARE(ds->rowValue(model.datasetRow(0), QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(ds->value(QStringLiteral("ID")).toInt(), 990);
    }

    // Text is sorted here in the Turkish alphabet, whatever the database's collation.
    void textIsSortedHere()
    {
        auto ds = m_db->dataset(QStringLiteral("select ID, AD, TUTAR from SATIR order by ID"), 100);
        DatasetModel model;
        model.setColumns({{QStringLiteral("AD"), QStringLiteral("Ad")}});
        model.setDataset(ds.get());
        ds->open();
        // A text key is not sent to the server here: appliedServerOrder stays empty and all 1000
        // rows are read.
        model.setSorting({{0, Qt::AscendingOrder}});
        QVERIFY(model.isPermuted());
        QVERIFY(ds->appliedServerOrder().isEmpty());
        QCOMPARE(model.rowCount(), 1000);
        // Character order puts Satır 10 right after Satır 1, ahead of Satır 2.
        QCOMPARE(model.rawValue(0, 0).toString(), QStringLiteral("Satır 1"));
        QCOMPARE(model.rawValue(1, 0).toString(), QStringLiteral("Satır 10"));
    }

    // Edits, new rows and deletions in the dataset reach the model, sorted or not,
    // and every display row still shows the dataset row it claims to.
    void followsDatasetChanges_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("dataset order") << false;
        QTest::newRow("sorted by title") << true;
    }
    void followsDatasetChanges()
    {
        QFETCH(bool, sorted);
        auto ds = m_db->accounts();
        DatasetModel model;
        // The tester checks each signal the model sends against the item-model rules and fails the
        // test on a breach.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(titleAndAmount());
        model.setDataset(ds.get());
        ds->open();
        if (sorted)
            model.setSorting({{0, Qt::AscendingOrder}});
        // displayedOrder must cover the fetched rows one for one: same size, each display row's
        // title equal to its dataset row's title, and once sorted exactly 0 to n-1.
        const auto consistent = [&] {
            QVector<int> order = model.displayedOrder();
            QCOMPARE(order.size(), ds->fetchedCount());
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.rawValue(row, 0), ds->rowValue(model.datasetRow(row), QStringLiteral("UNVANI")));
            std::sort(order.begin(), order.end());
            QVector<int> all(order.size());
            std::iota(all.begin(), all.end(), 0);
            QCOMPARE(order, all);
        };

        // dataChanged must come from the edit, sorted or not.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        ds->locate(QStringLiteral("KOD"), QStringLiteral("C004"));
        ds->edit();
        ds->setValue(QStringLiteral("BORC"), dec(-5, 0));
        ds->post();
        QVERIFY(changed.count() > 0);
        // recNo is 1-based; minus one gives the dataset row, then mapped to its display row.
        const int shown = model.displayRow(ds->recNo() - 1);
        // -5 falls in the negative section: -5,00 with a trailing space.
        QCOMPARE(model.displayText(shown, 1), QStringLiteral("-5,00 "));

        // An insert grows the model to 11 and places the new title wherever the sort puts it.
        ds->insert();
        ds->setValue(QStringLiteral("ID"), 11);
        ds->setValue(QStringLiteral("UNVANI"), QStringLiteral("Yeni Cari"));
        ds->post();
        QCOMPARE(model.rowCount(), 11);
        QCOMPARE(model.displayText(model.displayRow(ds->recNo() - 1), 0), QStringLiteral("Yeni Cari"));
        consistent();

        ds->locate(QStringLiteral("KOD"), QStringLiteral("C001"));
        // Deleting C001 brings the model back to 10 rows.
        ds->deleteRecord();
        QCOMPARE(model.rowCount(), 10);
        consistent();

        // Closing empties the model; reopening refills it from the dataset.
        ds->close();
        QCOMPARE(model.rowCount(), 0);
        ds->open();
        QCOMPARE(model.rowCount(), 10);
        consistent();
    }
};

// QTEST_MAIN creates the application object that QTableView and the model tester need and runs
// each private slot as a test.
QTEST_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
