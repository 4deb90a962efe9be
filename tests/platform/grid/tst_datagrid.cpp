/*
 * Drives a shown DataGrid over the fixture's accounts and line-item datasets and checks what a
 * user sees and does: design widths, the filter row and footer sums, paged fetching, header-click
 * sorting, the link between current row and dataset record, keyboard search, layout files and
 * spreadsheet export. Most tests build an AccountsGrid, which attaches columns and dataset to a
 * grid, shows it and only then opens the dataset. A fresh fixture database is made before each
 * test and dropped after it, and the static export file chooser is cleared so no test inherits
 * another's. Row codes are compared through the codes helper, which turns numbers into the
 * fixture's zero-padded keys.
 */
#include "BandView.h"
#include "GridFixture.h"
#include "GridHeader.h"
#include "LayoutFile.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "MessageRecorder.h"

#include <QDir>
#include <QtTest>

#ifdef GRID_TEST_FREEXL
#include <freexl.h>
#endif

using namespace grid;
using db::Decimal;

namespace {

// The accounts list of the fixture in a shown grid, dataset open.
struct AccountsGrid
{
    // Columns come from the fixture's account column set; the dataset is opened last, after the
    // grid is attached and shown at 1100 by 400.
    explicit AccountsGrid(gridtest::Database &database) : dataset(database.accounts()), grid(std::make_unique<DataGrid>())
    {
        grid->setColumns(gridtest::accountColumns(dataset.get()));
        grid->setDataset(dataset.get());
        grid->resize(1100, 400);
        grid->show();
        dataset->open();
    }

    // The codes of the rows in the order the grid shows them.
    QStringList codes() const
    {
        QStringList list;
        // Looks the column up by field name, so the result does not depend on where KOD stands
        // after moves or hides.
        const int column = grid->columnIndex(QStringLiteral("KOD"));
        // Walks display rows, so sorting and filtering done by the grid show up here, unlike in
        // datasetCodes.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            list << grid->model()->displayText(row, column);
        return list;
    }

    // The codes a walk over the dataset meets.
    QStringList datasetCodes() const
    {
        QStringList list;
        // Walks by moving the dataset's own cursor, so a filter the grid put on the dataset
        // narrows this list; the walk also moves the current record.
        for (dataset->first(); !dataset->eof(); dataset->next())
            list << dataset->field(QStringLiteral("KOD")).asString();
        return list;
    }

