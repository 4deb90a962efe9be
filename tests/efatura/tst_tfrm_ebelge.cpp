// Issuing e-invoices from the program's windows: the period window writes the
// period's invoices and lists them; the invoice window's button writes a saved
// invoice and refuses one with changes not yet saved.

#include "CompanyFixture.h"

#include "Db.h"
#include "EInvoiceWindows.h"
#include "MessageRecorder.h"
#include "TFrm_DataModule.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace efatura;

// Drives the period window and `exportInvoice` against a company database that `fill` resets for
// each test. `initTestCase` replaces `signedInCompany` so that every invoice written carries the
// same fixed supplier.
class TestEBelge : public QObject
{
    Q_OBJECT
private:
    // Created once in `initTestCase` and kept for all tests. Its `module()` holds the
    // `IBTransaction` that the second test writes through.
    std::unique_ptr<testsupport::CompanyFixture> m_company;

    // Resets the data, then sets the e-invoice series that becomes the 'ABC' prefix of each
    // written file name. It adds one customer and three sale invoices, each with a single line of
    // 1 × 100 at a rate of 20.
    void fill()
    {
        m_company->reset();
        m_company->exec(QStringLiteral("update TANIMLAR set EFATURA_SERI = 'ABC'"));
        m_company->exec(QStringLiteral("insert into CARI_KART (ID, CARI_KODU, UNVANI, VERGI_NO, VERGI_DAIRESI, ADRES_1, ILCE, IL) "
                                       "values (1, 'M1', 'Müşteri A.Ş.', '3333333333', 'Konak', 'Adres', 'Konak', 'İzmir')"));
        // The month comes from `id - 6`, so id 10 is dated 2026-04-15, 11 is 2026-05-15 and 12 is
        // 2026-06-15. An April–May period therefore holds exactly two of them.
        for (int id : {10, 11, 12})
            m_company->exec(QStringLiteral("execute block as begin "
                                           "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, BORC_ALACAK, TUTAR, ISLEM_YERI) "
                                           "values (%1, 1, '2026-0%2-15', 'FATURA', 'B', 0, 'F'); "
                                           "insert into HAREKET_DETAY (CARI_HAREKET_ID, STOK_ADI, MIKTAR, BIRIM, BIRIM_FIYAT, KDV_DURUM, "
                                           "KDV_ORANI) values (%1, 'Hizmet', 1, 'Adet', 100, 1, 20); end")
                                .arg(id)
                                .arg(id - 6));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_company = std::make_unique<testsupport::CompanyFixture>();
        // Every invoice's supplier comes from this map, so the files do not depend on who is
        // signed in.
        signedInCompany = [] {
            return QVariantMap{{QStringLiteral("UNVANI"), QStringLiteral("Örnek Ltd.")}, {QStringLiteral("VERGI_NO"), QStringLiteral("1234567890")},
                               {QStringLiteral("VERGI_DAIRESI"), QStringLiteral("Kadıköy")}, {QStringLiteral("ADRES_1"), QStringLiteral("Cad. 1")},
                               {QStringLiteral("ILCE"), QStringLiteral("Kadıköy")}, {QStringLiteral("IL"), QStringLiteral("İstanbul")}};
        };
    }

    // With the period 01.04.2026–31.05.2026, invoices 10 and 11 fall inside and 12 falls outside.
    // So two files are expected, numbered 1 and 2 of the series.
    void thePeriodWindowWritesThePeriodsInvoices()
    {
        fill();
        QTemporaryDir out;
        TFrm_EBelge w;
        w.edBaslangic->setText(QStringLiteral("01.04.2026"));
        w.edBitis->setText(QStringLiteral("31.05.2026"));
        w.edKlasor->setText(out.path());
        // The window states before any writing that the signing is left to the integrator.
        QVERIFY(w.lblImza->text().contains(QStringLiteral("entegratör")));
        // Created before the click so it captures what the button reports; `last()` is the newest
        // message.
        ui::MessageRecorder messages;
        w.btnYaz->click();
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("2 e-Fatura dosyası")), qPrintable(messages.last().text));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("ABC2026000000001.xml"), QStringLiteral("ABC2026000000002.xml")}));
        // The result box holds one line per written invoice.
        QCOMPARE(w.txtSonuc->toPlainText().split(u'\n').size(), 2);

        // A period without invoices says so and writes nothing.
        w.edBaslangic->setText(QStringLiteral("01.01.2025"));
        // None of the 2026 invoices falls in January 2025, so the button reports the empty period.
        w.edBitis->setText(QStringLiteral("31.01.2025"));
        w.btnYaz->click();
        QCOMPARE(messages.last().text, QStringLiteral("Bu dönemde satış faturası yok."));
    }

    // `exportInvoice` must refuse while the invoice's row has changes not yet committed, and must
    // write once they are committed.
    void theInvoiceButtonWritesOnlyASavedInvoice()
    {
        fill();
        QTemporaryDir out;
        // Replaces the folder dialog so the export lands in the temporary folder without asking.
        chooseFolder = [&out](const QString &, QWidget *) { return out.path(); };
        ui::MessageRecorder messages;
        // The invoice window's work not yet saved: refused.
        db::Query::exec(m_company->module()->IBTransaction, QStringLiteral("update CARI_HAREKET set ACIKLAMA = 'değişti' where ID = 12"));
        exportInvoice(12, nullptr);
        QVERIFY(messages.last().text.contains(QStringLiteral("Önce «Kaydet»")));
        QVERIFY(QDir(out.path()).isEmpty());
        // After the commit the same row counts as saved, so the next call is expected to write.
        m_company->module()->IBTransaction->commit();

        exportInvoice(12, nullptr);
        // The reset in `fill` means this is the first number issued, even though the invoice's id
        // is 12.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("ABC2026000000001.xml")});
        QVERIFY(messages.last().text.contains(QStringLiteral("imzayı")));
    }
};

// A full `QApplication` main, because the test creates and clicks widgets.
QTEST_MAIN(TestEBelge)
#include "tst_tfrm_ebelge.moc"
