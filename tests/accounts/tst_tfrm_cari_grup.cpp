// The account group editor and the group transfer on a real company database:
// adding beside and below, renaming, the deletion checks, "Kaydet" and every
// way of leaving without it; single and whole-group moves, the same-group
// message, the filter, and a refused move that moves nothing.
#include "CompanyFixture.h"

#include "BandView.h"

#include "AccountGroups.h"
#include "DataGrid.h"
#include "Db.h"
#include "GroupTree.h"
#include "MessageRecorder.h"
#include "TFrm_Cari_Grup.h"
#include "TFrm_Cari_Grup_Aktar.h"
#include "TFrm_DataModule.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace db;

// Each slot runs on the company database that init rebuilds, so no test depends on what an earlier
// one posted, committed or left open.
class TestCariGrup : public QObject
{
    Q_OBJECT
private:
    // Built once for the whole run in initTestCase and reset in init before every test; all
    // database access in the helpers goes through it.
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    QVariant committed(const QString &sql) const { return m_company->committed(sql); }
    // Queries inside IBTransaction1, so it also sees rows the windows have posted but not
    // committed; set against committed, it tells what "Kaydet", "Vazgeç" or a transfer really
    // stored.
    QVariant pending(const QString &sql) { return Query::scalar(dm()->IBTransaction1, sql); }

    // The groups as "id:parent:name" in key order, as the edit transaction sees them
    // (or as committed).
    QStringList groupRows(bool committedOnly = false)
    {
        // Firebird's list() joins the rows with '|', and coalesce turns a NULL parent or name into
        // an empty field: seeded group 1 reads "1:-1:Müşteriler", group 3 reads "3::Tedarikçiler",
        // and a new unnamed first-level group reads "6::".
        const QString sql = QStringLiteral("select list(PR_ID || ':' || coalesce(PR_PARENT, '') || ':' || "
                                           "coalesce(PR_NAME, ''), '|') from (select * from CARI_GRUP order by PR_ID)");
        const QVariant v = committedOnly ? committed(sql) : pending(sql);
        // Over an empty table list() yields NULL, which becomes an empty list rather than a list
        // holding one empty string.
        return values::isNull(v) ? QStringList() : values::toText(v).split(u'|');
    }

    // The tree as shown: "name(children...)" of each first-level node.
    static QString shape(QTreeWidgetItem *item)
    {
        // Unnamed nodes contribute empty text, so a new group beside Toptan makes
        // "Müşteriler(Toptan,)".
        QString s = item->text(0);
        if (item->childCount()) {
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children << shape(item->child(i));
            s += u'(' + children.join(u',') + u')';
        }
        return s;
    }
    static QString shape(QTreeWidget *tree)
    {
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << shape(tree->topLevelItem(i));
        // First-level nodes are joined by single spaces, so an unnamed node at the end leaves a
        // trailing space, as in "Boş ".
        return top.join(u' ');
    }

    static void focus(accounts::GroupTree *tree, qint64 id)
    {
        QTreeWidgetItem *item = tree->itemFor(id);
        QVERIFY(item);
        // Setting the current item is how every test picks the group that the window's actions and
        // buttons act on.
        tree->setCurrentItem(item);
    }

    static void show(QDialog &w)
    {
        w.show();
        // Waiting for exposure means the key and mouse events sent next reach a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    QStringList accountsOf(int group)
    {
        // Reads the committed titles of one group in ID order; a group with no accounts gives an
        // empty list, so tests can compare it with QStringList().
        const QVariant v = committed(QStringLiteral("select list(UNVANI, ',') from (select UNVANI from CARI_KART "
                                                    "where CARI_GRUP_ID = %1 order by ID)").arg(group));
        return values::isNull(v) ? QStringList() : values::toText(v).split(u',');
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        // Group 1 has parent -1 and groups 3 and 4 have NULL, yet all three appear on the first
        // level of the tree. The generator is set to 4, so the next group created is 5, which the
        // tests below count on. Set generator runs through execute statement because the block
        // cannot hold it directly.
        m_company->reset();
        // Müşteriler (1) with Toptan (2) under it, Tedarikçiler (3), Boş (4).
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 1, 'Toptan'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (3, null, 'Tedarikçiler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (4, null, 'Boş'); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (10, 'Akın', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (11, 'Bora', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (12, 'Cem', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (13, 'Deniz', 2); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (14, 'Ece', 3); "
            "execute statement 'set generator GEN_CARI_GRUP_ID to 4'; "
            "end"));
        // The accounts page as it stands: its groups and the accounts of the first one.
        dm()->Tbl_Cari_Grup_Liste->open();
        // Opened after the group list, it holds the accounts of the current group 1: Akın, Bora
        // and Cem.
        dm()->Tbl_Cari_Liste->open();
    }

