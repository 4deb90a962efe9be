// An invoice from end to end through the real windows on the demo company:
// signed in, the accounts page's "Cari İşlemler >>", "Fatura/Fiş Ekle", two
// lines picked from the stock cards, "Yazdır", "Kaydet", and the invoice in
// the account's list with its total. With MIRDANE_SCREENSHOTS naming a folder
// the windows are saved there as pictures on the way.
#include "AccountGroupTree.h"
#include "AccountsPage.h"
#include "CompanyFiles.h"
#include "ModalWindows.h"
#include "ShellFixture.h"

#include "DataGrid.h"
#include "Db.h"
#include "MessageRecorder.h"
#include "PreviewWindow.h"
#include "TFrm_Cari_Hareket.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "TFrm_DataModule_Rapor.h"
#include "TFrm_Hareket_Detay.h"
#include "TFrm_Stok_Karti.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::whenModalShows;

namespace {

// Saves a picture of the window only when MIRDANE_SCREENSHOTS is set, as "<folder>/<name>.png";
// otherwise it does nothing.
void shoot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("MIRDANE_SCREENSHOTS");
    if (!folder.isEmpty())
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

class TestInvoiceFlow : public QObject
{
    Q_OBJECT
private:
    // The demo installation is made once in initTestCase; each run then takes a fresh copy of it.
    std::unique_ptr<testsupport::InstalledFolder> m_installed;
    // The registry and company modules are held here so they can be released in a set order at the
    // end of the test.
    std::unique_ptr<TFrm_DataModule_Firma> m_registry;
    std::unique_ptr<TFrm_DataModule> m_company;

private Q_SLOTS:
    void initTestCase()
    {
        // Without this, closing the modal windows one by one during the flow could quit the
        // application.
        QApplication::setQuitOnLastWindowClosed(false);
        m_installed = std::make_unique<testsupport::InstalledFolder>(QStringLiteral("DEMO"), true);
    }

    void demoInvoiceThroughTheWindows()
    {
        const QString root = m_installed->freshCopy();
        // The shipped invoice template beside the program.
        const QString rapor = root + QStringLiteral("/program/Rapor");
        QDir().mkpath(rapor);
        // The shipped template is found two folders up from the directory of COMPANY_SCHEMA; the
        // copy must succeed or printing has nothing to work from.
        const QString shipped = QFileInfo(QStringLiteral(COMPANY_SCHEMA)).absolutePath() + QStringLiteral("/../../Rapor/Fatura_Fis.fr3");
        QVERIFY(QFile::copy(shipped, rapor + QStringLiteral("/Fatura_Fis.fr3")));

        // Signed in as the installer's administrator on DEMO.
        m_registry = std::make_unique<TFrm_DataModule_Firma>();
        m_company = std::make_unique<TFrm_DataModule>();
        m_registry->openRegistry(m_installed->databaseFolder());
        m_registry->Tbl_Firmalar->open();
        m_registry->Tbl_Kullanicilar->open();
        // Locating DEMO and the administrator makes them the current records: the company to open,
        // and the user later checked as EKLEYEN.
        QVERIFY(m_registry->Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO")));
        QVERIFY(m_registry->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"),
                                                     QString::fromUtf16(testsupport::InstalledFolder::kAdmin)));
        // DATA_YOL is resolved against the registry's database folder to give the company's
        // database.
        m_company->openCompany(data::CompanyFiles::resolve(
            m_installed->databaseFolder(), m_registry->Tbl_Firmalar->field(QStringLiteral("DATA_YOL")).asString()));
        m_company->Tbl_Tanimlar->open();
        m_company->Para_Ondalik();
        m_company->Miktar_Ondalik();

        AccountsPage page;
        page.resize(1200, 700);
        page.show();
        page.pageShow(false);
        // The group of the first demo account, and that account in the list.
        const QVariant group = db::Query::scalar(m_company->IBTransaction,
                                                 QStringLiteral("select first 1 CARI_GRUP_ID from CARI_KART order by ID"));
        // The first account's group is selected, so that account appears in the accounts list.
        page.cxDBTreeList1->selectGroup(group.toInt());
        QVERIFY(m_company->Tbl_Cari_Liste->isActive() && !m_company->Tbl_Cari_Liste->isEmpty());
        const QVariant accountId = m_company->Tbl_Cari_Liste->value(QStringLiteral("ID"));
        // The count before saving is compared with the number of listed rows after saving, which
        // must be one more.
        const int before = db::Query::scalar(m_company->IBTransaction,
                                             QStringLiteral("select count(*) from CARI_HAREKET where CARI_KART_ID = :id"),
                                             {{QStringLiteral("id"), accountId}}).toInt();

        QString printed, listedTotal, windowTotal;
        int picked = 0, listed = 0;
        QVariant savedId;
        // Each handler is registered just before the click that opens its window, inside the
        // handler of the window that opens it, so the whole flow runs inside the single click on
        // "CariIslemler".
        whenModalShows<TFrm_Cari_Hareket>([&](TFrm_Cari_Hareket *list) {
            shoot(list, QStringLiteral("1_cari_hareket"));
            whenModalShows<TFrm_Hareket_Detay>([&](TFrm_Hareket_Detay *invoice) {
                whenModalShows<TFrm_Stok_Karti>([&](TFrm_Stok_Karti *cards) {
                    shoot(cards, QStringLiteral("2_stok_karti"));
                    db::Dataset *stock = Frm_DataModule->Tbl_Stok_Kart;
                    // Two different cards, records 1 and 3; each cxButton4 click adds one line,
                    // and cxButton5 closes the window.
                    for (int recNo : {1, 3}) {
                        stock->setRecNo(recNo);
                        cards->cxButton4->click();
                        ++picked;
                    }
                    cards->cxButton5->click();
                });
                invoice->btnSatirEkle->click();
                // setCurrentIndex does not emit activated, so the signal is emitted by hand to run
                // the form's handler for the choice.
                invoice->ed2->setCurrentIndex(0);
                Q_EMIT invoice->ed2->activated(0);
                QTest::keyClicks(invoice->ed3, QStringLiteral("DEMO-0001"));
                // The window's total is read before saving and checked against the stored amount
                // later.
                windowTotal = invoice->edGenelToplam->text().trimmed();
                shoot(invoice, QStringLiteral("3_fatura"));
                whenModalShows<report::PreviewWindow>([&](report::PreviewWindow *preview) {
                    printed = preview->report().toText();
                    shoot(preview, QStringLiteral("4_onizleme"));
                    preview->reject();
                });
                // cxButton1 opens the preview, which the handler above reads and rejects;
                // cxButton4 then saves.
                invoice->cxButton1->click();
                invoice->cxButton4->click();
            });
            list->btnFaturaEkle->click();
            // After saving, the current movement is the new invoice, so its ID identifies the
            // saved record.
            savedId = Frm_DataModule->Tbl_Cari_Hareket->value(QStringLiteral("ID"));
            listed = list->cxGrid1DBBandedTableView1->model()->rowCount();
            grid::DataGrid *g = list->cxGrid1DBBandedTableView1;
            listedTotal = g->model()->displayText(g->currentRow(), g->columnIndex(QStringLiteral("TUTAR"))).trimmed();
            shoot(list, QStringLiteral("5_cari_hareket_sonra"));
            list->btnKapat->click();
        });
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("CariIslemler")), Qt::LeftButton);

