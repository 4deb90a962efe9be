// The group editor and the group transfer opened from the accounts page, as
// the user reaches them: what the page's tree and list show afterwards.
#include "AccountGroupTree.h"
#include "AccountsPage.h"
#include "CompanyFixture.h"
#include "ModalWindows.h"

#include "Db.h"
#include "GroupTree.h"
#include "TFrm_Cari_Grup.h"
#include "TFrm_Cari_Grup_Aktar.h"
#include "TFrm_DataModule.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using namespace db;
using testsupport::whenModalShows;

class TestAccountGroupWindows : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    std::unique_ptr<AccountsPage> m_page;
    TFrm_DataModule *dm() const { return m_company->module(); }

    void click(const char *button)
    {
        QTest::mouseClick(m_page->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // Whether the page's tree stands on this group.
    bool pageOn(qint64 groupId) const
    {
        QTreeWidgetItem *current = m_page->cxDBTreeList1->currentItem();
        return current && current == m_page->cxDBTreeList1->itemFor(groupId);
    }

private Q_SLOTS:
    void initTestCase() { m_company = std::make_unique<testsupport::CompanyFixture>(); }

    void init()
    {
        m_company->reset();
        // Group 1 is top-level with child 2, and group 3, with a null parent, is read by the first
        // test as the tree's second top-level item. Two accounts sit in group 1 and one in group
        // 2. The generator is set to 3 so that the group the editor adds is found under id 4.
        m_company->exec(QStringLiteral(
            "execute block as begin "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, -1, 'Müşteriler'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 1, 'İstanbul'); "
            "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (3, null, 'Boş Grup'); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (1, 'İpek Tekstil', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (2, 'Irmak Gıda', 1); "
            "insert into CARI_KART (ID, UNVANI, CARI_GRUP_ID) values (3, 'Çağlar İnşaat', 2); "
            "execute statement 'set generator GEN_CARI_GRUP_ID to 3'; "
            "end"));
        dm()->Tbl_Tanimlar->open();
        m_page = std::make_unique<AccountsPage>();
        m_page->resize(1200, 700);
        m_page->show();
        m_page->pageShow(true);
        // Every test starts on group 2, whose list holds only Çağlar İnşaat, and checks against
        // that state.
        m_page->cxDBTreeList1->selectGroup(2);
    }

    void cleanup() { m_page.reset(); }

    void savedGroupsShowOnThePageFromTheFirstGroup()
    {
        // The handler is registered before the click that opens the editor, because the click only
        // returns after the handler's button has closed the window.
        whenModalShows<TFrm_Cari_Grup>([](TFrm_Cari_Grup *w) {
            w->cxDBTreeList1->setCurrentItem(w->cxDBTreeList1->itemFor(3));
            // Adds a subgroup under group 3, which the generator numbers 4, renames it and closes
            // with cxButton1, the button that keeps the changes.
            w->AltGrupEkle->trigger();
            w->cxDBTreeList1->itemFor(4)->setText(0, QStringLiteral("Ankara"));
            w->cxButton1->click();
        });
        click("CariGrupIslemler");
        // Top-level item 1 is group 3, "Boş Grup"; before the test it had no children.
        QTreeWidgetItem *empty = m_page->cxDBTreeList1->topLevelItem(1);
        QCOMPARE(empty->childCount(), 1);
        QCOMPARE(empty->child(0)->text(0), QStringLiteral("Ankara"));
        // After saving, the page moves to the first group and lists its two accounts, instead of
        // staying on group 2.
        QVERIFY(pageOn(1));
        QCOMPARE(dm()->Tbl_Cari_Liste->recordCount(), 2);
    }

    void vazgecLeavesThePageAsItWas()
    {
        whenModalShows<TFrm_Cari_Grup>([](TFrm_Cari_Grup *w) {
            w->GrupEkle->trigger();
            // cxButton2 closes the editor without keeping the group that GrupEkle added.
            w->cxButton2->click();
        });
        click("CariGrupIslemler");
        // Still only groups 1 and 3 at the top, the page still on group 2 with its single account.
        QCOMPARE(m_page->cxDBTreeList1->topLevelItemCount(), 2);
        QVERIFY(pageOn(2));
        QCOMPARE(dm()->Tbl_Cari_Liste->recordCount(), 1);
    }

    void movedAccountsLeaveThePageList()
    {
        whenModalShows<TFrm_Cari_Grup_Aktar>([](TFrm_Cari_Grup_Aktar *w) {
            // The left tree picks the source group 2 and the right tree the target group 3;
            // btnTumunuAktar moves every account of the source.
            w->cxDBTreeList1->setCurrentItem(w->cxDBTreeList1->itemFor(2));
            w->cxDBTreeList2->setCurrentItem(w->cxDBTreeList2->itemFor(3));
            w->btnTumunuAktar->click();
            w->btnKapat->click();
        });
        click("CariGrupAktar");
        QVERIFY(pageOn(2));
        // Group 2 is now empty in the list, and selecting group 3 shows the one account moved
        // there.
        QCOMPARE(dm()->Tbl_Cari_Liste->recordCount(), 0);
        m_page->cxDBTreeList1->selectGroup(3);
        QCOMPARE(dm()->Tbl_Cari_Liste->recordCount(), 1);
    }
};

QTEST_MAIN(TestAccountGroupWindows)
#include "tst_accountgroupwindows.moc"
