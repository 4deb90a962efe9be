// The account search window on a real company database.
#include "CompanyFixture.h"

#include "AccountSearch.h"
#include "BandView.h"
#include "DataGrid.h"
#include "MessageRecorder.h"
#include "Db.h"
#include "TFrm_Cari_Arama.h"
#include "TFrm_Cari_Kart.h"
#include "TFrm_DataModule.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace db;
using accounts::SearchMode;

namespace {
// A title of 150 'Z' letters, stored as account 12 with code C12. It is the only title the search
// rows "whole longest title" and "longer than any title" (151 letters) are aimed at, and it also
// turns up under the code search "c1".
const QString kLongTitle = QString(150, QLatin1Char('Z'));
}

// Qt Test class that drives TFrm_Cari_Arama against a company database. Every slot starts from the
// twelve accounts that init() writes, and the search mode and chosen flag are reset to their
// neutral values.
class TestCariArama : public QObject
{
    Q_OBJECT
private:
    // Built once in initTestCase and reset in init, so each test sees the same groups and accounts
    // and never sees rows left behind by an earlier test.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Returns the ID of the account whose UNVANI equals title exactly. It reads through the
    // module's IBTransaction, so it also sees rows that transaction has posted but not committed.
    int accountId(const QString &title)
    {
        return Query::scalar(dm()->IBTransaction, QStringLiteral("select ID from CARI_KART where UNVANI = :T"),
                             {{QStringLiteral("T"), title}})
            .toInt();
    }

    // Collects UNVANI from each row of Tbl_Cari_Arama in the order the dataset holds them. Callers
    // that only care which titles are listed sort the result before comparing.
    QStringList listedTitles()
    {
        QStringList titles;
        Dataset *list = dm()->Tbl_Cari_Arama;
        for (int r = 0; r < list->recordCount(); ++r)
            titles << list->rowValue(r, QStringLiteral("UNVANI")).toString();
        return titles;
    }

    // Movements as a reader outside the program's transactions sees them.
    int committedMovements()
    {
        // Opens its own Database on the same file with its own Transaction. Rows the program
        // posted in IBTransaction but did not commit stay invisible here, so a count of 1 there
        // and 0 here means the row is posted but uncommitted.
        Database reader;
        reader.setFileName(dm()->IBDatabase->fileName());
        reader.open();
        Transaction tr(&reader);
        return Query::scalar(&tr, QStringLiteral("select count(*) from CARI_HAREKET")).toInt();
    }