        QCOMPARE(picked, 2);
        QCOMPARE(listed, before + 1);
        const QString stored = db::Query::scalar(m_company->IBTransaction,
                                                 QStringLiteral("select TUTAR from CARI_HAREKET where ID = :id"),
                                                 {{QStringLiteral("id"), savedId}}).value<db::Decimal>().toString();
        // A non-zero total shows that the lines were included in the saved amount.
        QVERIFY(stored != QStringLiteral("0.00"));
        // Display text such as "1.234,56" loses its thousands dots and gets a decimal point,
        // giving "1234.56" to compare with Decimal's text.
        QCOMPARE(listedTotal.remove(u'.').replace(u',', u'.'), stored);
        QCOMPARE(windowTotal.remove(u'.').replace(u',', u'.'), stored);
        // One detail row for each card picked.
        QCOMPARE(db::Query::scalar(m_company->IBTransaction, QStringLiteral("select count(*) from HAREKET_DETAY where CARI_HAREKET_ID = :id"),
                                   {{QStringLiteral("id"), savedId}}).toInt(), 2);
        QCOMPARE(db::Query::scalar(m_company->IBTransaction, QStringLiteral("select EKLEYEN from CARI_HAREKET where ID = :id"),
                                   {{QStringLiteral("id"), savedId}}).toString(),
                 QString::fromUtf16(testsupport::InstalledFolder::kAdmin));
        // The printed invoice: the seller, the buyer, the document number, the total and the words.
        const QString seller = m_registry->Tbl_Firmalar->field(QStringLiteral("UNVANI")).asString();
        QVERIFY2(printed.contains(seller), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("DEMO-0001")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("GENEL TOPLAM")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral(".TL / ")), qPrintable(printed));
        page.pageLeave(false);
        // The report module is deleted first, then the company module and the registry module.
        delete Frm_DataModule_Rapor;
        m_company.reset();
        m_registry.reset();
    }
};

QTEST_MAIN(TestInvoiceFlow)
#include "tst_invoiceflow.moc"