    // Members are destroyed in reverse order of declaration, so the grid below is destroyed before
    // this dataset.
    std::unique_ptr<db::Dataset> dataset;
    std::unique_ptr<DataGrid> grid; // goes first: it takes its filter off the dataset
};

// Clicks the middle of a column's caption in whichever band holds it; half the caption height
// keeps the click on the caption rather than elsewhere in the header, and modifiers such as Ctrl
// pass through to add a sort key.
void clickHeader(DataGrid &grid, const QString &field, Qt::KeyboardModifiers modifiers = {})
{
    const int column = grid.columnIndex(field);
    GridHeader *header = grid.bandView(grid.column(field).band)->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->captionHeight() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// Types text the way a keyboard does, Turkish letters included.
void type(QWidget *widget, const QString &text)
{
    // Sends only key presses, with Qt::Key_unknown and the character as text, so whatever handles
    // them must read the text rather than the key code; no release is sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Turns numbers into fixture codes zero-padded to three digits: 7 gives C007, 10 gives C010.
QStringList codes(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'));
    return list;
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT
private:
    // Recreated in init and dropped in cleanup, so each test starts from the same fixture data.
    std::unique_ptr<gridtest::Database> m_db;

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<gridtest::Database>();
        // The chooser is a static hook shared by every grid; clearing it keeps a chooser set by
        // one export test from reaching the next.
        DataGrid::exportFileChooser = nullptr;
    }
    void cleanup() { m_db.reset(); }

    // A column too narrow for its typical text, or a footer sum too narrow for
    // nine digits, is widened at the design layout: the text is drawn whole
    // (as at any larger width). A stored layout's width still wins.
    void designWidthsFitTypicalTextAndFooterSums()
    {
        auto dataset = m_db->accounts();
        QVector<Column> columns = gridtest::accountColumns(dataset.get());
        for (Column &c : columns) {
            if (c.field == QLatin1String("UNVANI")) {
                // A width of 20 is far below what the title text needs, so any larger width read
                // back must come from fitting at the design layout.
                c.width = 20;
                c.typicalText = QStringLiteral("İPEK TEKSTİL LTD."); // the first row's title
            } else if (c.field == QLatin1String("BORC")) {
                c.width = 20;
            }
        }
        DataGrid grid;
        grid.setColumns(columns);
        grid.setDataset(dataset.get());
        grid.resize(1100, 400);
        grid.show();
        dataset->open();
        // Widths are read only once the window is exposed and the dataset open.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const QString title = QStringLiteral("UNVANI");
        const int fitted = grid.columnWidth(title);
        QVERIFY(fitted > 20);
        // Saved at the fitted width, to be restored after a narrower layout is applied.
        const QVariantMap layout = grid.saveLayout();
        BandView *view = grid.bandView(Band::Middle);
        const QModelIndex cell = grid.model()->index(0, grid.columnIndex(title));
        // Grabs only the cell's first fitted-1 pixels across, so widening the column can change
        // the image only if the text was cut at the fitted width.
        auto drawn = [&] {
            const QRect r = view->visualRect(cell);
            return view->viewport()->grab(QRect(r.left(), r.top(), fitted - 1, r.height())).toImage();
        };
        const QImage atFitted = drawn();
        grid.setColumnWidth(title, fitted + 80);
        QCOMPARE(drawn(), atFitted);
        grid.setColumnWidth(title, fitted - 6); // and narrower is cut: the check can see a cut
        QVERIFY(drawn() != atFitted);

        // The debit column must hold a nine-digit sum in the dot-thousands, comma-decimals form
        // the footer uses.
        QVERIFY(grid.columnWidth(QStringLiteral("BORC")) >= grid.footerWidthFor(QStringLiteral("999.999.999,99")));
        // ALACAK keeps its design width, yet the test expects it to match the widened BORC.
        QCOMPARE(grid.columnWidth(QStringLiteral("ALACAK")), grid.columnWidth(QStringLiteral("BORC")));

        // A second grid, never shown, only produces a layout map with the title at 40.
        DataGrid other;
        other.setColumns(columns);
        other.setColumnWidth(title, 40);
        const QVariantMap narrow = other.saveLayout();
        // A stored width of 40 beats the fitted width, and restoring the saved map brings the
        // fitted width back.
        QVERIFY(grid.restoreLayout(narrow));
        QCOMPARE(grid.columnWidth(title), 40);
        QVERIFY(grid.restoreLayout(layout));
        QCOMPARE(grid.columnWidth(title), fitted);
    }

    // Entries match the displayed text, case-insensitively the Turkish way, and
    // filter the dataset itself; clearing brings every row back.
    void filterRowFiltersTheDataset_data()
    {
        QTest::addColumn<QStringList>("entries"); // field, text, field, text...
        QTest::addColumn<QStringList>("expected");
        // Each row names the case; codes lists the accounts expected to remain, in dataset order.
        QTest::newRow("ipek finds İPEK and İpek") << QStringList{"UNVANI", "ipek"} << codes({1, 5});
        QTest::newRow("capital İ is i") << QStringList{"UNVANI", "İPEKY"} << codes({5});
        QTest::newRow("IRMAK is not irmik") << QStringList{"UNVANI", "IRMAK"} << codes({2});
        QTest::newRow("irm is not Irmak") << QStringList{"UNVANI", "irm"} << codes({10});
        // ı and i are separate letters here: the dotless set and the dotted set together cover all
        // ten accounts and share only C003, C006 and C009, whose titles hold both.
        QTest::newRow("dotless ı") << QStringList{"UNVANI", "ı"} << codes({2, 3, 4, 6, 7, 9});
        QTest::newRow("dotted i") << QStringList{"UNVANI", "i"} << codes({1, 3, 5, 6, 8, 9, 10});
        QTest::newRow("ş and Ş") << QStringList{"UNVANI", "şEK"} << codes({4});
        // Amounts and dates match on their displayed text, so the dotted thousands separator and
        // the dd.MM.yyyy pieces are what an entry must contain.
        QTest::newRow("amount as shown") << QStringList{"BORC", "1.000"} << codes({4});
        QTest::newRow("date as shown") << QStringList{"TARIH", "01.2024"} << codes({1});
        // Entries in two columns combine: only accounts matching both stay.
        QTest::newRow("two columns") << QStringList{"GRUP", "topt", "UNVANI", "ı"} << codes({2});
        QTest::newRow("nothing") << QStringList{"UNVANI", "xyz"} << QStringList();
    }
    void filterRowFiltersTheDataset()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        AccountsGrid g(*m_db);
        QSignalSpy filtered(g.grid.get(), &DataGrid::filterChanged);
        // Entries come in field, text pairs; insert goes through the editor as typing does, not
        // through setFilterText.
        for (int i = 0; i < entries.size(); i += 2)
            g.grid->filterEditor(entries[i])->insert(entries[i + 1]); // as typed
        // Checked three ways, the grid's rows, a walk of the dataset and its record count, so a
        // filter kept only in the view would fail.
        QCOMPARE(g.codes(), expected);
        QCOMPARE(g.datasetCodes(), expected);
        QCOMPARE(g.dataset->recordCount(), expected.size());
        // At least one emission is required; the exact count is left open.
        QVERIFY(filtered.count() >= 1);

        // Clearing must drop the dataset filter and empty the entry as well as bring back all ten
        // rows.
        g.grid->clearFilter();
        QVERIFY(!g.dataset->isFiltered());
        QCOMPARE(g.grid->filterText(entries[0]), QString());
        QCOMPARE(g.codes().size(), 10);
        QCOMPARE(g.datasetCodes().size(), 10);
    }

    void filterRowAndFooterCanBeHidden()
    {
        AccountsGrid g(*m_db);
        QVERIFY(QTest::qWaitForWindowExposed(g.grid.get()));
        QLineEdit *title = g.grid->filterEditor(QStringLiteral("UNVANI"));
        QVERIFY(title->isVisible());
        QVERIFY(!g.grid->filterEditor(QStringLiteral("NOT_VAR"))); // not filterable
        GridHeader *header = g.grid->bandView(Band::Middle)->header();
        const int withFilter = header->height();
        g.grid->setFilterRowVisible(false);
        QVERIFY(!title->isVisible());
        // The header loses the filter row's height; QTRY lets the new height settle through later
        // events.
        QTRY_VERIFY(header->height() < withFilter);
        g.grid->setFilterRowVisible(true);
        QTRY_COMPARE(header->height(), withFilter);
        QVERIFY(title->isVisible());
        // The entry sits under its own column.
        QCOMPARE(title->geometry().left(), header->sectionViewportPosition(g.grid->columnIndex(QStringLiteral("UNVANI"))) + 1);
        // The middle band's footer is found by its object name.
        auto *footer = g.grid->findChild<QWidget *>(QStringLiteral("middleBandFooter"));
        QVERIFY(footer && footer->isVisible());
        g.grid->setFooterVisible(false);
        QVERIFY(!footer->isVisible());
    }

    // Counts and exact sums over the rows that pass the filter, and the window's own cells.
    void footerFollowsFilterAndData()
    {
        AccountsGrid g(*m_db);
        int hookRuns = 0;
        // Runs after the footer's own sums and fills DURUM and BAKIYE from them: with no rows it
        // leaves them alone, otherwise b is debit minus credit, DURUM shows K, A or B for zero,
        // negative or positive, and BAKIYE shows the size of b.
        g.grid->afterSummary = [&hookRuns](FooterValues &footer) {
            ++hookRuns;
            if (footer.rowCount() == 0)
                return;
            Decimal b = footer.decimal(QStringLiteral("BORC")) - footer.decimal(QStringLiteral("ALACAK"));
            footer.setText(QStringLiteral("DURUM"), b.isZero() ? QStringLiteral("  K") : b.isNegative() ? QStringLiteral("  A") : QStringLiteral("  B"));
            footer.setNumber(QStringLiteral("BAKIYE"), b.isNegative() ? -b : b, QStringLiteral(",0.00"));
        };
        // Unfiltered: 4.452,84 - 750,25 = 3.702,59, positive, so DURUM is B; the NOT_VAR footer
        // holds the row count, 10.
        QCOMPARE(g.grid->footerText(QStringLiteral("NOT_VAR")), QStringLiteral(" 10"));
        QCOMPARE(g.grid->footerText(QStringLiteral("BORC")), QStringLiteral("4.452,84"));
        QCOMPARE(g.grid->footerText(QStringLiteral("ALACAK")), QStringLiteral("750,25"));
        QCOMPARE(g.grid->footerText(QStringLiteral("BAKIYE")), QStringLiteral("3.702,59"));
        QCOMPARE(g.grid->footerText(QStringLiteral("DURUM")), QStringLiteral("  B"));

        // With only topt rows: 350,00 - 400,00 = -50,00, so DURUM is A and BAKIYE shows 50,00.
        g.grid->setFilterText(QStringLiteral("GRUP"), QStringLiteral("topt"));
        QCOMPARE(g.grid->footerText(QStringLiteral("NOT_VAR")), QStringLiteral(" 2"));
        QCOMPARE(g.grid->footerText(QStringLiteral("BORC")), QStringLiteral("350,00"));
        QCOMPARE(g.grid->footerText(QStringLiteral("ALACAK")), QStringLiteral("400,00"));
        QCOMPARE(g.grid->footerText(QStringLiteral("BAKIYE")), QStringLiteral("50,00"));
        QCOMPARE(g.grid->footerText(QStringLiteral("DURUM")), QStringLiteral("  A"));

        g.dataset->locate(QStringLiteral("KOD"), QStringLiteral("C002"));
        g.dataset->edit();
        // C002 passes the topt filter; as the debit total moves from 350,00 to 550,01, its old
        // debit was 250,00. Now 550,01 - 400,00 = 150,01, so DURUM turns to B.
        g.dataset->setValue(QStringLiteral("BORC"), QVariant::fromValue(Decimal(45001, 2)));
        g.dataset->post();
        QCOMPARE(g.grid->footerText(QStringLiteral("BORC")), QStringLiteral("550,01"));
        QCOMPARE(g.grid->footerText(QStringLiteral("DURUM")), QStringLiteral("  B"));

        // Computed once per change, not once per signal.
        const int before = hookRuns;
        g.grid->clearFilter();
        // The short wait lets any queued recalculation run; a second hook run would mean a signal
        // was summarized on its own.
        QTest::qWait(10);
        QCOMPARE(hookRuns, before + 1);
        QCOMPARE(g.grid->footerText(QStringLiteral("NOT_VAR")), QStringLiteral(" 10"));
    }

    // The first page shows at once; the footer then fetches the rest in the background.
    void longListShowsFirstRowsFirst()
    {
        // The dataset fetches in batches of 100 from the line-item table.
        auto ds = m_db->dataset(QStringLiteral("select ID, AD, TUTAR from SATIR order by ID"), 100);
        DataGrid grid;
        Column amount{QStringLiteral("TUTAR"), QStringLiteral("Tutar"), 100, Band::Right};
        amount.summary = Summary::Sum;
        amount.summaryFormat = QStringLiteral(",0.00");
        grid.setColumns({{QStringLiteral("AD"), QStringLiteral("Ad")}, amount});
        // With a model batch of 100, the grid holds exactly 100 rows right after open.
        grid.model()->setFetchBatch(100);
        grid.setDataset(ds.get());
        grid.resize(400, 300);
        grid.show();
        ds->open();
        QCOMPARE(grid.model()->rowCount(), 100);
        // The Sum on TUTAR makes the footer fetch all 1000 rows; QTRY waits for that background
        // fetch before the total is read.
        QTRY_COMPARE(grid.model()->rowCount(), 1000);
        QCOMPARE(grid.footerText(QStringLiteral("TUTAR")), QStringLiteral("750.750,00"));

        // Without summaries nothing beyond what is on screen is fetched.
        auto plain = m_db->dataset(QStringLiteral("select ID, AD, TUTAR from SATIR order by ID"), 100);
        DataGrid list;
        list.setColumns({{QStringLiteral("AD"), QStringLiteral("Ad")}});
        list.model()->setFetchBatch(100);
        list.setDataset(plain.get());
        list.resize(400, 300);
        list.show();
        plain->open();
        QTest::qWait(50);
        // A 300-pixel-high view may pull the first page and one more at most, hence the bound of
        // 200.
        QVERIFY(list.model()->rowCount() <= 200);
    }

    void headerClicksSort()
    {
        AccountsGrid g(*m_db);
        // The focused record is set before sorting to check that it survives the reorder.
        g.dataset->locate(QStringLiteral("KOD"), QStringLiteral("C007"));
        clickHeader(*g.grid, QStringLiteral("UNVANI"));
        // One click sorts by title ascending in the Turkish alphabet, and C007 lands second.
        QCOMPARE(g.codes(), codes({9, 7, 3, 2, 6, 1, 5, 10, 4, 8}));
        // The focused account stays focused, wherever it now stands.
        QCOMPARE(g.grid->currentRow(), 1);
        QCOMPARE(g.dataset->field(QStringLiteral("KOD")).asString(), QStringLiteral("C007"));

        // A second click on the same header reverses the order.
        clickHeader(*g.grid, QStringLiteral("UNVANI"));
        QCOMPARE(g.codes(), codes({8, 4, 10, 5, 1, 6, 2, 3, 7, 9}));

        // State, then debit within each state (Ctrl+click adds a column).
        clickHeader(*g.grid, QStringLiteral("DURUM"));
        clickHeader(*g.grid, QStringLiteral("BORC"), Qt::ControlModifier);
        QCOMPARE(g.codes(), codes({8, 6, 1, 9, 2, 4, 7, 3, 10, 5}));
        // Ctrl+click on a key already in the sort flips its direction and keeps the key count at
        // two.
        clickHeader(*g.grid, QStringLiteral("BORC"), Qt::ControlModifier);
        QCOMPARE(g.codes(), codes({1, 6, 8, 7, 4, 2, 9, 5, 10, 3}));
        QCOMPARE(g.grid->sorting().size(), 2);
        // displayedOrder maps display rows to dataset rows; C001 leads, so the first entry is
        // dataset row 0.
        QVector<int> order = g.grid->displayedOrder();
        QCOMPARE(order.first(), 0); // C001 is the dataset's first row

        // Clearing brings back the dataset order, an identity map, while focus stays on C007, now
        // at display row 6.
        g.grid->clearSorting();
        QCOMPARE(g.codes(), codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        order = g.grid->displayedOrder();
        QCOMPARE(order, (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(g.dataset->field(QStringLiteral("KOD")).asString(), QStringLiteral("C007"));
        QCOMPARE(g.grid->currentRow(), 6);
    }

    void currentRowAndRecordMoveTogether()
    {
        AccountsGrid g(*m_db);
        // Grid rows are 0-based and recNo is 1-based: row 4 is record 5.
        g.grid->setCurrentRow(4);
        QCOMPARE(g.dataset->recNo(), 5);
        g.dataset->locate(QStringLiteral("KOD"), QStringLiteral("C008"));
        QCOMPARE(g.grid->currentRow(), 7);
        // Under the title sort display rows differ from dataset rows: C009 comes first and C008
        // last, at row 9.
        g.grid->sortBy(QStringLiteral("UNVANI"));
        g.dataset->locate(QStringLiteral("KOD"), QStringLiteral("C009"));
        QCOMPARE(g.grid->currentRow(), 0);
        g.grid->setCurrentRow(9);
        QCOMPARE(g.dataset->field(QStringLiteral("KOD")).asString(), QStringLiteral("C008"));

        // A click on a column that takes no focus selects the row, not the column.
        BandView *left = g.grid->bandView(Band::Left);
        const QModelIndex notes = g.grid->model()->index(2, g.grid->columnIndex(QStringLiteral("NOT_VAR")));
        // NOT_VAR lies in the left band; display row 2 under this sort is C003.
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(notes).center());
        QCOMPARE(g.grid->currentRow(), 2);
        // The click moves the row but leaves the current column on UNVANI, since NOT_VAR takes no
        // focus.
        QCOMPARE(left->currentIndex().column(), g.grid->columnIndex(QStringLiteral("UNVANI")));
        QCOMPARE(g.dataset->field(QStringLiteral("KOD")).asString(), QStringLiteral("C003"));
    }

    void enterDoubleClickAndMenu()
    {
        AccountsGrid g(*m_db);
        QSignalSpy activated(g.grid.get(), &DataGrid::rowActivated);
        QSignalSpy menuAsked(g.grid.get(), &DataGrid::contextMenuRequested);
        QMenu menu;
        menu.addAction(QStringLiteral("Cari Ekle"));
        g.grid->setContextMenu(&menu);
        BandView *middle = g.grid->bandView(Band::Middle);
        // Both Return and keypad Enter raise rowActivated.
        QTest::keyClick(middle, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QTest::keyClick(middle, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(activated.count(), 2);
        const QModelIndex third = g.grid->model()->index(2, g.grid->columnIndex(QStringLiteral("BORC")));
        BandView *right = g.grid->bandView(Band::Right);
        const QPoint at = right->visualRect(third).center();
        QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, at); // a double click starts as a click
        // The double click on row 2 of the right band activates it and moves the dataset to record
        // 3.
        QTest::mouseDClick(right->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(activated.count(), 3);
        QCOMPARE(g.dataset->recNo(), 3);
        // Emitting the band's signal directly, as a right click would; the grid reports it and
        // pops up the menu given to setContextMenu.
        Q_EMIT middle->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(menuAsked.count(), 1);
        QTRY_VERIFY(menu.isVisible());
        menu.close();

        // A filter matching no account leaves the grid with no rows.
        g.grid->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("yok böyle"));
        QTest::keyClick(middle, Qt::Key_Return);
        QCOMPARE(activated.count(), 3); // no row, no activation
    }

    void incrementalSearch()
    {
        AccountsGrid g(*m_db);
        BandView *middle = g.grid->bandView(Band::Middle);
        QCOMPARE(g.grid->currentRow(), 0);
        type(middle, QStringLiteral("i")); // İPEK, on the current row
        QCOMPARE(g.grid->currentRow(), 0);
        type(middle, QStringLiteral("r")); // "ir": not Irmak (ı), but irmik
        QCOMPARE(g.grid->currentRow(), 9);
        type(middle, QStringLiteral("x")); // nothing: the key is not taken
        QCOMPARE(g.grid->currentRow(), 9);
        // The failed x is dropped, so the search text stays ir.
        QCOMPARE(g.grid->searchText(), QStringLiteral("ir"));
        // One Backspace empties the whole search text, not just its last letter.
        QTest::keyClick(middle, Qt::Key_Backspace);
        QCOMPARE(g.grid->searchText(), QString());
        type(middle, QStringLiteral("ç")); // from the current row down, then from the top
        QCOMPARE(g.grid->currentRow(), 6);
        QCOMPARE(g.dataset->field(QStringLiteral("KOD")).asString(), QStringLiteral("C007"));
        // The search text becomes çı; no title matches, so the row stays on C007.
        type(middle, QStringLiteral("ı"));
        QCOMPARE(g.grid->currentRow(), 6); // "çı" finds nothing
        // After 30 ms without a key the search starts over; the 60 ms wait passes that, so Z
        // begins a new search and finds C008 at row 7.
        g.grid->setSearchTimeout(30);
        type(middle, QStringLiteral("ı"));
        QTest::qWait(60);
        type(middle, QStringLiteral("Z"));
        QCOMPARE(g.grid->currentRow(), 7);
        QCOMPARE(g.grid->searchText(), QStringLiteral("Z"));
    }

    void layoutRoundTrip()
    {
        // The layout file lives in a temporary directory removed when it goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("CariTanimlar"));
        {
            AccountsGrid g(*m_db);
            g.grid->setColumnVisible(QStringLiteral("KOD"), false);
            g.grid->setColumnWidth(QStringLiteral("UNVANI"), 333);
            // A header dragged within its band.
            GridHeader *header = g.grid->bandView(Band::Middle)->header();
            // Drags TARIH to UNVANI's place within the middle band.
            header->moveSection(header->visualIndex(g.grid->columnIndex(QStringLiteral("TARIH"))),
                                header->visualIndex(g.grid->columnIndex(QStringLiteral("UNVANI"))));
            g.grid->moveColumn(QStringLiteral("DURUM"), 0);
            g.grid->sortBy(QStringLiteral("BORC"), Qt::DescendingOrder);
            // The third argument adds UNVANI as a second key instead of replacing BORC.
            g.grid->sortBy(QStringLiteral("UNVANI"), Qt::AscendingOrder, true);
            g.grid->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("a"));
            g.grid->storeLayout(file);
        }
        AccountsGrid g(*m_db);
        QVERIFY(g.grid->restoreLayout(file));
        // visibleColumns lists fields in the restored order and leaves hidden KOD out.
        QCOMPARE(g.grid->visibleColumns(), (QStringList{"NOT_VAR", "TARIH", "UNVANI", "GRUP", "DURUM", "BORC", "ALACAK", "BAKIYE"}));
        QVERIFY(!g.grid->isColumnVisible(QStringLiteral("KOD")));
        QCOMPARE(g.grid->columnWidth(QStringLiteral("UNVANI")), 333);
        QCOMPARE(g.grid->bandView(Band::Middle)->columnWidth(g.grid->columnIndex(QStringLiteral("UNVANI"))), 333);
        // A hidden column keeps its design width of 120.
        QCOMPARE(g.grid->columnWidth(QStringLiteral("KOD")), 120);
        QCOMPARE(g.grid->sorting(), (QVector<QPair<QString, Qt::SortOrder>>{{"BORC", Qt::DescendingOrder}, {"UNVANI", Qt::AscendingOrder}}));
        // Under debit descending then title, C007 comes first; the filter on a is not restored, so
        // every row takes part.
        QCOMPARE(g.codes().first(), QStringLiteral("C007"));
        QCOMPARE(g.grid->filterText(QStringLiteral("UNVANI")), QString()); // filters are not kept
        // Hidden columns come back at their width.
        g.grid->setColumnVisible(QStringLiteral("KOD"), true);
        QCOMPARE(g.grid->bandView(Band::Middle)->columnWidth(g.grid->columnIndex(QStringLiteral("KOD"))), 120);
    }

    void unusableLayoutKeepsDesign_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing file") << QByteArray();
        // Cut off mid-array, so it does not parse.
        QTest::newRow("garbled") << QByteArray("{\"kind\": \"grid-layout\", \"columns\": [");
        // A version 2 file is turned down whole, and the next cases are well-formed but hold one
        // bad value each; every one must leave KOD visible, so nothing of the file applies.
        QTest::newRow("other version")
            << QByteArray(R"({"kind":"grid-layout","version":2,"columns":[{"field":"KOD","position":0,"width":50,"visible":false}]})");
        QTest::newRow("width not a number")
            << QByteArray(R"({"kind":"grid-layout","version":1,"columns":[{"field":"KOD","position":0,"width":"geniş","visible":false}]})");
        QTest::newRow("negative position")
            << QByteArray(R"({"kind":"grid-layout","version":1,"columns":[{"field":"KOD","position":-1,"width":50,"visible":false}]})");
        QTest::newRow("unknown sort")
            << QByteArray(R"({"kind":"grid-layout","version":1,"columns":[{"field":"KOD","position":0,"width":50,"visible":true,"sortIndex":0,"sort":"up"}]})");
        // Lacks the kind marker and uses name instead of field.
        QTest::newRow("another program's layout") << QByteArray(R"({"columns":[{"name":"KOD","width":50}]})");
    }
    void unusableLayoutKeepsDesign()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("CariTanimlar"));
        // Empty content writes no file, which is the missing-file case.
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        AccountsGrid g(*m_db);
        const QVariantMap design = g.grid->saveLayout();
        // restoreLayout returns false and the layout map must equal the design one, so nothing was
        // half applied.
        QVERIFY(!g.grid->restoreLayout(file));
        QCOMPARE(g.grid->saveLayout(), design);
        QVERIFY(g.grid->isColumnVisible(QStringLiteral("KOD")));
    }