    // Sets accounts::searchMode before the window is built, because the tests inspect the window's
    // state straight after show. Returns nullptr if the window is never exposed, and each caller
    // turns that into a failure with QVERIFY(w).
    std::unique_ptr<TFrm_Cari_Arama> openWindow(SearchMode mode)
    {
        accounts::searchMode = mode;
        auto w = std::make_unique<TFrm_Cari_Arama>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // The modal search of the public entry, driven from inside its event loop.
    bool searchModally(SearchMode mode, const std::function<void(TFrm_Cari_Arama *)> &drive)
    {
        // searchAccount blocks in a modal loop, and this zero timer fires inside that loop. It
        // finds the modal search window, runs drive on it, and closes the window if it is still
        // open so that searchAccount can return. The QPointer goes null once the window is
        // deleted.
        QPointer<TFrm_Cari_Arama> seen;
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<TFrm_Cari_Arama *>(QApplication::activeModalWidget());
            if (!seen)
                return;
            drive(seen);
            if (seen && seen->isVisible())
                seen->close();
        });
        const bool chosen = accounts::searchAccount(mode);
        // Flushes pending deleteLater calls so the window, if it was scheduled for deletion, is
        // really gone before seen is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_lastWindowFreed = seen.isNull();
        return chosen;
    }
    // Written only by searchModally; true means the search window no longer exists after
    // searchAccount returned.
    bool m_lastWindowFreed = false;

    // Key by key, as the user types (Turkish letters included).
    static void type(QWidget *target, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    // Sets the whole text in one step instead of key by key, so the list is filtered once before
    // the choice is made.
    static void pick(TFrm_Cari_Arama *w, const QString &typed)
    {
        w->Edit1->setText(typed);
    }

private Q_SLOTS:
    // One fixture for the whole class; init() resets its contents before each slot.
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    // Clears the global search state so a failed test cannot leak a mode, chosen flag or group
    // preset into the next one. It then writes two groups, accounts 1–3 in group 1 and 4–12 in
    // group 2. The doubled quote in 'O''Brien Ltd' stores O'Brien Ltd. The generator is set to
    // 100, so accounts the window creates get IDs above 100.
    void init()
    {
        m_company->reset();
        accounts::searchMode = SearchMode::None;
        accounts::accountChosen = false;
        TFrm_Cari_Kart::groupPreset = false;
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, -1, 'Tedarikçiler'); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (1, 'İPEK TEKSTİL', 'C1', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (2, 'ipek kumaş', 'C2', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (3, 'Işık Ltd', 'C3', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (4, 'ışık market', 'C4', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (5, 'O''Brien Ltd', 'C5', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (6, 'Obi Market', 'C6', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (7, 'A_B Ticaret', 'C7', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (8, 'AXB Ticaret', 'C8', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (9, '%50 Kampanya', 'C9', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (10, 'Çiçekçi', 'C10', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (11, 'Cem Yapı', 'C11', 2); "
            "end"));
        // The long title goes in as a bound parameter rather than as text inside the block.
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, UNVANI, CARI_KODU, CARI_GRUP_ID) values (12, :T, 'C12', 2)"),
                        {{QStringLiteral("T"), kLongTitle}});
        m_company->exec(QStringLiteral("set generator GEN_CARI_KART_ID to 100"));
    }

    void showsEveryAccountByTitleAndStartsInTheSearchBox()
    {
        // Set to true so the check after opening proves that opening the window clears it.
        accounts::accountChosen = true; // left over from an earlier search
        auto w = openWindow(SearchMode::Locate);
        QVERIFY(w);
        QVERIFY(!accounts::accountChosen);
        QCOMPARE(w->windowTitle(), QStringLiteral("Cari Hesap Arama"));
        QCOMPARE(w->size(), QSize(537, 465));
        // QTRY_COMPARE, because focus reaches Edit1 only after events are processed.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Edit1));
        QCOMPARE(dm()->Tbl_Cari_Arama->recordCount(), 12);
        QVERIFY(w->Sec->isEnabled());
        // Turkish alphabet: C before Ç.
        const QStringList titles = listedTitles();
        // The list follows the Turkish alphabet, so "Cem Yapı" comes before "Çiçekçi", even though
        // Ç sorts after every plain letter by code point.
        QVERIFY(titles.indexOf(QStringLiteral("Cem Yapı")) < titles.indexOf(QStringLiteral("Çiçekçi")));
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("UNVANI")), QStringLiteral("Kayıt Sayısı : 12"));
    }

    void searchesAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Letter case does not matter, the Turkish way: ı/I and i/İ are pairs, i and I
        // are different letters.
        QTest::newRow("lower i") << "ipek" << QStringList{"İPEK TEKSTİL", "ipek kumaş"};
        // The dotted capital İ is the upper case of i, so it finds both ipek titles.
        QTest::newRow("dotted capital İ") << "İPEK" << QStringList{"İPEK TEKSTİL", "ipek kumaş"};
        QTest::newRow("dotless ı") << "ı" << QStringList{"Işık Ltd", "ışık market"};
        QTest::newRow("capital I") << "I" << QStringList{"Işık Ltd", "ışık market"};
        QTest::newRow("lower case finds capitals") << "obi" << QStringList{"Obi Market"};
        QTest::newRow("ç finds Ç, c does not") << "çiç" << QStringList{"Çiçekçi"};
        QTest::newRow("c is not ç") << "ce" << QStringList{"Cem Yapı"};
        // Codes match by their beginning too: "c1" hits C1, C10, C11 and C12, which are accounts
        // 1, 10, 11 and 12.
        QTest::newRow("codes too, in any case") << "c1" << QStringList{"İPEK TEKSTİL", "Çiçekçi", "Cem Yapı", kLongTitle};
        // Only the start of a title or code matches, so "Ltd" inside "Işık Ltd" is not found.
        QTest::newRow("beginning only") << "Ltd" << QStringList{};
        QTest::newRow("apostrophe") << "O'B" << QStringList{"O'Brien Ltd"};
        QTest::newRow("apostrophe alone") << "'" << QStringList{};
        // A leading % stands for any text, so "%Market" reaches "Obi Market" and, ignoring case,
        // "ışık market".
        QTest::newRow("percent is a wildcard") << "%Market" << QStringList{"Obi Market", "ışık market"};
        // _ stands for exactly one letter, so "A_B" also lists "AXB Ticaret".
        QTest::newRow("underscore is one letter") << "A_B" << QStringList{"A_B Ticaret", "AXB Ticaret"};
        // The text of these two rows is searched for as typed. The account count checked at the
        // end of searchesAsTyped proves that no statement inside the text ran.
        QTest::newRow("injection") << "' or 1=1 --" << QStringList{};
        QTest::newRow("statement end") << "x'; delete from CARI_KART; --" << QStringList{};
        QTest::newRow("whole longest title") << kLongTitle << QStringList{kLongTitle};
        // 151 letters is longer than any stored title, so nothing is listed.
        QTest::newRow("longer than any title") << kLongTitle + u'z' << QStringList{};
        QTest::newRow("no match") << "Yok" << QStringList{};
    }

    // For each row, types the text key by key and checks four things: the box keeps the text
    // unchanged, the listed titles equal the expected set, the Sec button is enabled exactly when
    // something is listed, and the footer shows the row count.
    void searchesAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        auto w = openWindow(SearchMode::Locate);
        QVERIFY(w);
        w->Edit1->setFocus();
        type(w->Edit1, typed);
        // The apostrophe and the injection rows would show a mismatch here if any keystroke were
        // dropped or altered.
        QCOMPARE(w->Edit1->text(), typed);
        QStringList titles = listedTitles();
        titles.sort();
        found.sort();
        QCOMPARE(titles, found);
        QCOMPARE(w->Sec->isEnabled(), !found.isEmpty());
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("UNVANI")), QStringLiteral("Kayıt Sayısı : %1").arg(found.size()));
        // Nothing typed reaches the statement.
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_KART")).toInt(), 12);
    }

    // After a search with no result, clearing the box must bring back all twelve accounts and
    // enable Sec again.
    void erasingTheTextListsEveryTitledAccountAgain()
    {
        auto w = openWindow(SearchMode::Locate);
        QVERIFY(w);
        w->Edit1->setText(QStringLiteral("Yok"));
        QVERIFY(!w->Sec->isEnabled());
        w->Edit1->clear();
        QCOMPARE(dm()->Tbl_Cari_Arama->recordCount(), 12);
        QVERIFY(w->Sec->isEnabled());
    }

    // The accounts page stands on group 1. "O'Brien" is account 5 in group 2, so choosing it must
    // move the group tree to group 2 and the list to row 5. searchAccount returns false in Locate
    // mode, the mode goes back to None and the search dataset is closed.
    void locateMovesGroupTreeAndList()
    {
        // The accounts page with its group tree, standing on group 1.
        dm()->Tbl_Cari_Grup_Liste->open();
        dm()->Tbl_Cari_Liste->open();
        QVERIFY(dm()->Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_ID"), 1));
        const bool chosen = searchModally(SearchMode::Locate, [](TFrm_Cari_Arama *w) {
            pick(w, QStringLiteral("O'Brien"));
            w->Sec->click();
        });
        QVERIFY(!chosen); // the chosen flag is only for new movements
        QVERIFY(m_lastWindowFreed);
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->field(QStringLiteral("PR_ID")).asInteger(), 2);
        QCOMPARE(dm()->Tbl_Cari_Liste->field(QStringLiteral("ID")).asInteger(), 5);
        QCOMPARE(accounts::searchMode, SearchMode::None);
        QVERIFY(!dm()->Tbl_Cari_Arama->isActive());
    }

    // With the group list never opened and the list holding all accounts ordered by ID, choosing
    // "Çiçek" must move the list onto account 10 without opening the group list.
    void locateInTheListOfAllAccounts()
    {
        // "Tümünü Göster": the group list is closed, the list holds every account.
        dm()->Tbl_Cari_Liste->setSelectSql(QStringLiteral("select CARI_KART.* from CARI_KART ORDER BY CARI_KART.ID"));
        dm()->Tbl_Cari_Liste->open();
        auto w = openWindow(SearchMode::Locate);
        QVERIFY(w);
        w->Edit1->setText(QStringLiteral("Çiçek"));
        w->Sec->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!dm()->Tbl_Cari_Grup_Liste->isActive());
        QCOMPARE(dm()->Tbl_Cari_Liste->field(QStringLiteral("ID")).asInteger(), 10);
    }

    // Each row gives the mode, whether the movement list is pointed at the latest movements first,
    // and the expected ISLEM_YERI and EVRAK_TIPI; a null QVariant means EVRAK_TIPI stays null.
    void newMovementIsPostedUncommitted_data()
    {
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<bool>("movementsOpen");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QVariant>("documentType");
        QTest::newRow("plain movement") << SearchMode::NewMovement << true << "CH" << QVariant();
        QTest::newRow("invoice") << SearchMode::NewInvoice << true << "F" << QVariant(QStringLiteral("FATURA"));
        QTest::newRow("movement list closed") << SearchMode::NewMovement << false << "CH" << QVariant();
    }

    // "ipek" lists accounts 1 and 2, and Sec takes the row the list stands on, which must be
    // account 2. The new movement gets a positive ID and today's date. It is visible in
    // IBTransaction but not to an outside reader, so it is posted but not committed.
    void newMovementIsPostedUncommitted()
    {
        QFETCH(SearchMode, mode);
        QFETCH(bool, movementsOpen);
        QFETCH(QString, place);
        QFETCH(QVariant, documentType);
        // Without this call the movement list is never opened, which is the third data row.
        if (movementsOpen)
            dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        const bool chosen = searchModally(mode, [](TFrm_Cari_Arama *w) {
            pick(w, QStringLiteral("ipek"));
            w->Sec->click();
        });
        QVERIFY(chosen);
        QVERIFY(accounts::accountChosen);
        QVERIFY(m_lastWindowFreed);
        QCOMPARE(accounts::searchMode, SearchMode::None);
        Dataset *mv = dm()->Tbl_Cari_Hareket;
        QVERIFY(mv->field(QStringLiteral("ID")).asInteger() > 0);
        QCOMPARE(mv->field(QStringLiteral("CARI_KART_ID")).asInteger(), 2);
        QCOMPARE(mv->field(QStringLiteral("TARIH")).asDate(), QDate::currentDate());
        QCOMPARE(mv->field(QStringLiteral("ISLEM_YERI")).asString(), place);
        QCOMPARE(mv->field(QStringLiteral("EVRAK_TIPI")).value().isNull(), documentType.isNull());
        if (!documentType.isNull())
            QCOMPARE(mv->field(QStringLiteral("EVRAK_TIPI")).asString(), documentType.toString());
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 1);
        QCOMPARE(committedMovements(), 0);
    }

    // Two choices of "Obi" in NewMovement mode must post two movements for account 6 with
    // different IDs, and neither of them may be committed.
    void newMovementTwiceMakesTwoMovements()
    {
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        auto choose = [](TFrm_Cari_Arama *w) {
            pick(w, QStringLiteral("Obi"));
            w->Sec->click();
        };
        QVERIFY(searchModally(SearchMode::NewMovement, choose));
        const int first = dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger();
        QVERIFY(searchModally(SearchMode::NewMovement, choose));
        QVERIFY(dm()->Tbl_Cari_Hareket->field(QStringLiteral("ID")).asInteger() != first);
        QCOMPARE(Query::scalar(dm()->IBTransaction,
                               QStringLiteral("select count(*) from CARI_HAREKET where CARI_KART_ID = 6"))
                     .toInt(),
                 2);
        QCOMPARE(committedMovements(), 0);
    }

    // way picks how the window is closed: 0 is the Kapat button, 1 is Esc in the search box, 2 is
    // Esc in the grid's middle band.
    void closingWithoutChoosingLeavesNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Kapat") << 0;
        QTest::newRow("Esc in the search box") << 1;
        QTest::newRow("Esc in the grid") << 2;
    }

    // Closing a NewInvoice search without choosing must return false, free the window, reset the
    // mode, close the search dataset and post no movement. The flag is set to true beforehand so
    // it is already true when the search starts.
    void closingWithoutChoosingLeavesNothing()
    {
        QFETCH(int, way);
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        accounts::accountChosen = true;
        const bool chosen = searchModally(SearchMode::NewInvoice, [way](TFrm_Cari_Arama *w) {
            pick(w, QStringLiteral("ipek"));
            if (way == 0)
                w->Kapat->click();
            else if (way == 1)
                QTest::keyClick(w->Edit1, Qt::Key_Escape);
            else
                QTest::keyClick(w->cxGrid1->bandView(grid::Band::Middle), Qt::Key_Escape);
            // QVERIFY returns from this lambda only; searchModally then closes the window if it is
            // still open.
            QVERIFY(!w->isVisible());
        });
        QVERIFY(!chosen);
        QVERIFY(m_lastWindowFreed);
        QCOMPARE(accounts::searchMode, SearchMode::None);
        QVERIFY(!dm()->Tbl_Cari_Arama->isActive());
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 0);
    }

    void keysLeadFromTheSearchBoxToTheChoice_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }

    // Enter or Down moves focus from the search box into the grid without choosing anything.
    // Return in the grid then chooses "Cem", account 11, and closes the window.
    void keysLeadFromTheSearchBoxToTheChoice()
    {
        QFETCH(int, key);
        dm()->Tbl_Cari_Grup_Liste->open();
        dm()->Tbl_Cari_Liste->open();
        auto w = openWindow(SearchMode::Locate);
        QVERIFY(w);
        type(w->Edit1, QStringLiteral("Cem"));
        QTest::keyClick(w->Edit1, Qt::Key(key));
        QVERIFY(w->isVisible());
        QWidget *focus = QApplication::focusWidget();
        // Any widget inside the grid counts, because the focused part may be one of its band
        // views.
        QVERIFY(focus && w->cxGrid1->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(dm()->Tbl_Cari_Liste->field(QStringLiteral("ID")).asInteger(), 11);
    }

    // "O" lists account 5 and then account 6. Double-clicking the second row's first visible cell
    // must close the window and post a movement for account 6.
    void doubleClickChoosesTheRow()
    {
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        auto w = openWindow(SearchMode::NewInvoice);
        QVERIFY(w);
        type(w->Edit1, QStringLiteral("O"));
        QCOMPARE(listedTitles(), (QStringList{QStringLiteral("O'Brien Ltd"), QStringLiteral("Obi Market")}));
        grid::BandView *rows = w->cxGrid1->bandView(grid::Band::Middle);
        int column = 0;
        // Skips hidden columns so that the click lands on a cell the view actually shows.
        while (rows->isColumnHidden(column))
            ++column;
        const QRect second = rows->visualRect(rows->model()->index(1, column));
        // The single click first makes the second row current, and the double click then chooses
        // it.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(!w->isVisible());
        QVERIFY(accounts::accountChosen);
        QCOMPARE(dm()->Tbl_Cari_Hareket->field(QStringLiteral("CARI_KART_ID")).asInteger(), 6);
    }

    // With no row listed, neither Enter in the box nor Enter on whatever then holds focus may
    // close the window, set the chosen flag or post a movement.
    void enterInAnEmptyGridDoesNothing()
    {
        dm()->pointMovementsToLatest(TFrm_DataModule::kLatestMovementsSql);
        auto w = openWindow(SearchMode::NewMovement);
        QVERIFY(w);
        type(w->Edit1, QStringLiteral("Yok"));
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(w->isVisible());
        QVERIFY(!accounts::accountChosen);
        QCOMPARE(Query::scalar(dm()->IBTransaction, QStringLiteral("select count(*) from CARI_HAREKET")).toInt(), 0);
    }

    // With no mode, Sec must neither close the window nor move the group list off group 1 nor set
    // the chosen flag.
    void choosingWithoutAModeDoesNothing()
    {
        dm()->Tbl_Cari_Grup_Liste->open();
        dm()->Tbl_Cari_Liste->open();
        auto w = openWindow(SearchMode::None);
        QVERIFY(w);
        w->Edit1->setText(QStringLiteral("O'B"));
        w->Sec->click();
        QVERIFY(w->isVisible());
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->field(QStringLiteral("PR_ID")).asInteger(), 1);
        QVERIFY(!accounts::accountChosen);
    }

    // CariEkle opens the account card modally. The timer inspects the card's new row: its ID comes
    // from the generator and its group is empty because groupPreset is false. It presses Kaydet,
    // which is refused with a message, and then Vazgeç. The search list and the window must stay
    // as they were.
    void addAccountOpensTheCardWithoutPresetGroup()
    {
        auto w = openWindow(SearchMode::NewMovement);
        QVERIFY(w);
        w->Edit1->setText(QStringLiteral("ipek k"));
        // Records the messages shown while it lives, so the refusal text can be checked without a
        // real box.
        ui::MessageRecorder messages;
        QPointer<TFrm_Cari_Kart> card;
        QVariant newId, newGroup;
        QTimer::singleShot(0, this, [&] {
            card = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
            if (!card)
                return;
            newId = dm()->Tbl_Cari_Kart->value(QStringLiteral("ID"));
            newGroup = dm()->Tbl_Cari_Kart->value(QStringLiteral("CARI_GRUP_ID"));
            card->cxButton2->click(); // "Kaydet" wants a group
            card->cxButton3->click(); // "Vazgeç"
        });
        w->CariEkle->click();
        QVERIFY(card.isNull() || !card->isVisible());
        // init set the generator to 100.
        QVERIFY(newId.toInt() > 100); // posted with a key from the generator
        QVERIFY(newGroup.isNull());
        QCOMPARE(messages.last().text, QStringLiteral("Bir cari grup seçiniz."));
        // The search list stays as it was, and so does the window.
        QCOMPARE(listedTitles(), QStringList{QStringLiteral("ipek kumaş")});
        QVERIFY(w->isVisible());
    }

    // Types "I" and clears it again, so the saved image shows the full list after a round trip
    // through the search.
    void screenshot()
    {
        auto w = openWindow(SearchMode::Locate);
        QVERIFY(w);
        type(w->Edit1, QStringLiteral("I"));
        w->Edit1->clear();
        QVERIFY(w->grab().save(QStringLiteral("/tmp/arama.png")));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the slots; the moc include
// builds the Q_OBJECT code for this class.
QTEST_MAIN(TestCariArama)
#include "tst_tfrm_cari_arama.moc"