    // --- the group editor

    void editorShowsTheTreeAndItsCommands()
    {
        TFrm_Cari_Grup w;
        show(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Cari Grup - İşlemler"));
        QCOMPARE(w.size(), QSize(367, 458));
        // With no close button and Esc ignored, the window can be left only through its buttons.
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QStringList entries;
        // Separators are written as "-", so the menu's order and grouping are checked in one
        // comparison.
        for (QAction *a : w.islemlerMenu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, (QStringList{"Grup Ekle", "Alt Grup Ekle", "-", "Grup Sil"}));
        QCOMPARE(w.btnIslemler->text(), QStringLiteral("İşlemler"));
        QCOMPARE(shape(w.cxDBTreeList1), QStringLiteral("Müşteriler(Toptan) Tedarikçiler Boş"));
        // Esc does not leave the window.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        // cxButton2 is "Vazgeç", which every editor test uses to leave, so the pending changes are
        // undone before the next test.
        w.cxButton2->click();
    }

    void addsBesideAndBelowThenSaves()
    {
        ui::MessageRecorder recorder;
        TFrm_Cari_Grup w;
        show(w);
        // Beside a sub-group: under the same parent; beside a first-level group: first level.
        focus(w.cxDBTreeList1, 2);
        w.GrupEkle->trigger();
        // The new group takes 5 from the generator and gets parent 1 like its sibling Toptan. It
        // also becomes the focused node, which is why focus is set again before each later step.
        QCOMPARE(w.cxDBTreeList1->focusedGroup(), std::optional<qint64>(5));
        focus(w.cxDBTreeList1, 3);
        w.GrupEkle->trigger();
        // Below the same group twice: two sibling sub-groups, both still without a name.
        focus(w.cxDBTreeList1, 3);
        w.AltGrupEkle->trigger();
        focus(w.cxDBTreeList1, 3);
        w.AltGrupEkle->trigger();
        // mid(4) skips the seeded rows. Group 6, added beside first-level group 3, gets a NULL
        // parent, not -1; groups 7 and 8 both hang under 3.
        QCOMPARE(groupRows().mid(4), (QStringList{"5:1:", "6::", "7:3:", "8:3:"}));
        // The name editor of the new node is open; what is typed there names the group.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("Yurt Dışı"));
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY polls, since the typed name reaches the row only after Return is handled.
        QTRY_COMPARE(groupRows().last(), QStringLiteral("8:3:Yurt Dışı"));
        QCOMPARE(shape(w.cxDBTreeList1), QStringLiteral("Müşteriler(Toptan,) Tedarikçiler(,Yurt Dışı) Boş "));
        // Nothing is committed before "Kaydet".
        QCOMPARE(groupRows(true).size(), 4);
        // Moving the page's group cursor to the last row lets the check below show that saving
        // re-read the list and went back to the first group.
        dm()->Tbl_Cari_Grup_Liste->last();
        w.cxButton1->click();
        QVERIFY(!w.isVisible());
        // cxButton1 is "Kaydet"; it commits all four new groups at once: 4 seeded + 4 added = 8.
        QCOMPARE(groupRows(true).size(), 8);
        QVERIFY(recorder.messages().isEmpty());
        // The page's groups were read again, the first one current, its accounts listed.
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->recordCount(), 8);
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->recNo(), 1);
        QVERIFY(dm()->Tbl_Cari_Liste->isActive());
        // Three accounts: those of group 1, the first group, not of the group the cursor was moved
        // to.
        QCOMPARE(dm()->Tbl_Cari_Liste->recordCount(), 3);
    }

    void subGroupOnAnEmptyTreeGoesOnTheFirstLevel()
    {
        // Accounts are detached first so the group table can be emptied with no account pointing
        // at a group.
        m_company->exec(QStringLiteral("update CARI_KART set CARI_GRUP_ID = null"));
        m_company->exec(QStringLiteral("delete from CARI_GRUP"));
        TFrm_Cari_Grup w;
        show(w);
        w.AltGrupEkle->trigger();
        // With nothing focused, the sub-group becomes a first-level group with a NULL parent; the
        // generator, still at 4 from init, gives it 5.
        QCOMPARE(groupRows(), QStringList{"5::"});
        QCOMPARE(w.cxDBTreeList1->topLevelItemCount(), 1);
        w.cxButton2->click();
    }

    void deletesOnlyAnEmptyLeaf()
    {
        ui::MessageRecorder recorder;
        TFrm_Cari_Grup w;
        show(w);
        // A group with a sub-group; then one with accounts.
        focus(w.cxDBTreeList1, 1);
        w.GrupSil->trigger();
        // Group 1 still has Toptan under it.
        QCOMPARE(recorder.last().text, QStringLiteral("Önce Alt grup silinmeli !"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        focus(w.cxDBTreeList1, 2);
        w.GrupSil->trigger();
        // Group 2 holds Deniz. Only the start and the end of the text are checked, so the count in
        // between may be written in any form.
        QVERIFY2(recorder.last().text.startsWith(QStringLiteral("bu cari grup silinemez !\n\nGrupta ")), qPrintable(recorder.last().text));
        QVERIFY2(recorder.last().text.contains(QStringLiteral(" cari kart var")), qPrintable(recorder.last().text));
        QCOMPARE(recorder.last().caption, QStringLiteral("Bilgi"));
        // A sub-group added in this window, not yet saved, guards its parent as well.
        focus(w.cxDBTreeList1, 4);
        w.AltGrupEkle->trigger();
        // Adding moved focus to the new group 5, so group 4 is focused again.
        focus(w.cxDBTreeList1, 4);
        recorder.clear();
        w.GrupSil->trigger();
        // The unsaved child 5 of group 4 blocks the deletion just as a saved one would.
        QCOMPARE(recorder.last().text, QStringLiteral("Önce Alt grup silinmeli !"));
        // An empty leaf: asked; "Hayır" keeps it, "Evet" deletes it.
        focus(w.cxDBTreeList1, 5);
        recorder.clear();
        // The queued "No" answers the confirmation, so group 5 must survive: 4 seeded + group 5 =
        // 5 rows.
        recorder.queueAnswer(ui::MsgAnswer::No);
        w.GrupSil->trigger();
        QCOMPARE(recorder.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(recorder.last().buttons, ui::MsgButtons::YesNo);
        QCOMPARE(groupRows().size(), 5);
        focus(w.cxDBTreeList1, 5);
        // No answer is queued this time; the count of 4 shows that the deletion went through.
        w.GrupSil->trigger();
        QCOMPARE(groupRows().size(), 4);
        QCOMPARE(shape(w.cxDBTreeList1), QStringLiteral("Müşteriler(Toptan) Tedarikçiler Boş"));
        w.cxButton2->click();
    }

    void leavingWithoutKaydetUndoesEverything_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("Vazgeç") << false;
        QTest::newRow("closed by the window manager") << true;
    }

    void leavingWithoutKaydetUndoesEverything()
    {
        QFETCH(bool, windowManager);
        // Taken before the window opens, so it is the state that every exit without "Kaydet" must
        // return to.
        const QStringList before = groupRows();
        ui::MessageRecorder recorder;
        TFrm_Cari_Grup w;
        show(w);
        focus(w.cxDBTreeList1, 1);
        w.AltGrupEkle->trigger();
        // Renaming the tree item writes to the pending row at once, as the next check shows.
        w.cxDBTreeList1->itemFor(3)->setText(0, QStringLiteral("Satıcılar"));
        QCOMPARE(pending(QStringLiteral("select PR_NAME from CARI_GRUP where PR_ID = 3")).toString(),
                 QStringLiteral("Satıcılar"));
        focus(w.cxDBTreeList1, 4);
        w.GrupSil->trigger();
        // 4 seeded + new sub-group 5 − deleted group 4 = 4 rows pending.
        QCOMPARE(groupRows().size(), 4);
        // The page's group position is kept to check that leaving without saving does not move it.
        const int groupsOnPage = dm()->Tbl_Cari_Grup_Liste->recNo();
        if (windowManager)
            w.reject(); // what closing from outside ends in
        else
            w.cxButton2->click();
        QVERIFY(!w.isVisible());
        // The addition, the rename and the deletion are all undone.
        QCOMPARE(groupRows(), before);
        QCOMPARE(dm()->Tbl_Cari_Grup_Liste->recNo(), groupsOnPage);
    }

    // --- the group transfer

    void transferMovesOneAccount()
    {
        ui::MessageRecorder recorder;
        TFrm_Cari_Grup_Aktar w;
        show(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Cari Grup Aktarım"));
        QCOMPARE(w.lblBaslik->text(), QStringLiteral("CARİ HESAP KARTLARI GRUP AKTARIM"));
        QCOMPARE(w.cxDBTreeList1->headerItem()->text(0), QStringLiteral("Kaynak Cari Grup"));
        QCOMPARE(w.cxDBTreeList2->headerItem()->text(0), QStringLiteral("Hedef Cari Grup (Aktarılacak)"));
        // Same group on both sides: refused, nothing moves.
        w.btnTekliAktar->click();
        QCOMPARE(recorder.last().text, QStringLiteral("Kaynak ve hedef grup aynı olmaz !"));
        QCOMPARE(recorder.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(accountsOf(1), (QStringList{"Akın", "Bora", "Cem"}));
        // Into a sub-group of its own group: allowed. The focused account moves, committed.
        focus(w.cxDBTreeList2, 2);
        // Row 1 in ID order is Bora: Akın, Bora, Cem.
        w.cxGrid1->setCurrentRow(1);
        QCOMPARE(dm()->Tbl_Kaynak_Cari->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Bora"));
        w.btnTekliAktar->click();
        // accountsOf reads committed rows, so a single move is committed immediately, with no
        // "Kaydet".
        QCOMPARE(accountsOf(1), (QStringList{"Akın", "Cem"}));
        QCOMPARE(accountsOf(2), (QStringList{"Bora", "Deniz"}));
        QCOMPARE(dm()->Tbl_Kaynak_Cari->recordCount(), 2);
        QCOMPARE(dm()->Tbl_Hedef_Cari->recordCount(), 2);
        // The moved account is focused where it went. Nothing is picked in the source
        // list now: a second click moves nothing until the user picks an account.
        QCOMPARE(dm()->Tbl_Hedef_Cari->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Bora"));
        recorder.clear();
        w.btnTekliAktar->click();
        // After a move no source row counts as picked, even though the dataset cursor stands on a
        // row.
        QCOMPARE(recorder.last().text, QStringLiteral("Aktarılacak cari kartı listeden seçiniz."));
        QCOMPARE(accountsOf(1), (QStringList{"Akın", "Cem"}));
        // Picked with the mouse, even the row the cursor already stands on: it moves.
        QCOMPARE(dm()->Tbl_Kaynak_Cari->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Cem"));
        grid::BandView *rows = w.cxGrid1->bandView(grid::Band::Middle);
        // Row 1 is now Cem, the row the cursor already stands on; the mouse click is what counts
        // as picking it.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(1, 0)).center());
        w.btnTekliAktar->click();
        QCOMPARE(accountsOf(1), QStringList{"Akın"});
        QCOMPARE(accountsOf(2), (QStringList{"Bora", "Cem", "Deniz"}));
        QCOMPARE(dm()->Tbl_Hedef_Cari->field(QStringLiteral("UNVANI")).asString(), QStringLiteral("Cem"));
        // An empty source group: nothing, not a word.
        recorder.clear();
        focus(w.cxDBTreeList1, 4);
        // Group 4 has no accounts, so neither button moves anything or shows a message.
        w.btnTekliAktar->click();
        w.btnTumunuAktar->click();
        QVERIFY(recorder.messages().isEmpty());
        w.btnKapat->click();
        // Closing with btnKapat also closes the transfer's source and target datasets.
        QVERIFY(!dm()->Tbl_Kaynak_Cari->isActive() && !dm()->Tbl_Hedef_Grup->isActive());
        // The page's list was read again.
        QCOMPARE(dm()->Tbl_Cari_Liste->recordCount(), 1);
    }

    void transferListsShowWholeNames()
    {
        const QString title = QStringLiteral("ÖZTÜRK İNŞAAT TAAHHÜT SANAYİ VE TİCARET LİMİTED ŞİRKETİ MERKEZ ŞUBESİ");
        const QString group = QStringLiteral("Yurt Dışı Toptan Müşteriler (İhracat ve Transit Ticaret)");
        m_company->exec(QStringLiteral("update CARI_KART set UNVANI = '%1' where ID = 13").arg(title));
        m_company->exec(QStringLiteral("update CARI_GRUP set PR_NAME = '%1' where PR_ID = 2").arg(group));
        TFrm_Cari_Grup_Aktar w;
        show(w);
        focus(w.cxDBTreeList1, 2);
        focus(w.cxDBTreeList2, 2);
        for (grid::DataGrid *g : {w.cxGrid1, w.cxGrid2})
            QVERIFY(g->columnWidth(QStringLiteral("UNVANI")) >= g->cellWidthFor(title));
        for (accounts::GroupTree *tree : {w.cxDBTreeList1, w.cxDBTreeList2}) {
            tree->expandAll();
            QTreeWidgetItem *item = tree->itemFor(2);
            // The tree column must cover the item's indent, where its rect starts, plus the full
            // text width of the long group name.
            QVERIFY(tree->columnWidth(0) >= tree->visualItemRect(item).left() + tree->fontMetrics().horizontalAdvance(group));
        }
        if (qEnvironmentVariableIsSet("SCREENSHOTS"))
            w.grab().save(QStringLiteral("/tmp/grup_aktar.png"));
        w.reject();
    }

    void transferMovesTheWholeGroupFilterOrNot()
    {
        TFrm_Cari_Grup_Aktar w;
        show(w);
        focus(w.cxDBTreeList1, 1);
        focus(w.cxDBTreeList2, 3);
        // The filter row shows one of the three; all three move. The sub-group's account stays.
        w.cxGrid1->setFilterText(QStringLiteral("UNVANI"), QStringLiteral("bor"));
        QCOMPARE(dm()->Tbl_Kaynak_Cari->recordCount(), 1);
        w.btnTumunuAktar->click();
        QCOMPARE(accountsOf(1), QStringList());
        // btnTumunuAktar ignores the filter, so all three accounts of group 1 join Ece in group 3.
        // Deniz, who sits in sub-group 2, stays where he is.
        QCOMPARE(accountsOf(3), (QStringList{"Akın", "Bora", "Cem", "Ece"}));
        QCOMPARE(accountsOf(2), QStringList{"Deniz"});
        // Moving accounts creates and removes no groups.
        QCOMPARE(committed(QStringLiteral("select count(*) from CARI_GRUP")).toInt(), 4);
        // The target now lists four accounts: Ece plus the three moved.
        QCOMPARE(dm()->Tbl_Hedef_Cari->recordCount(), 4);
        w.reject();
        // Closing drops the filter from the source dataset.
        QVERIFY(!dm()->Tbl_Kaynak_Cari->isFiltered());
    }

    void aRefusedWholeMoveMovesNothing()
    {
        // The exception and the trigger refuse only Cem going to group 3. They are committed with
        // commitRetaining so the window's queries see them.
        Query::exec(dm()->IBTransaction1, QStringLiteral("create exception E_TEST 'Cem taşınamaz'"));
        Query::exec(dm()->IBTransaction1,
                    QStringLiteral("create trigger T_TEST for CARI_KART before update as begin "
                                   "if (new.UNVANI = 'Cem' and new.CARI_GRUP_ID = 3) then exception E_TEST; end"));
        dm()->IBTransaction1->commitRetaining();
        ui::MessageRecorder recorder;
        TFrm_Cari_Grup_Aktar w;
        show(w);
        focus(w.cxDBTreeList1, 1);
        focus(w.cxDBTreeList2, 3);
        // In ID order, Akın and Bora are updated before Cem is refused.
        w.btnTumunuAktar->click();
        // A single message appears, and its detail carries the database's error text.
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.last().text.startsWith(QStringLiteral("Cari kartlar aktarılamadı; hiçbiri taşınmadı.")));
        QVERIFY(recorder.last().detail.contains(QStringLiteral("Cem taşınamaz")));
        QCOMPARE(accountsOf(1), (QStringList{"Akın", "Bora", "Cem"}));
        // Only Ece is in group 3 even inside the edit transaction, so the updates of Akın and Bora
        // were undone, not merely left uncommitted.
        QCOMPARE(pending(QStringLiteral("select count(*) from CARI_KART where CARI_GRUP_ID = 3")).toInt(), 1);
        // The source list still shows all three accounts.
        QCOMPARE(dm()->Tbl_Kaynak_Cari->recordCount(), 3);
        w.btnKapat->click();
    }
};

QTEST_MAIN(TestCariGrup)
#include "tst_tfrm_cari_grup.moc"