    // A layout names a column as the grid does: case is ignored, the dotless
    // "ı" is no "i". An entry naming no column is passed over, its sort key
    // too, and the rest of the file still applies.
    void layoutFieldNamesMatchAsTheGridDoes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        // Width 333 means the entry found UNVANI; 250 is UNVANI's design width, kept when the
        // entry names no column.
        QTest::newRow("as declared") << QStringLiteral("UNVANI") << 333;
        QTest::newRow("lower case") << QStringLiteral("unvani") << 333;
        QTest::newRow("dotless i") << QStringLiteral("unvanı") << 250;
        QTest::newRow("dotted capital I") << QStringLiteral("UNVANİ") << 250;
        QTest::newRow("no such column") << QStringLiteral("ESKI_ALAN") << 250;
    }
    void layoutFieldNamesMatchAsTheGridDoes()
    {
        QFETCH(QString, field);
        QFETCH(int, width);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("CariTanimlar"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first entry carries the name under test with width 333 and a descending sort key;
        // the second hides KOD at width 50 and must apply whatever becomes of the first.
        f.write(QStringLiteral(R"({"kind":"grid-layout","version":1,"columns":[)"
                               R"({"field":"%1","position":0,"width":%2,"visible":true,"sortIndex":0,"sort":"desc"},)"
                               R"({"field":"KOD","position":0,"width":50,"visible":false}]})")
                    .arg(field)
                    .arg(333)
                    .toUtf8());
        f.close();
        AccountsGrid g(*m_db);
        // Whatever the reader hands the grid, the grid finds.
        const auto stored = layoutmap::read(*ui::LayoutFile::load(file), g.grid->columnOrder());
        QVERIFY(stored);
        for (const ColumnLayout &c : *stored)
            QVERIFY2(g.grid->columnIndex(c.field) >= 0, qPrintable(c.field));
        QVERIFY(g.grid->restoreLayout(file));
        QCOMPARE(g.grid->columnWidth(QStringLiteral("UNVANI")), width);
        // The sort key counts only when its column matched.
        QCOMPARE(g.grid->sorting().size(), width == 333 ? 1 : 0);
        QVERIFY(!g.grid->isColumnVisible(QStringLiteral("KOD")));
        QCOMPARE(g.grid->columnWidth(QStringLiteral("KOD")), 50);
    }

    // What goes to the spreadsheet: rows that pass the filter in the order shown,
    // visible columns with their captions, typed values.
    void exportTableFollowsTheScreen()
    {
        // Filters to the two topt accounts, hides KOD, moves TARIH first and sorts by debit
        // descending.
        AccountsGrid g(*m_db);
        g.grid->setFilterText(QStringLiteral("GRUP"), QStringLiteral("topt"));
        g.grid->setColumnVisible(QStringLiteral("KOD"), false);
        g.grid->moveColumn(QStringLiteral("TARIH"), 0);
        g.grid->sortBy(QStringLiteral("BORC"), Qt::DescendingOrder);
        const sheet::Table table = g.grid->exportTable();
        // Captions follow the visible order; the last header is DURUM's caption, a single space.
        QCOMPARE(table.headers, (QStringList{"Notlar", "Tarih", "Cari Ünvanı", "Grup", "Borç", "Alacak", "Bakiye", " "}));
        QCOMPARE(table.rows.size(), 2);
        // Debit descending puts Irmak Gıda (250,00) first and İPEK TEKSTİL (100,00) second.
        const QVector<QVariant> second = table.rows[1];
        QCOMPARE(second[0].toString(), QStringLiteral("Notu Var !"));
        // Values keep their types: a QDate, Decimals and text.
        QCOMPARE(second[1], QVariant(QDate(2024, 1, 15)));
        QCOMPARE(second[2].toString(), QStringLiteral("İPEK TEKSTİL LTD."));
        QCOMPARE(second[4].value<Decimal>(), Decimal(10000, 2));
        // The row's balance is exported signed, -300,00.
        QCOMPARE(second[6].value<Decimal>(), Decimal(-30000, 2));
        QCOMPARE(second[7].toString(), QStringLiteral("A"));
        QCOMPARE(table.rows[0][2].toString(), QStringLiteral("Irmak Gıda"));
        QCOMPARE(table.rows[0][0], QVariant(QString())); // no notes: an empty text, as on screen
        // The debit column's number format is written in spreadsheet form, #,##0.00.
        QCOMPARE(table.numberFormats.value(4), QStringLiteral("#,##0.00"));
    }

    void exportWritesTheChosenFile()
    {
        QTemporaryDir dir;
        AccountsGrid g(*m_db);
        g.grid->setFilterText(QStringLiteral("GRUP"), QStringLiteral("topt"));
        // An empty path from the chooser means Cancel: nothing is written and exportWithDialog
        // returns false.
        DataGrid::exportFileChooser = [] { return QString(); }; // Cancel
        QVERIFY(!g.grid->exportWithDialog());
        QVERIFY(QDir(dir.path()).isEmpty());

        const QString file = dir.filePath(QStringLiteral("cariler.xls"));
        DataGrid::exportFileChooser = [file] { return file; };
        // Captures the message shown after saving, checked below against the native path.
        ui::MessageRecorder recorder;
        QVERIFY(g.grid->exportWithDialog());
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(recorder.last().text, QStringLiteral("Dosya kaydedildi:\n") + QDir::toNativeSeparators(file));
#ifdef GRID_TEST_FREEXL
        const void *handle = nullptr;
        QCOMPARE(freexl_open(QFile::encodeName(file).constData(), &handle), FREEXL_OK);
        QCOMPARE(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
        unsigned int rows = 0;
        unsigned short columns = 0;
        QCOMPARE(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
        QCOMPARE(int(rows), 3);
        QCOMPARE(int(columns), 9);
        FreeXL_CellValue cell;
        QCOMPARE(freexl_get_cell_value(handle, 0, 1, &cell), FREEXL_OK);
        QCOMPARE(QString::fromUtf8(cell.value.text_value), QStringLiteral("Cari Ünvanı"));
        QCOMPARE(freexl_get_cell_value(handle, 2, 1, &cell), FREEXL_OK);
        QCOMPARE(QString::fromUtf8(cell.value.text_value), QStringLiteral("Irmak Gıda"));
        QCOMPARE(freexl_get_cell_value(handle, 2, 5, &cell), FREEXL_OK);
        QVERIFY(cell.type == FREEXL_CELL_DOUBLE || cell.type == FREEXL_CELL_INT);
        // The number may come back as a double or an integer cell; either must equal 250.
        QCOMPARE(cell.type == FREEXL_CELL_DOUBLE ? cell.value.double_value : double(cell.value.int_value), 250.0);
        QCOMPARE(freexl_get_cell_value(handle, 1, 4, &cell), FREEXL_OK);
        // Dates are stored as date cells, which freexl hands back as yyyy-mm-dd text.
        QCOMPARE(int(cell.type), int(FREEXL_CELL_DATE));
        QCOMPARE(QString::fromUtf8(cell.value.text_value), QStringLiteral("2024-01-15"));
        freexl_close(handle);
#endif
    }

    void customizationShowsAndHidesColumns()
    {
        AccountsGrid g(*m_db);
        // The box lists every column by caption, hidden or not, with a check mark for visibility.
        ColumnCustomizationBox *box = g.grid->showCustomization();
        QVERIFY(box->isVisible());
        QListWidget *list = box->list();
        QCOMPARE(list->count(), g.grid->columnCount());
        QCOMPARE(list->item(0)->text(), QStringLiteral("Notlar"));
        QListWidgetItem *code = list->findItems(QStringLiteral("Cari Kodu"), Qt::MatchExactly).value(0);
        QVERIFY(code);
        QCOMPARE(code->checkState(), Qt::Checked);
        // Unchecking an item hides the column in the grid, in its band view and its filter entry.
        code->setCheckState(Qt::Unchecked);
        QVERIFY(!g.grid->isColumnVisible(QStringLiteral("KOD")));
        QVERIFY(g.grid->bandView(Band::Middle)->isColumnHidden(g.grid->columnIndex(QStringLiteral("KOD"))));
        QVERIFY(!g.grid->filterEditor(QStringLiteral("KOD"))->isVisible());
        // Showing the column through the grid checks its list item again.
        g.grid->setColumnVisible(QStringLiteral("KOD"), true);
        code = list->findItems(QStringLiteral("Cari Kodu"), Qt::MatchExactly).value(0);
        QCOMPARE(code->checkState(), Qt::Checked);
    }

    // The fixed bands keep their place while the middle scrolls sideways; rows stay level.
    void bandsScrollTogether()
    {
        auto ds = m_db->dataset(QStringLiteral("select ID, AD, TUTAR from SATIR order by ID"));
        DataGrid grid;
        // Left, middle and right bands get one column each; the middle column at 1500 is wider
        // than the 600-pixel grid, so it scrolls sideways.
        grid.setColumns({{QStringLiteral("ID"), QStringLiteral("No"), 60, Band::Left},
                         {QStringLiteral("AD"), QStringLiteral("Ad"), 1500},
                         {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), 90, Band::Right}});
        grid.setDataset(ds.get());
        grid.resize(600, 300);
        grid.show();
        ds->open();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        BandView *left = grid.bandView(Band::Left);
        BandView *middle = grid.bandView(Band::Middle);
        BandView *right = grid.bandView(Band::Right);
        // A fixed band is exactly as wide as its columns.
        QCOMPARE(left->width(), 60);
        QCOMPARE(right->width(), 90);
        // Vertical scrolling in any band moves the others to the same value, keeping rows level.
        middle->verticalScrollBar()->setValue(300);
        QCOMPARE(left->verticalScrollBar()->value(), 300);
        QCOMPARE(right->verticalScrollBar()->value(), 300);
        QCOMPARE(left->rowAt(0), middle->rowAt(0));
        right->verticalScrollBar()->setValue(20); // the wheel over a fixed band
        QCOMPARE(middle->verticalScrollBar()->value(), 20);
        // Horizontal scrolling moves only the middle header; the fixed bands stay at offset 0.
        middle->horizontalScrollBar()->setValue(700);
        QCOMPARE(middle->header()->offset(), 700);
        QCOMPARE(left->header()->offset(), 0);
        QCOMPARE(right->header()->offset(), 0);
    }
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test,
// with init and cleanup around it.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
