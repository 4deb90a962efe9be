// Every list of the program on the demo company, at its design layout: the key
// columns (codes, phones, document numbers, dates, amounts) show their longest
// values whole, and every footer shows its total whole. With MIRDANE_SCREENSHOTS
// set to a folder, each window is also saved there as a picture.
#include "CompanyFixture.h"
#include "HomePage.h"
#include "AccountsPage.h"
#include "MovementsPage.h"

#include "AccountSearch.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "TFrm_Cari_Arama.h"
#include "TFrm_Cari_Hareket.h"
#include "TFrm_DataModule.h"
#include "setup/DemoData.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Fields whose values a user reads whole: a cut code or amount is a wrong one.
const QStringList kKeyFields = {
    QStringLiteral("CARI_KODU"),   QStringLiteral("TEL_NO_1"),     QStringLiteral("TEL_NO_2"),
    QStringLiteral("GSM_NO"),      QStringLiteral("FAKS_NO"),      QStringLiteral("EVRAK_NO"),
    QStringLiteral("EVRAK_TIPI"),  QStringLiteral("TARIH"),        QStringLiteral("VADE_TARIHI"),
    QStringLiteral("TUTAR"),       QStringLiteral("BORC_TUTAR"),   QStringLiteral("ALACAK_TUTAR"),
    QStringLiteral("BAKIYE"),      QStringLiteral("TOPLAM_BORC"),  QStringLiteral("TOPLAM_ALACAK"),
    QStringLiteral("TOPLAM_BAKIYE"), QStringLiteral("VERGI_NO"),
};

// "FIELD: text" for every key cell and footer the grid cuts off.
QStringList cutOff(grid::DataGrid *g)
{
    // For each visible column it finds the key field's widest display text over all model rows and
    // compares it with the column width. The footer of any visible column is checked as well. Key
    // fields match case-insensitively, and an empty footer is never reported.
    QStringList cut;
    const QStringList visible = g->visibleColumns();
    for (const QString &field : visible) {
        const int width = g->columnWidth(field);
        const int column = g->columnIndex(field);
        if (kKeyFields.contains(field, Qt::CaseInsensitive)) {
            QString longest;
            for (int row = 0; row < g->model()->rowCount(); ++row) {
                const QString text = g->model()->displayText(row, column);
                if (g->cellWidthFor(text) > g->cellWidthFor(longest))
                    longest = text;
            }
            if (g->cellWidthFor(longest) > width)
                cut << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(field, longest).arg(g->cellWidthFor(longest)).arg(width);
        }
        const QString footer = g->footerText(field);
        if (!footer.isEmpty() && g->footerWidthFor(footer) > width)
            cut << QStringLiteral("%1 footer: \"%2\" needs %3, has %4").arg(field, footer).arg(g->footerWidthFor(footer)).arg(width);
    }
    return cut;
}

void saveScreenshot(QWidget *w, const QString &name)
{
    // Without the variable nothing is saved. The result of save is not checked, so a failed
    // picture does not fail the test.
    const QString folder = qEnvironmentVariable("MIRDANE_SCREENSHOTS");
    if (!folder.isEmpty())
        w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestColumnWidths : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<testsupport::CompanyFixture> m_company;
    TFrm_DataModule *dm() const { return m_company->module(); }

    // Builds the page at a fixed size and waits until it is exposed, so the widths are the
    // laid-out ones. It then runs the optional load and computes summaries and footer values.
    // Pending events are processed before the picture and the check. An empty load checks the page
    // as pageShow leaves it.
    template<class Page>
    void checkPage(const QString &name, const std::function<void(Page &)> &load = {})
    {
        Page page;
        page.resize(1280, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.pageShow(false);
        if (load)
            load(page);
        page.cxGrid1->updateSummaries();
        page.cxGrid1->footerValues();
        QCoreApplication::processEvents();
        saveScreenshot(&page, name);
        const QStringList cut = cutOff(page.cxGrid1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Demo data dated today is filled once for the whole run. No test writes to it, so there
        // is no reset between tests.
        m_company = std::make_unique<testsupport::CompanyFixture>();
        m_company->reset();
        setup::fillDemoData(*dm()->IBDatabase, QDate::currentDate());
    }

    void duePage()
    {
        checkPage<HomePage>(QStringLiteral("vade"), [](HomePage &page) {
            // Shows every due row, not only the default selection, so the longest values are
            // present.
            page.findChild<QPushButton *>(QStringLiteral("btnTumunuGoster"))->click();
        });
    }

    void accountsPage_data()
    {
        QTest::addColumn<bool>("phones");
        QTest::newRow("balances") << false;
        QTest::newRow("phones") << true;
    }

    void accountsPage()
    {
        QFETCH(bool, phones);
        checkPage<AccountsPage>(phones ? QStringLiteral("cari-hesaplar-telefon") : QStringLiteral("cari-hesaplar-bakiye"),
                                [phones](AccountsPage &page) {
                                    // The all-accounts view fills the grid with every account
                                    // before the phones or balances column view is chosen.
                                    page.TumunuGosterClick();
                                    phones ? page.TelefonlarClick() : page.BakiyelerClick();
                                });
    }

    void movementsPage()
    {
        checkPage<MovementsPage>(QStringLiteral("cari-hareketler"), [](MovementsPage &page) { page.SonKayitlarClick(5); });
    }

    void accountMovementWindow()
    {
        // The account with the most movements shows the largest running balances.
        const QVariant busiest = m_company->committed(QStringLiteral(
            "select first 1 CARI_KART_ID from CARI_HAREKET group by CARI_KART_ID order by count(*) desc"));
        // The movement datasets are pointed at the busiest account with the home page's statement
        // before the window is built, so its grid opens on those rows.
        dm()->pointMovementsToAccount(busiest, HomePage::kAccountMovementsSql);
        TFrm_Cari_Hareket w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cxGrid1DBBandedTableView1->footerValues();
        QCoreApplication::processEvents();
        saveScreenshot(&w, QStringLiteral("cari-hareket"));
        const QStringList cut = cutOff(w.cxGrid1DBBandedTableView1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void accountSearch()
    {
        // The search mode is set before the window is built; the global keeps its value for any
        // later test.
        accounts::searchMode = accounts::SearchMode::Locate;
        TFrm_Cari_Arama w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        saveScreenshot(&w, QStringLiteral("cari-arama"));
        const QStringList cut = cutOff(w.cxGrid1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestColumnWidths)
#include "tst_columnwidths.moc"
